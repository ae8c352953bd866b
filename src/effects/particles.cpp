#include "effects/particles.h"

#include "core/assets.h"
#include "core/depths.h"
#include "effects/feedback.h"

namespace qm {

namespace {
const Sprite* shape(Game& game, const char* name) { return game.image(name, lazy_layout(name)); }
}  // namespace

void objParticles::on_create() {
  Game& gm = game();
  const double s = g().scale;
  const double fr = World::kFrameRate;
  using O = ParticleType::Orientation;
  depth = depth::particles;
  Sname.emplace(gm.looks_random());
  Sname->set_count_factor(gm.config().particle_factor);
  ParticleSystem& ps = *Sname;

  // Sparks: short yellow lines flying out and falling.
  ParticleType& spk = ps.add_type();
  spk.shape = shape(gm, "particle_line");
  spk.size_min = 1 * s, spk.size_max = 3 * s;
  // The size grows with the screen; the shape scale is a plain factor on top of it, or the drawn size
  // would grow with the square of the layout unit (a fog over the board on phones).
  spk.shape_xscale = spk.shape_yscale = 0.1;
  spk.colour = Colour::hex(0xFFFF00);
  spk.alpha = {0.5, 0.5, 0};
  spk.speed_min = 0, spk.speed_max = 7 * s;
  spk.direction_min = 0, spk.direction_max = 359;
  spk.gravity = 0.1 * s, spk.gravity_direction = 270;
  spk.orientation = O::along_motion;
  spk.life_min = fr / 4, spk.life_max = fr / 2;
  spk.blend = Blend::additive;
  pt_spark = &spk;

  // The puff of white smoke that goes with the sparks, drifting up.
  ParticleType& sm2 = ps.add_type();
  sm2.shape = shape(gm, "particle_smoke");
  sm2.size_min = 1 * s, sm2.size_max = 3 * s;
  sm2.shape_xscale = sm2.shape_yscale = 0.25;
  sm2.colour = colours::white;
  sm2.alpha = {1, 0.5, 0};
  sm2.speed_min = 0, sm2.speed_max = 1 * s;
  sm2.direction_min = 0, sm2.direction_max = 359;
  sm2.gravity = 0.02 * s, sm2.gravity_direction = 90;
  sm2.orientation = O::random;
  sm2.orient_min = 0, sm2.orient_max = 359;
  sm2.life_min = fr / 2, sm2.life_max = fr;
  pt_smoke2 = &sm2;

  // An explosion's flares and fire, thrown out fast and braking to a stop.
  ParticleType& fl = ps.add_type();
  fl.shape = shape(gm, "particle_flare");
  fl.size_min = 0.5 * s, fl.size_max = 1 * s;
  fl.colour = Colour::rgb(255, 128, 64);
  fl.alpha = {1, 0};
  fl.speed_min = 5 * s, fl.speed_max = 7 * s, fl.speed_increment = -0.17 * s;
  fl.direction_min = 0, fl.direction_max = 360;
  fl.life_min = 20, fl.life_max = 30;
  fl.blend = Blend::additive;
  pt_flare = &fl;

  ParticleType& fu = ps.add_type();
  fu.shape = shape(gm, "particle_puff");
  fu.size_min = 0.3 * s, fu.size_max = 0.6 * s;
  fu.colour = Colour::rgb(255, 128, 64);
  fu.alpha = {1, 0};
  fu.speed_min = 5 * s, fu.speed_max = 6 * s, fu.speed_increment = -0.25 * s;
  fu.direction_min = 0, fu.direction_max = 360;
  fu.life_min = 20, fu.life_max = 30;
  fu.blend = Blend::additive;
  pt_fluff = &fu;

  // Grey smoke rising from an explosion.
  ParticleType& sm = ps.add_type();
  sm.shape = shape(gm, "particle_smoke");
  sm.size_min = 0.25 * s, sm.size_max = 0.75 * s, sm.size_increment = 0.001 * s;
  sm.colour = Colour::hex(0x404040), sm.colour_other = Colour::hex(0xC0C0C0), sm.colour_mix = true;
  sm.alpha = {1, 0};
  sm.speed_min = 1 * s, sm.speed_max = 2 * s;
  sm.direction_min = 50, sm.direction_max = 130;
  sm.gravity = 0.025 * s, sm.gravity_direction = 90;
  sm.life_min = 40, sm.life_max = 60;
  pt_smoke = &sm;

  // The shock ring.
  ParticleType& rg = ps.add_type();
  rg.shape = shape(gm, "particle_ring");
  rg.size_min = rg.size_max = 1 * s, rg.size_increment = 0.5 * s;
  rg.colour = colours::white;
  rg.alpha = {1, 0};
  rg.life_min = rg.life_max = 8;
  pt_ring = &rg;

  emitter1 = &ps.add_emitter();
}

void objParticles::late_update() { Sname->step(); }

void objParticles::draw() {
  // Drawn at half the screen's resolution: sparks, flares and smoke cover much of the screen when
  // bombs go off, and are soft enough not to show it. The light added goes on first and the smoke
  // over it, as the smoke is drawn after the fire; each kind in a layer of its own, so that both
  // blend exactly as they would straight onto the board (see Renderer::layer_begin).
  Renderer& r = gfx();
  for (Blend b : {Blend::additive, Blend::normal}) {
    r.layer_begin(b);
    Sname->draw(r, b);
    r.layer_end();
  }
}

void define_particles(Game& game) {
  objParticles* p = particles_of(game);
  if (!p) p = game.create<objParticles>(0, 0);
  game.set_particles(&*p->Sname);
}

objParticles* particles_of(Game& game) { return game.first<objParticles>(); }

void spark(Game& game, double x, double y) {
  objParticles* p = particles_of(game);
  if (!p) return;
  const double r = 10 * game.scale();
  p->emitter1->region_ellipse(x - r, y - r, x + r, y + r);
  p->emitter1->burst(*p->pt_spark, 30);
  p->emitter1->burst(*p->pt_smoke2, 10);
}

void explode(Game& game, double x, double y) {
  if (objParticles* p = particles_of(game)) {
    const double r = 20 * game.scale();
    p->emitter1->region_ellipse(x - r, y - r, x + r, y + r);
    p->emitter1->burst(*p->pt_fluff, 40);
    p->emitter1->burst(*p->pt_flare, 40);
    p->emitter1->burst(*p->pt_smoke, 40);
    p->emitter1->burst(*p->pt_ring, 1);
  }
  // Only a new shake takes these settings; a running one just merges.
  auto* shake = game.create<objShake>(0, 0);
  shake->times = 7;
  shake->amount = 3;
  flash(game, 1, colours::white);
}

}  // namespace qm
