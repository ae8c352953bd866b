#include "effects/egg_visuals.h"

#include <cmath>

#include "core/assets.h"
#include "core/depths.h"
#include "core/fields.h"
#include "core/helpers.h"

namespace qm {

namespace {
constexpr double kPi = 3.14159265358979323846;

const Sprite* image(Game& game, const char* name) { return game.image(name, lazy_layout(name)); }
}  // namespace

// --- bird ----------------------------------------------------------------------------------------------

void objFlappy::on_create() {
  const double s = scale();
  depth = depth::bird;
  jump = -6 * s;
  grav = 0.6 * s;
  velocity_x = 5 * s;
  velocity_y = jump;
  moves = true;
  image_index = 0;
  sprite = image(game(), "bird");
  set_timer(flap_timer, World::kFrameRate / 2);
}

void objFlappy::on_timer(int i) {
  if (i != flap_timer) return;
  velocity_y = jump;
  set_timer(flap_timer, World::kFrameRate / 2 + game().looks_random().irandom(50));
}

void objFlappy::late_update() {
  velocity_y += grav;
  x += velocity_x;
  y += velocity_y;
  image_index += 0.5;
}

void objFlappy::draw() {
  Renderer& r = gfx();
  const double s = scale();
  const int frames = sprite ? std::max(1, sprite->frame_count()) : 1;
  const int frame = static_cast<int>(std::floor(image_index)) % frames;
  // Screen y grows downwards, angles turn counter-clockwise: a rising bird tilts up.
  const double angle = std::atan2(-velocity_y, velocity_x) * 180.0 / kPi;
  r.set_filter(false);
  r.sprite(sprite, frame, x, y, 2 * s, 2 * s, angle, colours::white, 1);
  r.set_filter(true);
  if (x > W() || y > H()) game().destroy(this);
}

// --- snow and rain -------------------------------------------------------------------------------------

void objWeather::on_create() {
  Game& gm = game();
  const double s = scale();
  using O = ParticleType::Orientation;
  depth = depth::weather;
  system.emplace(gm.looks_random());
  system->set_count_factor(gm.config().particle_factor);

  // Soft flakes of a few sizes drifting down and a little sideways, fading in and out as they pass
  // nearer and further.
  ParticleType& f = system->add_type();
  f.shape = image(gm, "particle_smoke");
  f.size_min = 0.1 * s, f.size_max = 0.24 * s;
  f.colour = colours::white;
  f.alpha = {0, 1, 0};
  f.speed_min = 1 * s, f.speed_max = 2.5 * s;
  f.direction_min = 255, f.direction_max = 285;
  f.orientation = O::random;
  f.orient_min = 0, f.orient_max = 359;
  f.life_min = 60, f.life_max = 120;
  flake = &f;

  // Thin fast streaks slanted along their fall.
  ParticleType& d = system->add_type();
  d.shape = image(gm, "particle_line");
  d.size_min = 0.8, d.size_max = 1.3;
  d.shape_xscale = 0.5 * s, d.shape_yscale = 0.16 * s;
  d.colour = colours::white;
  d.alpha = {0.35, 0.75, 0.45};
  d.speed_min = 13 * s, d.speed_max = 19 * s;
  d.direction_min = 252, d.direction_max = 258;
  d.orientation = O::along_motion;
  d.life_min = 10, d.life_max = 22;
  drop = &d;

  emitter = &system->add_emitter();
}

void objWeather::late_update() {
  system->step();
  if (system->count() == 0 && !game().exists<objSnow>() && !game().exists<objRain>()) game().destroy(this);
}

void objWeather::draw() { system->draw(gfx()); }

namespace {
// Emits `due` (whole part) particles of a type over a box, keeping the fraction for later.
void emit_over(ParticleSystem& ps, const ParticleType& type, double* due, double x1, double y1, double x2,
               double y2) {
  Random& rnd = ps.random();
  int n = static_cast<int>(*due);
  *due -= n;
  for (int i = 0; i < n; ++i) ps.emit(type, rnd.range(x1, x2), rnd.range(y1, y2));
}
}  // namespace

void objWeather::snow() {
  const Game& gm = game();
  const double s = scale();
  // The count follows the screen's height in layout units, so every phone shows the same density:
  // about 400 flakes at once on a 9:16 screen.
  snow_due += 4.5 * (H() / s) / 568.0;
  emit_over(*system, *flake, &snow_due, gm.camera_x - 10 * s, gm.camera_y - 60 * s,
            gm.camera_x + W() + 10 * s, gm.camera_y + H());
}

void objWeather::rain() {
  const Game& gm = game();
  const double s = scale();
  // About 220 streaks at once on a 9:16 screen; they start a little above it and to its right, since
  // they fall slanted to the left.
  rain_due += 14 * (H() / s) / 568.0;
  emit_over(*system, *drop, &rain_due, gm.camera_x, gm.camera_y - 80 * s, gm.camera_x + W() + 60 * s,
            gm.camera_y + H() - 40 * s);
}

objWeather* weather(Game& game) {
  if (objWeather* w = game.first<objWeather>()) return w;
  return game.create<objWeather>(0, 0);
}

void objSnow::on_create() { set_timer(life_timer, seconds(10)); }
void objSnow::on_timer(int i) {
  if (i == life_timer) game().destroy(this);
}
void objSnow::late_update() { weather(game())->snow(); }

void objRain::on_create() { set_timer(life_timer, seconds(10)); }
void objRain::on_timer(int i) {
  if (i == life_timer) game().destroy(this);
}
void objRain::late_update() { weather(game())->rain(); }

// --- heart ---------------------------------------------------------------------------------------------

void objHeartEffect::on_create() {
  depth = depth::heart;
  sprite = image(game(), "heart");
  colour = mix(colours::red, colours::white, 0.5);
  scale = 0.25 * g().scale;
  alpha = 3;
}

void objHeartEffect::late_update() {
  scale += 0.02 * g().scale;
  alpha -= 0.1;
  if (real_lt(alpha, 0)) game().destroy(this);
}

void objHeartEffect::draw() { gfx().sprite(sprite, 0, x, y, scale, scale, 0, colour, alpha); }

// --- grinning face -------------------------------------------------------------------------------------

void objTrollface::on_create() {
  Stamp::on_create();
  sprite = image(game(), "grin");
}

void objTrollface::landed_update() {
  alpha -= 0.04;
  if (real_lt(alpha, 0.1)) game().destroy(this);
}

void objFlappy::describe(FieldSink& out) const {
  out("flap", timer(flap_timer))("x", x)("y", y)("vspeed", velocity_y)("image_index", image_index);
}

void objWeather::describe(FieldSink& out) const { out("particles", count()); }

void objSnow::describe(FieldSink& out) const { out("life", timer(life_timer)); }

void objRain::describe(FieldSink& out) const { out("life", timer(life_timer)); }

void objHeartEffect::describe(FieldSink& out) const { out("x", x)("y", y)("scale", scale)("alpha", alpha); }

void objTrollface::describe(FieldSink& out) const {
  out("x", x)("y", y)("scale", scale)("alpha", alpha)("fall", fall);
}

}  // namespace qm
