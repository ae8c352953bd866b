/*
 * Creates particles from their types, moves them a frame at a time and draws them in batches. A
 * burst picks points in its ellipse and passes them to emit(), which appends to one list shared by
 * all types; step() advances that list and drops the dead, and draw() sorts it into batches by
 * type. Particles point at their type rather than copy it, so a type must outlive its particles,
 * and changes to its increments, gravity or alpha reach those already flying.
 */
#include "platform/particles.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {
constexpr double kPi = 3.14159265358979323846;
double rad(double degrees) { return degrees * kPi / 180.0; }
}  // namespace

double ParticleType::alpha_at(double t) const {
  if (alpha.empty()) return 1;
  t = std::clamp(t, 0.0, 1.0);
  if (alpha.size() == 1) return alpha[0];
  if (alpha.size() == 2) return alpha[0] + (alpha[1] - alpha[0]) * t;
  if (t < 0.5) return alpha[0] + (alpha[1] - alpha[0]) * (t * 2);
  return alpha[1] + (alpha[2] - alpha[1]) * ((t - 0.5) * 2);
}

const ParticleType::Pull& ParticleType::pull() const {
  // The inputs are public fields that can change at any time, so they are compared on each call
  // instead of being watched.
  if (!pull_.known || pull_.gravity != gravity || pull_.direction != gravity_direction) {
    pull_.gravity = gravity;
    pull_.direction = gravity_direction;
    pull_.x = gravity * std::cos(rad(gravity_direction));
    // Negated because screen y grows down: gravity 0.5 at 270 degrees gives y = +0.5, a pull down
    // the screen.
    pull_.y = -gravity * std::sin(rad(gravity_direction));
    pull_.known = true;
  }
  return pull_;
}

double Particle::direction() const { return std::atan2(-uy, ux) * 180.0 / kPi; }

double Particle::angle() const {
  return type && type->orientation == ParticleType::Orientation::along_motion ? direction() : orient;
}

void ParticleEmitter::region_ellipse(double left, double top, double right, double bottom) {
  x1 = left;
  y1 = top;
  x2 = right;
  y2 = bottom;
}

void ParticleEmitter::burst(const ParticleType& type, int n) {
  Random& rnd = system_->random();
  // Centre and radii of the box, whose corners may come in either order: (0, 0) to (40, 20) gives
  // centre (20, 10) and radii 20 and 10.
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  const double rx = std::fabs(x2 - x1) / 2, ry = std::fabs(y2 - y1) / 2;
  for (int i = 0; i < n; ++i) {
    // Uniform over the ellipse's area: the square root keeps the centre from crowding.
    double a = rad(rnd.random(360));
    double r = std::sqrt(rnd.random(1));
    system_->emit(type, cx + rx * r * std::cos(a), cy - ry * r * std::sin(a));
  }
}

ParticleType& ParticleSystem::add_type() {
  ParticleType& t = types_.emplace_back();
  t.owner_ = this;
  // Types are only ever added, so the slot stays this type's index, which draw() uses to find its
  // batch directly.
  t.slot_ = types_.size() - 1;
  return t;
}

void ParticleSystem::emit(const ParticleType& type, double x, double y) {
  for (int copy = 0; copy < count_factor_; ++copy) emit_one(type, x, y);
}

void ParticleSystem::emit_one(const ParticleType& type, double x, double y) {
  Random& rnd = *random_;
  Particle p;
  p.type = &type;
  p.x = x;
  p.y = y;
  // The order of the random draws is part of a replay: moving one, or adding one, changes every
  // particle after it for the same seed.
  p.size = rnd.range(type.size_min, type.size_max);
  p.speed = rnd.range(type.speed_min, type.speed_max);
  const double direction = rnd.range(type.direction_min, type.direction_max);
  p.ux = std::cos(rad(direction));
  p.uy = -std::sin(rad(direction));
  p.vx = p.speed * p.ux;
  p.vy = p.speed * p.uy;
  // A negative speed is the same motion the other way.
  if (p.speed < 0) {
    // Only the speed and the unit vector flip; vx and vy are already right, as -2 times ux equals
    // 2 times -ux. step() needs the speed at 0 or above for its braking.
    p.speed = -p.speed;
    p.ux = -p.ux;
    p.uy = -p.uy;
  }
  p.life = rnd.range(type.life_min, type.life_max);
  p.colour = type.colour_mix ? mix(type.colour, type.colour_other, rnd.random(1)) : type.colour;
  switch (type.orientation) {
    case ParticleType::Orientation::fixed:
      p.orient = type.orient_min;
      break;
    case ParticleType::Orientation::random:
      p.orient = rnd.range(type.orient_min, type.orient_max);
      break;
    case ParticleType::Orientation::along_motion:
      p.orient = direction;
      break;
  }
  // The cosine and sine are worked out once here, so draw() can copy them every frame.
  SpriteCopy turn;
  turn.turn(p.orient);
  p.orient_cos = turn.cos_a;
  p.orient_sin = turn.sin_a;
  particles_.push_back(p);
}

