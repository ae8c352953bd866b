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

void ParticleEmitter::region_ellipse(double left, double top, double right, double bottom) {
  x1 = left;
  y1 = top;
  x2 = right;
  y2 = bottom;
}

void ParticleEmitter::burst(const ParticleType& type, int n) {
  Random& rnd = system_->random();
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  const double rx = std::fabs(x2 - x1) / 2, ry = std::fabs(y2 - y1) / 2;
  for (int i = 0; i < n; ++i) {
    // Uniform over the ellipse's area: the square root keeps the centre from crowding.
    double a = rad(rnd.random(360));
    double r = std::sqrt(rnd.random(1));
    system_->emit(type, cx + rx * r * std::cos(a), cy - ry * r * std::sin(a));
  }
}

void ParticleSystem::emit(const ParticleType& type, double x, double y) {
  Random& rnd = *random_;
  Particle p;
  p.type = &type;
  p.x = x;
  p.y = y;
  p.size = rnd.range(type.size_min, type.size_max);
  double speed = rnd.range(type.speed_min, type.speed_max);
  p.direction = rnd.range(type.direction_min, type.direction_max);
  p.vx = speed * std::cos(rad(p.direction));
  p.vy = -speed * std::sin(rad(p.direction));
  p.life = rnd.range(type.life_min, type.life_max);
  p.colour = type.colour_mix ? mix(type.colour, type.colour_other, rnd.random(1)) : type.colour;
  switch (type.orientation) {
    case ParticleType::Orientation::fixed:
      p.angle = type.orient_min;
      break;
    case ParticleType::Orientation::random:
      p.angle = rnd.range(type.orient_min, type.orient_max);
      break;
    case ParticleType::Orientation::along_motion:
      p.angle = p.direction;
      break;
  }
  particles_.push_back(p);
}

void ParticleSystem::step() {
  for (Particle& p : particles_) {
    const ParticleType& t = *p.type;
    p.age += 1;
    if (t.speed_increment != 0) {
      double speed = std::hypot(p.vx, p.vy) + t.speed_increment;
      if (speed < 0) speed = 0;
      p.vx = speed * std::cos(rad(p.direction));
      p.vy = -speed * std::sin(rad(p.direction));
    }
    if (t.gravity != 0) {
      p.vx += t.gravity * std::cos(rad(t.gravity_direction));
      p.vy -= t.gravity * std::sin(rad(t.gravity_direction));
    }
    if (p.vx != 0 || p.vy != 0) p.direction = std::atan2(-p.vy, p.vx) * 180.0 / kPi;
    p.x += p.vx;
    p.y += p.vy;
    p.size = std::max(0.0, p.size + t.size_increment);
    if (t.orientation == ParticleType::Orientation::along_motion) p.angle = p.direction;
  }
  particles_.erase(
      std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
      particles_.end());
}

void ParticleSystem::draw(Renderer& r) const {
  for (const Particle& p : particles_) {
    const ParticleType& t = *p.type;
    if (r.blend() != t.blend) r.set_blend(t.blend);
    r.sprite(t.shape, 0, p.x, p.y, p.size * t.shape_xscale, p.size * t.shape_yscale, p.angle, p.colour,
             t.alpha_at(p.age / p.life));
  }
  r.set_blend(Blend::normal);
}

}  // namespace qm
