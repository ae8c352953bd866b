#include "effects/feedback.h"

#include <algorithm>

#include "core/assets.h"
#include "core/depths.h"
#include "core/helpers.h"
#include "core/sounds.h"
#include "platform/renderer.h"
#include "runtime/handle.h"

namespace qm {

// --- flash -------------------------------------------------------------------------------------------

void objFlash::on_create() { depth = depth::flash; }

void objFlash::late_update() {
  alpha -= 0.1;
  if (real_lt(alpha, 0)) game().destroy(this);
}

void objFlash::draw() {
  Renderer& r = gfx();
  const Game& gm = game();
  r.set_colour(colour);
  r.set_alpha(alpha);
  r.rect(gm.camera_x, gm.camera_y, gm.camera_x + W(), gm.camera_y + H());
  r.set_colour(colours::white);
  r.set_alpha(1);
}

objFlash* flash(Game& game, double alpha, Colour colour) {
  alpha = flash_alpha(game, alpha);
  // One flash at a time: a second one (a chain of bombs, a word that sets one off) takes over the
  // running flash instead of stacking another full-screen layer on it, so the screen never strobes.
  if (objFlash* f = game.first<objFlash>()) {
    if (alpha >= f->alpha) {
      f->alpha = alpha;
      f->colour = colour;
    }
    return f;
  }
  auto* f = game.create<objFlash>(0, 0);
  f->alpha = alpha;
  f->colour = colour;
  return f;
}

// --- shake -------------------------------------------------------------------------------------------

void objShake::on_create() {
  Game& gm = game();
  const double s = g().scale;
  start_x = gm.camera_x;
  start_y = gm.camera_y;
  amount = 1 * s;
  spd = 2;
  times = 4;
  set_timer(move_timer, 1);
  // With motion turned down the screen stays still: the shake ends before it moves the camera.
  if (reduce_motion(gm)) {
    gm.destroy(this);
    return;
  }
  auto shakes = gm.all<objShake>();
  if (shakes.size() > 1) {
    for (objShake* sh : shakes) {
      sh->amount = std::min(sh->amount + 1 * s, 4 * s);
      sh->times = std::min(sh->times + 1, 12);
    }
    gm.destroy(this);
  }
}

void objShake::on_destroy() {
  game().camera_x = start_x;
  game().camera_y = start_y;
}

void objShake::on_timer(int i) {
  if (i != move_timer) return;
  Game& gm = game();
  if (times == 0) {
    gm.destroy(this);
    return;
  }
  set_timer(move_timer, spd);
  gm.camera_x = real_eq(gm.camera_x, start_x + amount) ? start_x - amount : start_x + amount;
  times -= 1;
}

void end_all_shakes(Game& game) {
  for (objShake* sh : game.all<objShake>()) game.destroy(sh);
}

// --- select ring -------------------------------------------------------------------------------------

void objSelectEffect::on_create() {
  depth = depth::select_ring;
  radius = 20 * scale();
  radius_add = 10 * scale();
  alpha = 0.75;
}

void objSelectEffect::draw() {
  radius += radius_add;
  alpha -= 0.1;
  if (real_lt(alpha, 0)) {
    game().destroy(this);
    return;
  }
  Renderer& r = gfx();
  r.set_colour(colours::white);
  r.set_alpha(alpha);
  r.circle(x, y, radius);
  r.set_alpha(1);
}

// --- stamps ------------------------------------------------------------------------------------------

void Stamp::on_create() {
  const double s = g().scale;
  depth = depth::stamps;
  scale = 1.5 * s;
  target_scale = s / 3;
  alpha = -0.3;
  fall = 1;
}

void Stamp::late_update() {
  if (fall != 1) {
    landed_update();
    return;
  }
  if (real_gt(scale, target_scale)) {
    scale -= 0.07 * g().scale;
    alpha += 0.05;
  } else {
    land();
  }
}

void Stamp::land() {
  fall = 0;
  if (shakes_on_landing()) game().create<objShake>(0, 0);
  alpha = 4;
  audio_play(game(), sndStamp, 0.5);
}

double Stamp::drawn_scale() const { return fall == 1 && reduce_motion(game()) ? target_scale : scale; }

void Stamp::draw() {
  const double k = drawn_scale();
  gfx().sprite(sprite, 0, x, y, k, k, 0, colours::white, alpha);
}

void objStar::on_create() {
  Stamp::on_create();
  sprite = game().image("star", lazy_layout("star"));
}

void objMessage::on_create() {
  Stamp::on_create();
  Game& gm = game();
  font = g().fonts.messageFont;
  colour = colours::white;
  text.clear();
  set_timer(release_timer, seconds(1.6));
  // Another stamp message is on screen: wait in the round's queue.
  if (gm.count<objMessage>() > 1) {
    if (StampQueueOwner* lv = gm.find_any<StampQueueOwner>()) {
      lv->messages.emplace_back(this);
      gm.suspend(this);
    }
  }
}

void objMessage::on_timer(int i) {
  if (i != release_timer) return;
  StampQueueOwner* lv = game().find_any<StampQueueOwner>();
  if (!lv || lv->messages.empty()) return;
  depth += 1;
  if (objMessage* next = lv->messages.front().get()) game().resume(next);
  lv->messages.erase(lv->messages.begin());
}

void objMessage::landed_update() {
  alpha -= 0.08;
  if (real_lt(alpha, 0.1)) game().destroy(this);
}

void objMessage::draw() {
  Renderer& r = gfx();
  const double drawn = drawn_scale();
  if (text.empty()) {
    r.sprite(sprite, 0, x, y, drawn, drawn, 0, colour, alpha);
    return;
  }
  r.set_font(font);
  r.set_colour(colour);
  r.set_alpha(alpha);
  // The font is already made at 48 x the layout unit, and the stamp's scale holds the unit once more:
  // dividing it out keeps the text the same share of the screen at every width.
  const double k = 3 * drawn / g().scale;
  r.text_transformed(x, y, text, k, k, 0);
  r.set_colour(colours::white);
  r.set_alpha(1);
}

objMessage* display_message(Game& game, const std::string& text, Colour colour) {
  auto* m = game.create<objMessage>(game.W() / 2, game.H() / 3);
  m->text = text;
  m->colour = colour;
  return m;
}

}  // namespace qm
