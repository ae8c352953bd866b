#include "round/picker.h"

#include <algorithm>
#include <cmath>

#include "core/depths.h"
#include "core/fields.h"
#include "core/helpers.h"
#include "core/sounds.h"
#include "effects/feedback.h"
#include "platform/renderer.h"
#include "round/easteregg.h"
#include "round/level.h"
#include "round/mode.h"
#include "round/tile.h"
#include "services/achievements.h"

namespace qm {

namespace {
constexpr double kWordFlashMax = 0.6;
// A word this long is a moment: the phone gives a short buzz with it.
constexpr size_t kLongWord = 6;
constexpr int kLongWordBuzz = 25;
}  // namespace

double word_edge(double scale) { return std::max(1.0, std::round(scale)); }

double word_squeeze(double text_width, double screen_width, double scale) {
  // Clear of the two button areas (64 x scale each) with a little air on both sides.
  const double room = screen_width - 2 * 64 * scale - 2 * 4 * scale;
  if (text_width <= room || text_width <= 0) return 1;
  return std::max(0.0, room) / text_width;
}

bool word_exists(const Game& game, const std::string& word) { return game.g.words.count(word) > 0; }

void get_score(Game& game, double points, double x, double y) {
  if (game.state() != State::playing) return;
  text_popup(game, x, y, std::string("+").append(number_string(points)));
  if (objLevel* lv = game.first<objLevel>()) lv->add_score += points;
}

void text_popup(Game& game, double x, double y, const std::string& text) {
  auto* t = game.create<objText>(x, y);
  t->text = text;
}

void objText::on_create() {
  depth = depth::score_text;
  text = "";
  colour = colours::white;
  alpha = 3;
  set_timer(0, seconds(2));
}

void objText::on_timer(int) { game().destroy(this); }

void objText::late_update() {
  y -= 1 * scale();
  alpha -= 0.05;
}

void objText::draw() {
  if (alpha <= 0) return;
  Renderer& r = gfx();
  const double s = scale();
  r.set_font(g().fonts.arialFont);
  r.set_alpha(alpha);
  // White on a dark edge and a soft shadow, as the stamps are: it reads on the pale tiles and on the
  // dark frame alike.
  r.set_colour(colours::black);
  r.set_alpha(std::min(alpha, 1.0) * 0.5);
  r.text(x + word_edge(s), y + 2 * word_edge(s), text);
  r.set_alpha(alpha);
  r.set_colour(colour);
  outlined_text(r, x, y, text, colours::black, word_edge(s));
  r.set_colour(colours::white);
  r.set_alpha(1);
}

void objWordPicker::on_create() {
  depth = depth::picker;
  list.clear();
  word = "";
  current_score = 0;
  multiplier = 1;
  normal_colour = colours::white;
  error_colour = mix(colours::white, colours::red, 0.5);
  colour = normal_colour;
  tick_pressed = cross_pressed = dragging = drag_index = 0;
  bombs = lightninggems = multipliergems = 0;
  xx = std::round(W() / 2);
  yy = H() - 24 * scale();
  reject_shake = 0;
  game().create<objSelectionMarks>(0, 0);
}

void objWordPicker::late_update() {
  if (reject_shake > 0) --reject_shake;
}

double reject_offset(int frames_left, double scale) {
  if (frames_left <= 0) return 0;
  // Two and a quarter swings, from 5 x scale at the start down to nothing.
  const double swing = std::sin(frames_left * 3.14159265358979 / 2);
  return 5 * scale * swing * frames_left / objWordPicker::kRejectShakeFrames;
}

namespace {
// The radius of a selected entry's tile, or of a tile-sized spot for the drag's placeholder.
double entry_radius(const Entity* e, double scale) {
  if (const auto* t = dynamic_cast<const objLetter*>(e)) return t->radius;
  return 22 * scale;
}
}  // namespace

void objSelectionMarks::on_create() { depth = depth::select_ring; }

void objSelectionMarks::draw() {
  const objWordPicker* picker = game().first<objWordPicker>();
  if (!picker) return;
  Renderer& r = gfx();
  Random& rnd = game().looks_random();
  const double s = scale();
  r.set_colour(colours::cyan);
  const Entity* prev = nullptr;
  for (const auto& h : picker->list) {
    const Entity* e = h.get();
    if (!e) continue;
    // The glow breathes a little from frame to frame.
    const int jitter = rnd.irange(static_cast<int>(std::round(18 * s)), static_cast<int>(std::round(25 * s)));
    r.set_alpha(0.55);
    r.circle(e->x, e->y, entry_radius(e, s) + 2 * s + (jitter - 18 * s) / 2);
    r.set_alpha(0.7);
    if (prev) r.line(prev->x, prev->y, e->x, e->y, 6 * s + rnd.random(2 * s));
    prev = e;
  }
  r.set_colour(colours::white);
  r.set_alpha(1);
}

int objWordPicker::index_of(const Entity* e) const {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].refers_to(e)) return static_cast<int>(i);
  return -1;
}

