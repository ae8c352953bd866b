// A small particle system: particle types, emitters that burst particles inside a region, a step per
// frame and a draw through the renderer.
//
// Directions and orientations are degrees counter-clockwise on screen, 0 to the right and 90 up (screen
// y grows down). Sizes, speeds and gravity are in pixels (per frame); a size of 1 draws the shape at its
// image's own pixel size. Every random draw goes through the Random given to the system, so a run
// replays exactly from its seed.
//
// A frame costs no trigonometry: a particle keeps its direction as a unit vector and its turn as a
// cosine and sine, each type its gravity as a vector, and all the particles of a type are drawn as one
// batch.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "platform/random.h"
#include "platform/renderer.h"
#include "platform/types.h"

namespace qm {

class ParticleSystem;

struct ParticleType {
  enum class Orientation {
    fixed,         // the angle `orient_min` for its whole life
    random,        // a random angle in [orient_min, orient_max], fixed for its life
    along_motion,  // turned along its direction of motion, every frame
  };

  const Sprite* shape = nullptr;
  // Size factor drawn in [size_min, size_max]; `size_increment` is added every frame (never below 0).
  double size_min = 1, size_max = 1, size_increment = 0;
  // Extra scale of the shape on each axis, on top of the size.
  double shape_xscale = 1, shape_yscale = 1;
  // One colour; with `colour_mix` each particle gets one colour picked at random between the two.
  Colour colour = colours::white, colour_other = colours::white;
  bool colour_mix = false;
  // Opacity over the life: 1 value (constant), 2 (start to end) or 3 (start, middle, end).
  std::vector<double> alpha = {1};
  // Speed drawn in [speed_min, speed_max]; `speed_increment` is added every frame. A negative increment
  // slows the particle down to a stop and never turns it round.
  double speed_min = 0, speed_max = 0, speed_increment = 0;
  double direction_min = 0, direction_max = 0;
  // Added to the velocity every frame, in direction `gravity_direction`.
  double gravity = 0, gravity_direction = 270;
  Orientation orientation = Orientation::fixed;
  double orient_min = 0, orient_max = 0;
  // Life in frames, drawn in [life_min, life_max].
  double life_min = 1, life_max = 1;
  Blend blend = Blend::normal;

  // The opacity at a point of the life, t from 0 (born) to 1 (dies).
  double alpha_at(double t) const;

 private:
  friend class ParticleSystem;
  // The gravity as a velocity added every frame, worked out again only when `gravity` or
  // `gravity_direction` has changed since.
  struct Pull {
    double gravity = 0, direction = 0;  // what it was worked out from
    double x = 0, y = 0;
    bool known = false;
  };
  mutable Pull pull_;
  const Pull& pull() const;
  // The system that made it and its place among that system's types: where its batch is drawn.
  const ParticleSystem* owner_ = nullptr;
  size_t slot_ = 0;
};

struct Particle {
  const ParticleType* type = nullptr;
  double x = 0, y = 0;
  double vx = 0, vy = 0;  // pixels per frame, screen axes
  double speed = 0;       // the length of (vx, vy)
  // The direction of motion as a unit vector on screen axes, kept while the particle stands still.
  double ux = 1, uy = 0;
  double size = 1;
  // The turn of a fixed or randomly turned particle, in degrees, with its cosine and sine (along its
  // motion: its first direction; the drawing follows (ux, uy)).
  double orient = 0, orient_cos = 1, orient_sin = 0;
  Colour colour;
  double age = 0, life = 1;  // frames

  // The direction of motion in degrees, in (-180, 180].
  double direction() const;
  // The turn drawn, in degrees: along its motion, or its own.
  double angle() const;
};

// Where a burst puts its particles: spread uniformly over the ellipse inside a box.
class ParticleEmitter {
 public:
  explicit ParticleEmitter(ParticleSystem& system) : system_(&system) {}
  void region_ellipse(double x1, double y1, double x2, double y2);
  // Emits n particles of the type at once.
  void burst(const ParticleType& type, int n);

  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;

 private:
  ParticleSystem* system_;
};

class ParticleSystem {
 public:
  explicit ParticleSystem(Random& random) : random_(&random) {}
  ParticleSystem(const ParticleSystem&) = delete;
  ParticleSystem& operator=(const ParticleSystem&) = delete;

  // Types and emitters live as long as the system; their addresses never change.
  ParticleType& add_type();
  ParticleEmitter& add_emitter() { return emitters_.emplace_back(*this); }

  // One particle of the type at (x, y), with its own random size, speed, direction, life and colour
  // (`count_factor` of them).
  void emit(const ParticleType& type, double x, double y);
  // How many particles each emitted one becomes: 1 in the game; tests raise it to show that the number
  // of particles never changes play.
  void set_count_factor(int factor) { count_factor_ = factor < 1 ? 1 : factor; }
  int count_factor() const { return count_factor_; }
  // Ages, accelerates and moves every particle once; those whose life is over are removed.
  void step();
  // Draws the particles type by type, each type as one batch: the system's own types in the order they
  // were added, then any other type in the order of its oldest particle, and each type's particles
  // oldest first. Leaves the renderer's blending at normal. With `only`, just the types of that blend
  // mode are drawn.
  void draw(Renderer& r, std::optional<Blend> only = std::nullopt) const;

  const std::vector<Particle>& particles() const { return particles_; }
  int count() const { return static_cast<int>(particles_.size()); }
  Random& random() { return *random_; }

 private:
  void emit_one(const ParticleType& type, double x, double y);

  Random* random_;
  int count_factor_ = 1;
  std::deque<ParticleType> types_;
  std::deque<ParticleEmitter> emitters_;
  std::vector<Particle> particles_;
  // One batch a type (the own types' first, in their order), reused from frame to frame for its storage.
  struct Batch {
    const ParticleType* type = nullptr;
    std::vector<SpriteCopy> copies;
  };
  mutable std::vector<Batch> batches_;
};

}  // namespace qm
