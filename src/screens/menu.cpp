#include "screens/menu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/assets.h"
#include "core/controller.h"
#include "core/depths.h"
#include "core/fields.h"
#include "core/helpers.h"
#include "core/meanings.h"
#include "core/transition.h"
#include "persistence/settings.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/renderer.h"
#include "platform/storage.h"
#include "screens/backdrop.h"
#include "screens/gameover.h"
#include "services/adverts.h"
#include "ui/popup.h"

namespace qm {

namespace {

template <class T>
T* slide_in(Game& game, double x, double y, double tx, double ty) {
  auto* b = game.create<T>(x, y);
  b->targetx = tx;
  b->targety = ty;
  return b;
}

struct ModeEntry {
  const char* text;
  const char* savefile;
  Mode mode;
  int Settings::*locked;
  const char* description;
  const char* lockedText;
  const char* unlock_hint;
};

const ModeEntry kModes[] = {
    {"Normal Mode", "normal.dat", Mode::normal, &Settings::normalLocked,
     "Welcome to Normal Mode! Create#the longest words possible by#tapping the letters. When the#letters "
     "fill "
     "up the screen,#it's game over. Good luck!",
     "This mode should never be#locked. How did this happen?!", ""},
    {"Timed Mode", "timed.dat", Mode::timed, &Settings::timedLocked,
     "Welcome to Timed Mode! You#have 2 minutes to get as#many points as possible.#Letters will refill "
     "the#screen after you've used#them. Good luck!",
     "Locked! Unlock this mode#by achieving at least 1#star in Normal Mode.", "1 star in Normal"},
    {"Puzzle Mode", "puzzle.dat", Mode::puzzle, &Settings::puzzleLocked,
     "Welcome to Puzzle Mode!#Every time you complete a word#in this mode, another 5 letters#will drop "
     "down. There are no#bombs or lightning gems in this#mode, but you have a lot of#time to think. Good "
     "luck!",
     "Locked! Unlock this mode#by achieving at least 1#star in Timed Mode.", "1 star in Timed"},
};

// Statistics are whole numbers on screen, whatever a damaged file held.
std::string whole(double v) {
  if (!std::isfinite(v)) return "0";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", std::round(v));
  return buf;
}

}  // namespace

// --- objMenu -------------------------------------------------------------------------------------------

void objMenu::on_create() {
  Game& gm = game();
  const double w = W(), h = H(), s = scale();
  depth = depth::flash;  // the fade-in covers the sliding buttons, not the pop-ups
  set_up_backdrop(gm);
  gm.camera_x = w;
  target_xview = w;
  a = 1;
  gm.set_state(State::menu);
  // The statistics page is made once per fresh menu, which is when the statistics are read.
  if (!gm.exists<objStats>()) gm.create<objStats>(w / 2, h / 2.5);
  // A way back from each side page.
  gm.create<objBackButton>(w / 2, h - 48 * s);
  gm.create<objBackButton>(2.5 * w, h - 48 * s);
  // The main page's column, sliding in from both sides.
  // On a screen shorter than a phone's for its width (a tablet) the column rises just enough to stay
  // clear of the icon row; on phones it stands at H / 2.1.
  const double clear_of_icons = h - 48 * s - 24 * s - 8 * s - 128 * s - 24 * s;
  const double y0 = std::round(std::min(h / 2.1, clear_of_icons)), cx = std::round(1.5 * w);
  slide_in<objPlayButton>(gm, w - 48 * s, y0, cx, y0);
  slide_in<objStatsButton>(gm, 2 * w + 48 * s, y0 + 64 * s, cx, y0 + 64 * s);
  slide_in<objAchievementsButton>(gm, w - 48 * s, y0 + 128 * s, cx, y0 + 128 * s);
  gm.create<objTitle>(1.5 * w, h / 4);
  // The icon row rises from below the screen.
  slide_in<objShopButton>(gm, 1.2 * w, 1.5 * h, 1.2 * w, h - 48 * s);
  slide_in<objLeadersButton>(gm, 1.5 * w, 1.5 * h, 1.5 * w, h - 48 * s);
  slide_in<objSettingsButton>(gm, 1.8 * w, 1.5 * h, 1.8 * w, h - 48 * s);
  // The modes stand where they are made.
  const double y1 = std::round(h / 2.5);
  for (int i = 0; i < 3; ++i) {
    const ModeEntry& m = kModes[i];
    auto* b = gm.create<objModeButton>(2.5 * w, y1 + 64 * s * i);
    b->text = m.text;
    b->savefile = m.savefile;
    b->mode = m.mode;
    b->locked = g().settings.*m.locked != 0;
    b->description = m.description;
    b->lockedText = m.lockedText;
    // What the star that opens it takes, in the mode that earns it.
    if (i > 0)
      b->lockedText +=
          std::string("##1 star: ") + number_string(first_star_score()) + " points in " + kModes[i - 1].text;
    b->unlock_hint = m.unlock_hint;
  }
  // The round's music does not follow the player into the menu.
  gm.audio().music_stop();
  hide_menu_banners(gm);
}

void objMenu::late_update() { game().camera_x = smooth_move(game().camera_x, target_xview, 0.15); }

void objMenu::draw() {
  Renderer& r = gfx();
  const double s = scale();
  r.set_font(g().fonts.statsFont);
  r.set_alpha(0.5);
  r.set_halign(HAlign::left);
  r.text(W() + 8 * s, 16 * s, kVersionText);
  r.set_halign(HAlign::centre);
  r.set_alpha(1);
  if (real_gt(a, 0)) {
    const double cx = game().camera_x, cy = game().camera_y;
    r.set_colour(colours::black);
    r.set_alpha(a);
    r.rect(cx, cy, cx + W(), cy + H());
    r.set_colour(colours::white);
    r.set_alpha(1);
    a -= 0.1;
  }
}

// --- objTitle ------------------------------------------------------------------------------------------

void objTitle::on_create() {
  objStar::on_create();
  sprite = g().sprites.title_sprite;
}

bool objTitle::shakes_on_landing() const {
  const PagedScreen* m = game().first<PagedScreen>();
  return m && real_eq(m->target_xview, W());
}

// --- objStats ------------------------------------------------------------------------------------------

void objStats::on_create() {
  load_stats(game());
  x = W() / 2;
  y = H() / 2.5;
  timeformatted = format_time(g().stats.timeplayed);
  if (!g().stats.longestword.empty()) {
    auto* l = game().create<objLongestWord>(x, y);
    l->word = g().stats.longestword;
    longest = l;
  }
}

void objStats::draw() {
  Renderer& r = gfx();
  const Stats& st = g().stats;
  const double s = scale();
  const std::string labels =
      "Statistics###Normal Highscore:##Timed Highscore:##Puzzle Highscore:##Highest Level:##Games "
      "Played:##Time Played:##Letters Destroyed:##Longest Word:";
  const std::string values = "###" + whole(st.normalhighscore) + "##" + whole(st.timedhighscore) + "##" +
                             whole(st.puzzlehighscore) + "##" + whole(st.highestlevel) + "##" +
                             whole(st.gamesplayed) + "##" + timeformatted + "##" + whole(st.lettersused) +
                             "##" + st.longestword;
  r.set_font(g().fonts.statsFont);
  // On a screen shorter than a phone's for its width (a tablet) the block would run off the top and
  // into the Back button: there it shrinks to fit the room between them, and stands in its middle.
  const double room_top = 8 * s, room_bottom = H() - 48 * s - 24 * s - 8 * s;
  const double tall = r.text_height(labels);
  double k = 1, cy = y;
  if (tall > 0 && (y - tall / 2 < room_top || y + tall / 2 > room_bottom)) {
    k = std::min(1.0, (room_bottom - room_top) / tall);
    cy = (room_top + room_bottom) / 2;
  }
  r.set_halign(HAlign::left);
  r.text_transformed(x - 128 * s, cy, labels, k, k, 0);
  r.set_halign(HAlign::right);
  r.set_colour(Colour::rgb(0xFF, 0xA0, 0x40));
  r.text_transformed(x + 128 * s, cy, values, k, k, 0);
  // The longest word is the block's last line: its tap area stands over it, and a faint rule under it
  // says it can be tapped.
  if (objLongestWord* l = longest.get()) {
    const double line = r.text_height("A") * k;
    l->w = r.text_width(st.longestword) * k;
    l->h = line;
    l->x = x + 128 * s - l->w / 2;
    l->y = cy + tall * k / 2 - line / 2;
    r.set_alpha(0.5);
    r.line(l->x - l->w / 2, l->y + line / 2, l->x + l->w / 2, l->y + line / 2, std::max(1.0, s));
    r.set_alpha(1);
  }
  r.set_halign(HAlign::centre);
  r.set_colour(colours::white);
}

// --- objLongestWord -----------------------------------------------------------------------------------

bool objLongestWord::hit_test(double px, double py) const {
  // A little taller than the text, so that a finger finds it.
  const double pad = 6 * scale();
  return w > 0 && std::abs(px - x) <= w / 2 + pad && std::abs(py - y) <= h / 2 + pad;
}

void objLongestWord::on_released_over() {
  Game& gm = game();
  if (!pressed || gm.exists<objPopUp>() || leaving_scene(gm)) return;
  pressed = false;
  const WordMeaning m = word_meaning(gm, word);
  Renderer& r = gfx();
  r.set_font(g().fonts.statsFont);
  auto* p = gm.create<objPopUp>(W() / 2, H() / 2);
  p->title = word;
  p->body = wrap_text(r, meaning_text(m), 232 * scale(), 4);
  waiting = m.status == WordMeaning::Status::loading ? p : nullptr;
}

void objLongestWord::late_update() {
  objPopUp* p = waiting.get();
  if (!p) return;
  const WordMeaning m = word_meaning(game(), word);
  if (m.status == WordMeaning::Status::loading) return;
  waiting = nullptr;
  Renderer& r = gfx();
  r.set_font(p->font ? p->font : g().fonts.statsFont);
  p->body = wrap_text(r, meaning_text(m), 232 * scale(), 4);
  // The box grows to the new text as it grew to the first.
  p->twidth = r.text_width(p->body) / 2 + 12 * scale();
  p->theight = (r.text_height(p->body) + 120 * scale()) / 2;
}

// --- objModeButton -------------------------------------------------------------------------------------

void objModeButton::on_create() {
  objButton::on_create();
  set_image(g().sprites.purple_button_sprite);
  text = "Mode";
  description = "This is a mode!";
  savefile = "mode.dat";
  mode = Mode::normal;
  locked = true;
  lockedText = "This is locked!";
  msg = -1;
  draw_save_icon = false;
  auto* h = game().create<objShopItemHelp>(x + 110 * scale(), y);
  h->parent = Handle<Entity>(this);
  help = Handle<objShopItemHelp>(h);
  // The menu gives the mode its values right after making the button; they are read two frames on.
  set_timer(0, 2);
}

void objModeButton::on_timer(int index) {
  if (index != 0) return;
  draw_save_icon = game().storage().exists(savefile);
  if (locked) {
    set_image(g().sprites.grey_button_sprite);
    text = "Locked";
    // Room for the line that says what opens it.
    if (!unlock_hint.empty()) text_dy = -5 * scale();
    if (objShopItemHelp* h = help.get()) h->set_image(game().image("padlock", lazy_layout("padlock")));
  }
}

void objModeButton::act() {
  if (locked) {
    show_info();
    return;
  }
  Game& gm = game();
  gm.control()->mode = mode;
  g().load = 0;
  if (gm.storage().exists(savefile))
    msg = gm.device().question(kContinueQuestion);
  else
    gm.room_change(Scene::level_loading);
}

void objModeButton::on_async(const AsyncEvent& event) {
  if (event.kind != AsyncEvent::Kind::question || msg < 0 || event.id != msg) return;
  msg = -1;
  // Closed unanswered: the saved round and the menu stay as they were; only "No" deletes the round.
  if (event.closed) return;
  Game& gm = game();
  if (event.yes)
    g().load = 1;
  else
    remove_saved_round(gm, savefile);
  gm.room_change(Scene::level_loading);
}

void objModeButton::show_info() {
  auto* p = game().create<objPopUp>(W() / 2, H() / 2);
  p->title = text;
  p->body = locked ? lockedText : description;
}

void objModeButton::draw() {
  objButton::draw();
  if (locked && !unlock_hint.empty() && text == "Locked") {
    Renderer& r = gfx();
    const double s = scale();
    r.set_font(g().fonts.statsFont);
    // Small enough to sit under the label inside the button at every width.
    const double k = 0.9;
    r.set_colour(colours::black);
    r.set_alpha(0.35);
    r.text_transformed(x, y + 10 * s + 1, unlock_hint, k, k, 0);
    r.set_colour(pressed ? colours::grey : colours::white);
    r.set_alpha(1);
    r.text_transformed(x, y + 10 * s, unlock_hint, k, k, 0);
    r.set_colour(colours::white);
  }
  if (!draw_save_icon) return;
  const Sprite* icon = game().image("save_icon", lazy_layout("save_icon"));
  const double k = scale() / 3, ix = x - 116 * scale();
  Renderer& r = gfx();
  for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
    r.sprite_fog(icon, 0, ix + dx, y + dy, k, k, 0, colours::white, 1);
  r.sprite(icon, 0, ix, y, k, k, 0, colours::white, 1);
}

void objMenu::describe(FieldSink& out) const { out("target_xview", target_xview)("a", a); }

void objLongestWord::describe(FieldSink& out) const { out("text", word); }

// Placed as the statistics page draws the word; nothing to press before that.
bool objLongestWord::press_box(PressBox* out) const {
  if (w <= 0) return false;
  *out = {x, y, w, h};
  return true;
}

void objModeButton::describe(FieldSink& out) const {
  objButton::describe(out);
  out("locked", locked)("save_icon", draw_save_icon);
}

}  // namespace qm