void objWordPicker::remove_entry(const Entity* e) {
  int i = index_of(e);
  if (i >= 0) list.erase(list.begin() + i);
}

bool objWordPicker::in_cross_area(double px, double py) const {
  return px > 0 && px < 64 * scale() && py > H() - 56 * scale();
}

bool objWordPicker::in_tick_area(double px, double py) const {
  return px > W() - 64 * scale() && px < W() && py > H() - 56 * scale();
}

void objWordPicker::rebuild_word() {
  word.clear();
  for (const auto& h : list)
    if (auto* t = dynamic_cast<objLetter*>(h.get()); t && t->letter >= 'A' && t->letter <= 'Z')
      word += static_cast<char>(t->letter);
  bombs = lightninggems = multipliergems = 0;
  for (objLetter* t : game().all<objLetter>()) {
    if (t->selected != 1) continue;
    if (t->tile_kind() == TileKind::bomb) ++bombs;
    if (t->tile_kind() == TileKind::square_gem) ++lightninggems;
    if (t->tile_kind() == TileKind::hex_gem) ++multipliergems;
  }
  int n = static_cast<int>(word.size());
  multiplier = 1;
  for (int i = 0; i < multipliergems; ++i) {
    multiplier *= 2;
    --n;
  }
  int level = 1;
  if (objLevel* lv = game().first<objLevel>()) level = lv->level;
  current_score = static_cast<double>(n + level - 1) * n * 2;
  colour = normal_colour;
}

void objWordPicker::clear_selection() {
  for (objLetter* t : game().all<objLetter>()) t->selected = 0;
  for (objDrag* d : game().all<objDrag>()) game().destroy(d);
  list.clear();
  word = "";
  tick_pressed = cross_pressed = dragging = 0;
  colour = normal_colour;
}

void objWordPicker::on_pressed() {
  // Words are made only while the round is played: once it has ended the buttons are gone.
  if (word.empty() || game().state() != State::playing) return;
  // The buttons are screen-fixed: test the pointer's screen position.
  const FrameInput& p = game().pointer();
  if (in_cross_area(p.x, p.y)) {
    cross_pressed = 1;
    audio_play(game(), sndClickDown, 1);
  }
  if (in_tick_area(p.x, p.y)) {
    tick_pressed = 1;
    audio_play(game(), sndClickDown, 1);
  }
}

void objWordPicker::end_drag() {
  objDrag* drag = game().first<objDrag>();
  if (!drag) return;
  remove_entry(drag);
  rebuild_word();
  game().destroy(drag);
}

void objWordPicker::on_released() {
  // A drag ends before the buttons are looked at, so a drag released in the tick area submits the word
  // as it now stands rather than one holding the dragged letter.
  end_drag();
  const FrameInput& p = game().pointer();
  if (!word.empty() && game().state() == State::playing) {
    if (in_cross_area(p.x, p.y) && cross_pressed == 1) {
      clear_selection();
      audio_play(game(), sndWrong, 1);
    }
    if (in_tick_area(p.x, p.y) && tick_pressed == 1) submit_word();
  }
  tick_pressed = cross_pressed = dragging = 0;
}

