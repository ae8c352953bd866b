#include "round/pause.h"

#include <cmath>

#include "core/depths.h"
#include "core/fields.h"
#include "core/helpers.h"
#include "core/sounds.h"
#include "core/transition.h"
#include "effects/feedback.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "round/board_frame.h"
#include "round/egg_effects.h"
#include "round/level.h"
#include "round/mode.h"
#include "round/saved_game.h"
#include "round/tile.h"
#include "ui/popup.h"
#include "ui/widgets.h"

namespace qm {

void objPauseButton::on_create() {
  depth = depth::pause_button;
  frame = 0;
  hit_area = g().sprites.pause_button_sprite;
  hit_xscale = hit_yscale = 0.5 * scale();
}

void objPauseButton::on_pressed_over() {
  audio_play(game(), sndClickDown, 1);
  frame = 1;
}

void objPauseButton::on_released_over() {
  frame = 0;
  if (!leaving_scene(game())) game_pause(game(), this, true);
}

void objPauseButton::on_released() { frame = 0; }

void objPauseButton::late_update() { y = g().ad_height + 48 * scale(); }

void objPauseButton::draw() {
  Renderer& r = gfx();
  const Sprite* s = g().sprites.pause_button_sprite;
  const double k = 0.5 * scale();
  r.set_filter(false);
  for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
    r.sprite(s, frame, x + dx, y + dy, k, k, 0, colours::black, 1);
  r.sprite(s, frame, x, y, k, k, 0, colours::white, 1);
  r.set_filter(true);
}

void objPause::on_create() {
  depth = depth::dimmer;
  last_word = g().log.empty() ? "" : g().log.front();
  if (!last_word.empty()) meaning = word_meaning(game(), last_word);
}

void objPause::draw() {
  Renderer& r = gfx();
  const double cx = game().camera_x, cy = game().camera_y, s = scale();
  r.set_colour(colours::black);
  r.set_alpha(0.75);
  r.rect(cx, cy, cx + W(), cy + H());
  r.set_colour(colours::white);
  r.set_alpha(1);
  if (last_word.empty()) return;
  // In the browser the meaning may still be on its way.
  if (meaning.status == WordMeaning::Status::loading) {
    meaning = word_meaning(game(), last_word);
    if (meaning.status != WordMeaning::Status::loading) lines.clear();
  }
  // Over the menu's first button, which stands at two fifths of the screen's height.
  const double buttons = std::round(H() / 2.5);
  // On a dark panel, as the shop's, since the board shows through the veil.
  r.set_font(g().fonts.meaningFont);
  if (lines.empty()) lines = wrap_text(r, meaning_text(meaning), W() - 64 * s, 3);
  const double top = cy + buttons - 118 * s, bottom = cy + buttons - 82 * s + r.text_height(lines);
  r.set_colour(colours::black);
  r.set_alpha(0.5);
  r.roundrect(cx + 24 * s, top, cx + W() - 24 * s, bottom);
  r.set_alpha(1);
  r.set_font(g().fonts.statsFont);
  r.set_colour(colours::orange);
  r.text(cx + W() / 2, top + 14 * s, last_word);
  r.set_font(g().fonts.meaningFont);
  r.set_valign(VAlign::top);
  const bool found = meaning.status == WordMeaning::Status::found;
  r.set_colour(found ? colours::white : colours::grey);
  r.text(cx + W() / 2, top + 28 * s, lines);
  r.set_valign(VAlign::middle);
  r.set_colour(colours::white);
}

namespace {
template <class T>
void slide_in(Game& game, double x, double y, double tx, double ty) {
  auto* b = game.create<T>(x, y);
  b->targetx = tx;
  b->targety = ty;
}
}  // namespace

void game_pause(Game& game, Entity* caller, bool with_menu) {
  if (game.state() == State::over) return;
  if (game.exists<objPause>()) return;
  game.audio().music_pause();
  game.set_state(State::paused);
  for (objPauseButton* b : game.all<objPauseButton>()) game.destroy(b);
  // A press on a tile does not outlive the pause: left standing, the next touch after it would drag
  // that tile out of the word.
  for (objLetter* t : game.all<objLetter>()) t->pressed = 0;
  // Everything of the round stops but the board itself, which stays on screen.
  for (Entity* e : game.everything())
    if (e != caller && !e->persistent() && !e->scene().empty()) game.suspend(e);
  for (Entity* e : game.everything())
    if (dynamic_cast<objLetter*>(e) || dynamic_cast<objBackground*>(e) || dynamic_cast<objBorder*>(e) ||
        dynamic_cast<objPopUp*>(e))
      game.resume(e);
  if (with_menu) {
    audio_play(game, sndPause, 1);
    game.create<objPause>(0, 0);
    const double W = game.W(), H = game.H(), s = game.scale();
    const double y0 = std::round(H / 2.5), d = 48 * s, step = 52 * s, cx = game.camera_x;
    const double mid = std::round(W / 2);
    slide_in<objPlayButton>(game, -d, y0, mid, y0);
    slide_in<objRestartButton>(game, W + d, y0 + step, mid, y0 + step);
    slide_in<objAchievementsButton>(game, -d, y0 + 2 * step, mid, y0 + 2 * step);
    slide_in<objExitButton>(game, W + d, y0 + 3 * step, mid, y0 + 3 * step);
    slide_in<objShopButton>(game, cx + W / 5, 1.5 * H, cx + W / 5, H - d);
    slide_in<objLeadersButton>(game, cx + W / 2, 1.5 * H, cx + W / 2, H - d);
    slide_in<objSettingsButton>(game, cx + 0.8 * W, 1.5 * H, cx + 0.8 * W, H - d);
    flash(game, 0.75, colours::white);
  }
  if (PhysicsWorld* p = game.physics()) p->set_paused(true);
  if (caller && caller->alive()) game.suspend(caller);
}

void game_resume(Game& game) {
  // Only a paused round resumes. An ended round stays ended when a pop-up closes, and when two pop-ups
  // close together the second one finds the round already running.
  if (game.state() != State::paused) return;
  game.audio().music_resume();
  game.resume_all();
  game.set_state(State::playing);
  drop_close_save(game);
  // Touches made while paused were meant for the pause menu or the pop-up, not for the tiles under them.
  for (objLetter* t : game.all<objLetter>()) t->pressed = 0;
  for (objPause* p : game.all<objPause>()) game.destroy(p);
  for (objButton* b : game.all<objButton>()) game.destroy(b);
  game.create<objPauseButton>(game.W() - 16 * game.scale(), 48 * game.scale());
  // A freeze keeps the board still until it ends; without one the board moves again.
  if (PhysicsWorld* p = game.physics(); p && !game.exists<objFreeze>()) p->set_paused(false);
}

void objExitButton::on_create() {
  objButton::on_create();
  text = "Save & Exit";
  set_image(g().sprites.red_button_sprite);
}

void objExitButton::act() {
  Game& gm = game();
  // Awake again, the round's controller and rules can be read, and every tile reached. The state stays
  // paused, so nothing of the round goes on during the wipe.
  for (objLevel* l : gm.all_suspended<objLevel>()) gm.resume(l);
  for (objMode* m : gm.all_suspended<objMode>()) gm.resume(m);
  for (objLetter* t : gm.all_suspended<objLetter>()) gm.resume(t);
  objLevel* level = gm.first<objLevel>();
  if (level && !save_level(*level, saved_round_file(gm.mode()))) {
    // Nothing was kept (a full disk, a folder in the file's place): the round stays paused, as it was,
    // so the player can try again or play on.
    for (objLevel* l : gm.all<objLevel>()) gm.suspend(l);
    for (objMode* m : gm.all<objMode>()) gm.suspend(m);
    gm.device().message_box(kRoundNotSavedMessage);
    return;
  }
  // The round is kept now, whatever was saved of it for a close.
  gm.g.close_save.clear();
  gm.room_change(Scene::menu);
}

bool objPauseButton::press_box(PressBox* out) const { return sprite_press_box(*this, out); }

}  // namespace qm