void ParticleSystem::step() {
  for (Particle& p : particles_) {
    const ParticleType& t = *p.type;
    p.age += 1;
    if (t.speed_increment != 0) {
      // Along the direction it has; braking ends at a stop and never turns it round.
      p.speed = std::max(0.0, p.speed + t.speed_increment);
      p.vx = p.speed * p.ux;
      p.vy = p.speed * p.uy;
    }
    if (t.gravity != 0) {
      const ParticleType::Pull& g = t.pull();
      p.vx += g.x;
      p.vy += g.y;
      p.speed = std::sqrt(p.vx * p.vx + p.vy * p.vy);
      // At a standstill the last direction is kept, which also avoids dividing by zero.
      if (p.speed > 0) {
        p.ux = p.vx / p.speed;
        p.uy = p.vy / p.speed;
      }
    }
    p.x += p.vx;
    p.y += p.vy;
    p.size = std::max(0.0, p.size + t.size_increment);
  }
  // A life of 2.5 lasts through ages 1 and 2 and ends at 3. remove_if keeps the survivors in
  // order, which the oldest-first drawing relies on.
  particles_.erase(
      std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
      particles_.end());
}

void ParticleSystem::draw(Renderer& r, std::optional<Blend> only) const {
  const size_t own = types_.size();
  if (batches_.size() < own) batches_.resize(own);
  for (size_t b = 0; b < own; ++b) {
    batches_[b].type = &types_[b];
    batches_[b].copies.clear();
  }
  size_t used = own;  // and the other types' batches after them
  for (const Particle& p : particles_) {
    const ParticleType& t = *p.type;
    if (only && t.blend != *only) continue;
    size_t b = t.slot_;
    // The slot counts only for a type that really sits there. A copy of a type carries the owner
    // and slot of its source, and the address comparison tells the two apart.
    if (t.owner_ != this || b >= own || &types_[b] != &t) {
      b = own;
      while (b < used && batches_[b].type != &t) ++b;
      if (b == used) {
        // Batches past `used` may be left from earlier frames; one is taken over and cleared
        // before the list grows.
        if (used == batches_.size()) batches_.emplace_back();
        batches_[used].type = &t;
        batches_[used].copies.clear();
        ++used;
      }
    }
    SpriteCopy c;
    c.x = p.x;
    c.y = p.y;
    c.xscale = p.size * t.shape_xscale;
    c.yscale = p.size * t.shape_yscale;
    if (t.orientation == ParticleType::Orientation::along_motion) {
      c.cos_a = p.ux;
      // The sine of a counter-clockwise turn, while uy points down the screen; hence the sign.
      c.sin_a = -p.uy;
      if (r.recording()) c.angle = p.direction();  // the record's degrees, worked out only for it
    } else {
      c.cos_a = p.orient_cos;
      c.sin_a = p.orient_sin;
      c.angle = p.orient;
    }
    c.colour = p.colour;
    c.alpha = t.alpha_at(p.age / p.life);
    batches_[b].copies.push_back(c);
  }
  for (size_t b = 0; b < used; ++b) {
    if (batches_[b].copies.empty()) continue;
    const ParticleType& t = *batches_[b].type;
    if (r.blend() != t.blend) r.set_blend(t.blend);
    r.sprite_batch(t.shape, 0, batches_[b].copies);
  }
  r.set_blend(Blend::normal);
}

}  // namespace qm
