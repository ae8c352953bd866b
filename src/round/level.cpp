#include "round/level.h"

#include <algorithm>
#include <cmath>

#include "core/depths.h"
#include "core/fields.h"
#include "core/helpers.h"
#include "core/sounds.h"
#include "effects/feedback.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "round/board_frame.h"
#include "round/easteregg.h"
#include "round/mode.h"
#include "round/pause.h"
#include "round/picker.h"

namespace qm {

// The engine works best with bodies of 0.1 to 10 metres. Making one board cell one metre puts the
// tiles at about 0.7 to 0.9 m at every screen width, so the board behaves the same on every phone.
double pixels_per_metre(double scale) { return 32 * scale; }

// The round's gravity of 8 x scale, in pixels per second squared: 60 of them per unit gives 15 m/s^2
// in the engine's terms, a brisk fall (a tile crosses the empty board in about 1.2 s) that still lets
// tiles roll and settle softly.
double board_gravity(double scale) { return 8 * scale * 60; }

double game_gravity(double engine_gravity, double scale) {
  return engine_gravity * 8 * scale / board_gravity(scale);
}

// An explosion's push (up to 150 x scale) becomes a force for one step. 117 kg/s^2 per unit gives a
// tile at the centre about 8 m/s, one at the edge of the blast zone about 5: a visible throw that
// settles again within a second or two.
double push_force(double push) { return push * 117; }

void objSolid::on_create() {
  const double s = scale();
  Material m;
  m.density = 0;
  m.restitution = 0.1;
  m.linear_damping = 0.1;
  m.angular_damping = 0.1;
  m.friction = 0.2;
  if (PhysicsWorld* p = game().physics()) body = p->add_box(x, y, 16 * s, 16 * s, m, false);
}

void build_walls(Game& game, const objLevel& level) {
  for (int c = 0; c <= 9; ++c) game.create<objSolid>(level.cell_x(c), level.cell_y(11));
  for (int r = -5; r <= 11; ++r) game.create<objSolid>(level.cell_x(-1), level.cell_y(r));
  for (int r = -5; r <= 11; ++r) game.create<objSolid>(level.cell_x(9), level.cell_y(r));
}

void objLevel::on_create() {
  Game& gm = game();
  const double s = scale();
  depth = depth::hud;
  gm.set_state(State::playing);
  g().letter_font = g().fonts.vrindaFont;
  gm.create_physics(pixels_per_metre(s), 0, board_gravity(s), 10);
  chunk_size = 32 * s;
  width = kBoardColumns;
  height = kBoardRows;
  board_x = (W() - chunk_size * width) / 2;
  board_y = H() - 48 * s - chunk_size * height;
  board_width = width * chunk_size;
  board_height = height * chunk_size;
  add_score = 0;
  increase_score = 0;
  level = 1;
  letters_used = 0;
  levelup = 40;
  time_colour = colours::white;
  alarming = 0;
  alarm_rot = 0;
  g().score = 0;
  gm.set_clear_colour(board_surround_colour(g().settings.theme));
  messages.clear();
  build_walls(gm, *this);
  gm.audio().music_play(sndMusic, true);
  gm.audio().music_gain(g().settings.musicVolume);
  gm.create<objPauseButton>(W() - 16 * s, g().ad_height + 48 * s);
  gm.create<objMode>(0, 0);
  gm.create<objWordPicker>(0, 0);
  gm.create<objBackground>(0, 0);
  auto* border = gm.create<objBorder>(0, 0);
  border->board_width = board_width;
  border->board_height = board_height;
  border->board_x = board_x;
  border->board_y = board_y;
  border->width = width;
  border->height = height;
}

void objLevel::on_timer(int i) {
  if (i == count_timer) increase_score = 1;
  if (i == end_timer) game().room_change(Scene::gameover);
}

void objLevel::on_key(Key key) {
  if (key == Key::space) {
    if (objMode* m = game().first<objMode>()) m->drop_row();
  }
  // The round's own key; once the round has ended (the game-over stamp is up) it does nothing.
  if (key == Key::enter && game().state() == State::playing) easteregg(game(), "reverse");
}

void objLevel::late_update() {
  Game& gm = game();
  if (!gm.exists<objShake>()) gm.camera_x = smooth_move(gm.camera_x, 0, 0.25);
  alarm_rot += alarming == 1 ? 15 : 25;
  if (increase_score == 1) {
    double moved = 0;
    if (add_score > 1000) moved += 100, add_score -= 100;
    if (add_score > 100)
      moved += 10, add_score -= 10;
    else if (add_score > 0)
      moved += 1, add_score -= 1;
    g().score += moved;
  }
  if (gm.device().in_background() && gm.state() != State::paused) {
    game_pause(gm, this, true);
  }
}

double level_label_edge(double scale) { return std::max(1.0, std::round(0.75 * scale)); }

void objLevel::draw() {
  Renderer& r = gfx();
  const double s = scale();
  const double top = g().ad_height;
  r.set_font(g().fonts.statsFont);

  // Level bar and label.
  std::string label = "LEVEL " + std::to_string(level);
  double w = r.text_width(label) + 6 * s;
  r.bar(13 * s, top + 16 * s, 13 * s + w, top + 36 * s, (letters_used % levelup) * 100.0 / levelup,
        colours::orange);
  r.set_halign(HAlign::left);
  r.set_valign(VAlign::top);
  r.set_colour(colours::white);
  // White on the orange bar alone is too faint to read: a dark edge, as wide on a phone as at 320 wide.
  outlined_text(r, 16 * s, top + 16 * s, label, colours::black, level_label_edge(s));
  // Score, with what is still pending.
  std::string score = number_string(g().score);
  if (add_score > 0) score.append("+").append(number_string(add_score));
  r.text(16 * s, top + 56 * s, score);
  // Clock.
  r.set_halign(HAlign::right);
  r.set_colour(time_colour);
  r.text(W() - 16 * s, top + 16 * s, time);
  r.set_halign(HAlign::centre);
  r.set_valign(VAlign::middle);
  r.set_colour(colours::white);
  // The newest five words, each older one a fifth fainter. A long word is squeezed sideways to keep
  // clear of the level label and the clock, which share its top line.
  const double clock_left = W() - 16 * s - r.text_width(time);
  const double room = 2 * std::min(W() / 2 - (13 * s + w) - 6 * s, clock_left - W() / 2 - 6 * s);
  for (size_t i = 0; i < g().log.size() && i < 5; ++i) {
    r.set_alpha(1 - static_cast<double>(i) / 5);
    const std::string& word = g().log[i];
    const double width = r.text_width(word);
    const double squeeze = room > 0 && width > room ? room / width : 1;
    r.text_transformed(W() / 2, top + 16 * s + i * 16 * s, word, squeeze, 1, 0);
  }
  r.set_alpha(1);
  // The alarm.
  if (g().settings.alarmSound == 1 && alarming == 1) {
    r.set_blend(Blend::additive);
    const Sprite* light = g().sprites.alarm_light_sprite;
    r.sprite(light, 0, board_x, board_y, 0.5 * s, 0.5 * s, alarm_rot, colours::red, 0.5);
    r.sprite(light, 0, board_x + board_width, board_y, 0.5 * s, 0.5 * s, alarm_rot, colours::red, 0.5);
    r.set_colour(colours::red);
    r.set_alpha(0.1);
    // Over the whole screen, wherever a shake has put the camera.
    const double cx = game().camera_x, cy = game().camera_y;
    r.rect(cx, cy, cx + W(), cy + H());
    r.set_alpha(1);
    r.set_colour(colours::white);
    r.set_blend(Blend::normal);
  }
}

void objLevel::describe(FieldSink& out) const {
  out("add_score", add_score)("increase_score", increase_score)("level", level)("letters_used", letters_used);
  out("levelup", levelup)("seconds", seconds)("time", time)("time_colour", time_colour.to_hex());
  out("alarming", alarming)("alarm_rot", alarm_rot)("board_x", board_x)("board_y", board_y);
  out("board_width", board_width)("board_height", board_height)("chunk_size", chunk_size);
  out("messages", messages.size())("count_timer", timer(count_timer))("end_timer", timer(end_timer));
}

}  // namespace qm
