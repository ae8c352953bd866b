#include "round/egg_effects.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/assets.h"
#include "core/depths.h"
#include "core/fields.h"
#include "core/helpers.h"
#include "core/sounds.h"
#include "effects/feedback.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "round/level.h"
#include "round/mode.h"
#include "round/tile.h"

namespace qm {

namespace {
constexpr double kPi = 3.14159265358979323846;

void ring(Game& game, double x, double y) {
  auto* r = game.create<objSelectEffect>(x, y);
  r->radius = 10 * game.scale();
}

// The entry's nudge of (-10, -10) x scale: a quarter of what an explosion's push of that size gives in
// one step, about a quarter of gravity's pull on a tile along each axis. Stronger, it would hold tiles
// hovering over the portal instead of letting them drop in.
double portal_push(double s) { return push_force(-10 * s) / 4; }

const Sprite* image(Game& game, const char* name) { return game.image(name, lazy_layout(name)); }
}  // namespace

// --- freeze ------------------------------------------------------------------------------------------

namespace {
constexpr int kHeldTimers[] = {objMode::clock_timer, objMode::row_timer, objMode::start_rows_timer,
                               objMode::refill_timer};
}  // namespace

void objFreeze::on_create() {
  Game& gm = game();
  audio_loop(gm, sndTickTock, 1);
  if (PhysicsWorld* p = gm.physics()) p->set_paused(true);
  if (objMode* m = gm.find_any<objMode>()) {
    clock_timer = m->timer(objMode::clock_timer);
    row_timer = m->timer(objMode::row_timer);
    start_rows_timer = m->timer(objMode::start_rows_timer);
    refill_timer = m->timer(objMode::refill_timer);
    // Held from now, before the next frame's count: written back only after the count, a timer one
    // frame from firing would fire every frame.
    for (int t : kHeldTimers) m->hold_timer(t, true);
  }
  depth = depth::freeze_tint;
  set_timer(life_timer, seconds(10));
}

void objFreeze::on_timer(int i) {
  if (i == life_timer) game().destroy(this);
}

void objFreeze::on_destroy() {
  Game& gm = game();
  gm.audio().stop_sound(sndTickTock);
  // The timers count again once no other freeze holds them (this one still counts while it ends).
  int freezes = gm.count<objFreeze>() + static_cast<int>(gm.all_suspended<objFreeze>().size());
  if (freezes <= 1)
    if (objMode* m = gm.find_any<objMode>())
      for (int t : kHeldTimers) m->hold_timer(t, false);
  // A paused round keeps its board still whatever ends meanwhile; resuming it lets the board go.
  if (gm.state() != State::paused)
    if (PhysicsWorld* p = gm.physics()) p->set_paused(false);
}

objFreeze::~objFreeze() {
  // Dropped with its scene (the round ended, was saved or restarted) rather than ended: the loop must
  // not tick on in the next screen.
  // Only the world is asked: at the end of the run the game around it may already be gone.
  if (!destroyed()) world().audio().stop_sound(sndTickTock);
}

void objFreeze::late_update() {
  // Writing the captured values back every frame holds the timers, whoever re-arms them meanwhile.
  if (objMode* m = game().first<objMode>()) {
    m->set_timer(objMode::clock_timer, clock_timer);
    m->set_timer(objMode::row_timer, row_timer);
    m->set_timer(objMode::start_rows_timer, start_rows_timer);
    m->set_timer(objMode::refill_timer, refill_timer);
  }
}

void objFreeze::draw() {
  Renderer& r = gfx();
  const Game& gm = game();
  r.set_colour(colours::cyan);
  r.set_alpha(0.1);
  r.rect(gm.camera_x, gm.camera_y, gm.camera_x + W(), gm.camera_y + H());
  r.set_colour(colours::white);
  r.set_alpha(1);
}

// --- reversed gravity ----------------------------------------------------------------------------------

void remove_walls(Game& game) {
  for (Entity* e : game.everything())
    if (dynamic_cast<objSolid*>(e)) game.destroy(e);
}

void build_reversed_walls(Game& game, const objLevel& level) {
  for (int c = 0; c <= 9; ++c) game.create<objSolid>(level.cell_x(c), level.cell_y(-1));
  for (int r = -1; r <= 15; ++r) game.create<objSolid>(level.cell_x(-1), level.cell_y(r));
  for (int r = -1; r <= 15; ++r) game.create<objSolid>(level.cell_x(9), level.cell_y(r));
}

void objReverse::on_create() {
  Game& gm = game();
  const double s = scale();
  if (objLevel* lv = gm.find_any<objLevel>()) {
    remove_walls(gm);
    build_reversed_walls(gm, *lv);
    if (objMode* m = gm.find_any<objMode>()) m->letter_create_y = lv->board_y + lv->board_height;
  }
  if (PhysicsWorld* p = gm.physics()) p->set_gravity(0, -board_gravity(s));
  set_timer(life_timer, seconds(60));
}

void objReverse::on_timer(int i) {
  if (i == life_timer) game().destroy(this);
}

void objReverse::on_destroy() {
  Game& gm = game();
  if (objLevel* lv = gm.find_any<objLevel>()) {
    remove_walls(gm);
    build_walls(gm, *lv);
    if (objMode* m = gm.find_any<objMode>()) m->letter_create_y = lv->board_y;
  }
  if (PhysicsWorld* p = gm.physics()) p->set_gravity(0, board_gravity(scale()));
}

// --- portals -------------------------------------------------------------------------------------------

bool hit_area_overlaps(const Entity& e, double cx, double cy, double radius) {
  const Sprite* m = e.hit_area;
  const double k = std::max(std::fabs(e.hit_xscale), std::fabs(e.hit_yscale));
  if (!m || k == 0) return false;
  // Into the image's own pixels, as a tap's hit test does (tiles are drawn at one scale on both axes).
  const double a = e.image_angle * kPi / 180.0, c = std::cos(a), sn = std::sin(a);
  const double dx = cx - e.x, dy = cy - e.y;
  const double u = (dx * c - dy * sn) / k + m->origin_x;
  const double v = (dx * sn + dy * c) / k + m->origin_y;
  const double rr = radius / k;
  if (m->hit_shape == HitShape::rectangle) {
    const double nu = std::clamp(u, m->hit_left, m->hit_right), nv = std::clamp(v, m->hit_top, m->hit_bottom);
    return std::hypot(u - nu, v - nv) <= rr;
  }
  const double ex = (m->hit_left + m->hit_right) / 2, ey = (m->hit_top + m->hit_bottom) / 2;
  const double rx = (m->hit_right - m->hit_left) / 2 + rr, ry = (m->hit_bottom - m->hit_top) / 2 + rr;
  const double nx = (u - ex) / rx, ny = (v - ey) / ry;
  return nx * nx + ny * ny <= 1.0;
}

void objPortalIn::on_create() {
  depth = depth::portals;
  rot = 6;
  set_timer(life_timer, seconds(6));
}

void objPortalIn::on_timer(int i) {
  if (i != life_timer) return;
  Game& gm = game();
  ring(gm, x, y);
  for (objPortalOut* out : gm.all<objPortalOut>()) {
    ring(gm, out->x, out->y);
    gm.destroy(out);
  }
  gm.destroy(this);
}

void objPortalIn::late_update() {
  Game& gm = game();
  const double s = scale();
  image_angle += rot;
  // The oldest exit takes the tiles.
  objPortalOut* out = gm.first<objPortalOut>();
  if (!out) return;
  auto tiles = gm.all<objLetter>();
  for (objLetter* t : tiles) {
    if (!t->alive() || t->dying() || !hit_area_overlaps(*t, x, y, 10 * s)) continue;
    ring(gm, t->x, t->y);
    t->x = out->x;
    t->y = out->y;
    if (PhysicsWorld* p = gm.physics()) p->move_to(t->body, out->x, out->y);
    ring(gm, out->x, out->y);
    return;
  }
  objLetter* nearest = nullptr;
  double best = std::numeric_limits<double>::max();
  for (objLetter* t : tiles) {
    if (!t->alive() || t->dying()) continue;
    const double d = std::hypot(t->x - x, t->y - y);
    if (d < best) best = d, nearest = t;
  }
  // A force is for the next step: while the world stands still it would only pile up into one kick.
  PhysicsWorld* p = gm.physics();
  if (nearest && best < 100 * s && p && !p->paused())
    p->apply_force(nearest->body, portal_push(s), portal_push(s), x, y);
}

void objPortalIn::draw() {
  const double k = 0.4 * scale();
  gfx().sprite(image(game(), "portal_in"), 0, x, y, k, k, image_angle, colours::white, 1);
}

void objPortalOut::on_create() {
  depth = depth::portals;
  rot = 6;
}

void objPortalOut::late_update() { image_angle += rot; }

void objPortalOut::draw() {
  const double k = 0.4 * scale();
  gfx().sprite(image(game(), "portal_out"), 0, x, y, k, k, image_angle, colours::white, 1);
}

void objFreeze::describe(FieldSink& out) const {
  out("life", timer(life_timer));
  out.begin_group("held");
  out("clock_timer", clock_timer)("row_timer", row_timer)("start_rows_timer", start_rows_timer);
  out("refill_timer", refill_timer);
  out.end();
}

void objReverse::describe(FieldSink& out) const { out("life", timer(life_timer)); }

void objPortalIn::describe(FieldSink& out) const {
  out("life", timer(life_timer))("x", x)("y", y)("angle", image_angle);
}

void objPortalOut::describe(FieldSink& out) const { out("x", x)("y", y)("angle", image_angle); }

}  // namespace qm