void objWordPicker::submit_word() {
  Game& gm = game();
  if (colour != normal_colour) return;
  if (!word_exists(gm, word)) {
    colour = error_colour;
    reject_shake = kRejectShakeFrames;
    audio_play(gm, sndNoWord, 1);
    return;
  }
  if (bombs > 0 && lightninggems > 0 && multipliergems > 0)
    complete_achievement(gm, Achievement::all_specials);
  if (multiplier >= 16) complete_achievement(gm, Achievement::multiplier_16);
  if (word.size() >= 9) complete_achievement(gm, Achievement::nine_letters);
  const double points = current_score * multiplier;
  const std::string accepted = word;
  g().log.insert(g().log.begin(), accepted);
  g().log_scores.insert(g().log_scores.begin(), points);
  // The word's average position, over its L tiles.
  const double L = static_cast<double>(accepted.size());
  double sx = 0, sy = 0;
  for (const auto& h : list)
    if (Entity* e = h.get()) sx += e->x, sy += e->y;
  double ax = L > 0 ? sx / L : W() / 2, ay = L > 0 ? sy / L : H() / 2;
  // Destroy the tiles one by one; each tile's hook takes it out of the list, and a strike may take later
  // ones with it.
  while (!list.empty()) {
    Entity* e = list.front().get();
    if (!e) {
      list.erase(list.begin());
      continue;
    }
    gm.destroy(e);
    if (!list.empty() && list.front().refers_to(e)) list.erase(list.begin());
  }
  get_score(gm, points, ax, ay);
  list.clear();
  for (objLetter* t : gm.all<objLetter>()) t->selected = 0;
  // Longer words flash brighter, but never so bright that the board vanishes behind the flash.
  flash(gm, std::min(L / 10, kWordFlashMax), colours::white);
  audio_play(gm, sndWordAccepted, 1);
  if (accepted.size() >= kLongWord) haptic(gm, kLongWordBuzz);
  if (gm.mode() == Mode::puzzle)
    if (objMode* m = gm.first<objMode>()) m->drop_row();
  easteregg(gm, accepted);
  word = "";
}

void objWordPicker::draw() {
  Renderer& r = gfx();
  const double s = scale();
  // A ring on each selected tile's rim, over the tile but clear of its letter.
  r.set_colour(colours::cyan);
  r.set_alpha(0.9);
  constexpr int kSegments = 24;
  for (const auto& h : list) {
    const Entity* e = h.get();
    if (!e) continue;
    const double rr = entry_radius(e, s) - 1.5 * s;
    for (int i = 0; i < kSegments; ++i) {
      const double a0 = 2 * 3.14159265358979 * i / kSegments, a1 = 2 * 3.14159265358979 * (i + 1) / kSegments;
      r.line(e->x + rr * std::cos(a0), e->y + rr * std::sin(a0), e->x + rr * std::cos(a1),
             e->y + rr * std::sin(a1), 3 * s);
    }
  }
  r.set_alpha(1);
  r.set_colour(colours::white);
  if (word.empty()) return;
  std::string score = number_string(current_score);
  if (multiplier > 1) score.append("x").append(number_string(multiplier));
  // The word sits over the bottom row of the frame: a heavy face with an edge that grows with the
  // screen, squeezed sideways when it is too long to fit between the cross and the tick.
  const double edge = word_edge(s);
  r.set_font(g().fonts.wordFont ? g().fonts.wordFont : g().fonts.arialFont);
  r.set_colour(colour);
  const double shake = reduce_motion(game()) ? 0 : reject_offset(reject_shake, s);
  outlined_text(r, xx + shake, yy - 10 * s, word, colours::black, edge,
                word_squeeze(r.text_width(word) + 2 * edge, W(), s));
  r.set_font(g().fonts.arialFont);
  outlined_text(r, xx, yy + 10 * s, score, colours::black, edge);
  r.set_colour(colours::white);
  const double bs = 0.5 * s;
  auto button = [&](const Sprite* sp, int frame, double bx) {
    double by = H() - 24 * s;
    for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
      r.sprite(sp, frame, bx + dx, by + dy, bs, bs, 0, colours::black, 1);
    r.sprite(sp, frame, bx, by, bs, bs, 0, colours::white, 1);
  };
  button(g().sprites.cross_button_sprite, cross_pressed, 32 * s);
  button(g().sprites.tick_button_sprite, tick_pressed, W() - 32 * s);
}

void objWordPicker::describe(FieldSink& out) const {
  out("word", word)("current_score", current_score)("multiplier", multiplier);
  out("error", colour != normal_colour)("dragging", dragging)("drag_index", drag_index);
  out("tick_pressed", tick_pressed)("cross_pressed", cross_pressed);
  // The selection by its tiles' ids; the place a dragged tile left is "drag".
  out.begin_list("list");
  for (const Handle<Entity>& h : list) {
    if (dynamic_cast<const objDrag*>(h.get()))
      out("", "drag");
    else
      out("", h.id());
  }
  out.end();
}

}  // namespace qm
