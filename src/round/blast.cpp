#include "round/blast.h"

#include <algorithm>
#include <cmath>

#include "core/depths.h"
#include "core/helpers.h"
#include "core/sounds.h"
#include "effects/feedback.h"
#include "effects/particles.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "round/level.h"
#include "round/picker.h"
#include "round/tile.h"
#include "services/achievements.h"

namespace qm {

namespace {

// How long the phone buzzes, in milliseconds: a bomb's thud is the longest; a chain in one frame is felt
// as one, since each new vibration replaces the running one.
constexpr int kBombBuzz = 40;
constexpr int kLightningBuzz = 30;

// The tiles on the board now; those destroyed meanwhile (by a chained effect) are skipped by the caller.
bool gone(const objLetter* t) { return !t->alive() || t->dying(); }
}  // namespace

// --- explosion ---------------------------------------------------------------------------------------

void objExplosion::on_create() {
  Game& gm = game();
  const double s = scale();
  // Four or more at once.
  if (gm.state() != State::over && gm.count<objExplosion>() > 3)
    complete_achievement(gm, Achievement::chain_explosions);
  explode(gm, x, y);
  for (objLetter* t : gm.all<objLetter>()) {
    if (gone(t)) continue;
    const double tx = t->x, ty = t->y;
    const double dx = tx - x, dy = ty - y;
    const double d = std::hypot(dx, dy);
    const double push = std::max(0.0, 150 * s - d);
    if (real_gt(push, 90 * s) && t->selected == 0) {
      gm.destroy(t);
      get_score(gm, 3, tx, ty);
      continue;
    }
    if (real_gt(push, 0) && d > 0) {
      if (PhysicsWorld* p = gm.physics()) {
        const double f = push_force(push);
        p->apply_force(t->body, f * dx / d, f * dy / d, x, y);
      }
    }
  }
  // A chain in one frame is heard as one explosion.
  gm.audio().stop_sound(sndExplosion);
  audio_play(gm, sndExplosion, 1);
  haptic(gm, kBombBuzz);
  set_timer(life_timer, 5);
}

void objExplosion::on_timer(int i) {
  if (i == life_timer) game().destroy(this);
}

// --- lightning ---------------------------------------------------------------------------------------

void objLightning::on_create() {
  Game& gm = game();
  const double s = scale();
  depth = depth::lightning;
  if (gm.state() != State::over && gm.count<objLightning>() > 3)
    complete_achievement(gm, Achievement::lightning_storm);
  // The bolt's points every 30 x scale down the column, and one on the board's bottom.
  colour = colours::white;
  alpha = 1;
  width = 100 * s;
  if (const objLevel* lv = gm.find_any<objLevel>()) {
    board_top = lv->board_y;
    board_bottom = lv->board_y + lv->board_height;
  } else {
    board_top = 0;
    board_bottom = H();
  }
  y = board_top;
  xx.clear();
  yy.clear();
  for (int i = 0; real_lt(board_top + i * 30 * s, board_bottom); ++i) {
    xx.push_back(x);
    yy.push_back(board_top + i * 30 * s);
  }
  xx.push_back(x);
  yy.push_back(board_bottom);
  size = static_cast<int>(xx.size()) - 1;
  xt = xx;
  yt = yy;
  gm.create<objShake>(0, 0);
  haptic(gm, kLightningBuzz);
  // The column: only the horizontal distance counts; the 4 is in pixels.
  for (objLetter* t : gm.all<objLetter>()) {
    if (gone(t)) continue;
    if (real_lt(std::fabs(t->x - x), t->radius + 4)) {
      get_score(gm, 3, t->x, t->y);
      gm.destroy(t);
    }
  }
}

void objLightning::draw() {
  Renderer& r = gfx();
  Random& rnd = game().looks_random();
  const double s = scale();
  // The beam.
  if (real_gt(alpha, 0) && real_gt(width, 0)) {
    r.set_colour(colours::white);
    r.set_alpha(alpha);
    r.line(x, board_top, x, board_bottom, width);
  }
  alpha -= 0.05;
  width -= 5 * s;
  // The strike ends before its bolt is drawn, so no bolt is ever drawn invisible.
  if (real_lt(alpha + 0.5, 0)) {
    r.set_colour(colours::white);
    r.set_alpha(1);
    game().destroy(this);
    return;
  }
  // The bolt: a new thickness and jitter every frame; both ends stay on the column.
  const double t = rnd.range(1 * s, 8 * s);
  const double v = rnd.range(10 * s, 20 * s);
  xt[0] = xx[0];
  yt[0] = yy[0];
  xt[size] = xx[size];
  yt[size] = yy[size];
  for (int i = 1; i < size; ++i) {
    xt[i] = xx[i] + rnd.range(-v, v);
    yt[i] = yy[i] + rnd.range(-v, v);
  }
  r.set_colour(colour);
  r.set_alpha(alpha + 0.5);
  for (int i = 0; i <= size; ++i) {
    r.circle(xt[i], yt[i], t / 2);
    if (i > 0) r.line(xt[i - 1], yt[i - 1], xt[i], yt[i], t);
  }
  r.set_colour(colours::white);
  r.set_alpha(1);
}

}  // namespace qm
