// The game's particles: the one particle system `Sname`, its six particle types and its one emitter,
// held by a persistent entity that steps and draws them; and the two bursts the game asks for.
#pragma once

#include <optional>

#include "core/object.h"
#include "platform/particles.h"

namespace qm {

class objParticles : public Object {
 public:
  const char* kind() const override { return "objParticles"; }
  bool persistent() const override { return true; }
  void on_create() override;
  void late_update() override;
  void draw() override;

  // Made in the creation hook; the types keep their values for the whole run.
  std::optional<ParticleSystem> Sname;
  ParticleType* pt_spark = nullptr;
  ParticleType* pt_smoke2 = nullptr;
  ParticleType* pt_flare = nullptr;
  ParticleType* pt_fluff = nullptr;
  ParticleType* pt_smoke = nullptr;
  ParticleType* pt_ring = nullptr;
  ParticleEmitter* emitter1 = nullptr;
};

// Start-up: creates the particle entity (once) and hands its system to the game.
void define_particles(Game& game);
// The particle entity, or null before start-up.
objParticles* particles_of(Game& game);

// Where a tile is used up: sparks and a little smoke.
void spark(Game& game, double x, double y);
// Where a bomb goes off: fire, flares, smoke and a ring, with a shake and a white flash.
void explode(Game& game, double x, double y);

}  // namespace qm
