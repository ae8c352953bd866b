// Rigid-body physics for the board, on Box2D.
//
// The game speaks pixels and degrees counter-clockwise on a y-down screen; this wrapper converts to
// the engine's metres and radians in one place. One metre is `pixels_per_metre` pixels; the game picks
// a ratio that grows with the screen's layout unit, so the engine sees the same board in metres (and
// so behaves the same) at every screen width.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace qm {

struct Material {
  double density = 0;  // 0: static
  double restitution = 0;
  double friction = 0.2;
  double linear_damping = 0;
  double angular_damping = 0;
};

struct BodyState {
  double x = 0, y = 0;  // pixels
  double angle = 0;     // degrees counter-clockwise on screen
  bool awake = false;
};

class PhysicsWorld {
 public:
  // Gravity in pixels per second squared.
  PhysicsWorld(double pixels_per_metre, double gravity_x, double gravity_y);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  BodyId add_circle(double x, double y, double radius, const Material& m, bool dynamic);
  BodyId add_box(double x, double y, double half_w, double half_h, const Material& m, bool dynamic);
  // A convex polygon; corners are offsets in pixels from (x, y), either winding.
  BodyId add_polygon(double x, double y, const std::vector<double>& corners_xy, const Material& m,
                     bool dynamic);
  void remove(BodyId id);
  bool valid(BodyId id) const;

  // One step of `seconds`, unless paused.
  void step(double seconds, int iterations);
  void set_paused(bool p) { paused_ = p; }
  bool paused() const { return paused_; }
  void set_gravity(double gx, double gy);
  // The world gravity now, in pixels per second squared.
  double gravity_x() const;
  double gravity_y() const;

  // A force (kg * pixels / s^2) at a point in pixels, for the next step only.
  void apply_force(BodyId id, double fx, double fy, double px, double py);
  void move_to(BodyId id, double x, double y);
  void set_velocity(BodyId id, double vx, double vy);  // pixels per second
  BodyState state(BodyId id) const;
  // Sum of the shapes' fixtures on the body (tests check special tiles carry exactly one).
  int shape_count(BodyId id) const;
  double mass(BodyId id) const;
  int body_count() const;
  int awake_count() const;
  // A digest of every body's position and velocity, to check that runs replay exactly.
  uint64_t digest() const;
  double pixels_per_metre() const { return ppm_; }

  struct Impl;  // the engine's world, kept out of this header

 private:
  Impl* impl_;  // owned: made by the constructor, deleted by the destructor
  double ppm_;
  bool paused_ = false;
};

}  // namespace qm
