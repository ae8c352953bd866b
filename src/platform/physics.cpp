/*
 * Keeps a Box2D world and hands out integer ids for its bodies. Lengths are divided by ppm_ on the
 * way in and multiplied by it on the way out, so the engine works in metres throughout. The add
 * methods build a shape and pass it to make(), which creates the body and gives it a slot. Methods
 * that take an id check it with valid() first, and do nothing or answer with default values when
 * it fails.
 */
#include "platform/physics.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstring>

namespace qm {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// A slot is null exactly while its id waits in free_ids, so the two must change together.
struct PhysicsWorld::Impl {
  explicit Impl(b2Vec2 g) : world(g) {}
  b2World world;
  std::vector<b2Body*> bodies;  // index = BodyId; null once removed
  std::vector<BodyId> free_ids;
};

PhysicsWorld::PhysicsWorld(double ppm, double gx, double gy)
    : impl_(new Impl(b2Vec2(static_cast<float>(gx / ppm), static_cast<float>(gy / ppm)))), ppm_(ppm) {
  impl_->world.SetAllowSleeping(true);
}

PhysicsWorld::~PhysicsWorld() { delete impl_; }

namespace {
BodyId make(PhysicsWorld::Impl* impl, double ppm, double x, double y, const b2Shape& shape, const Material& m,
            bool dynamic) {
  b2BodyDef def;
  def.type = dynamic ? b2_dynamicBody : b2_staticBody;
  def.position.Set(static_cast<float>(x / ppm), static_cast<float>(y / ppm));
  def.linearDamping = static_cast<float>(m.linear_damping);
  def.angularDamping = static_cast<float>(m.angular_damping);
  b2Body* body = impl->world.CreateBody(&def);
  b2FixtureDef fd;
  fd.shape = &shape;
  fd.density = static_cast<float>(m.density);
  fd.restitution = static_cast<float>(m.restitution);
  fd.friction = static_cast<float>(m.friction);
  // The engine clones the shape, so the callers' local shapes may go out of scope afterwards. The
  // body's mass is worked out from the density here.
  body->CreateFixture(&fd);
  BodyId id;
  // The id freed last is reused first: after removing 2 and then 5, the next body gets 5. An id
  // kept past remove() can therefore name a different body.
  if (!impl->free_ids.empty()) {
    id = impl->free_ids.back();
    impl->free_ids.pop_back();
    impl->bodies[id] = body;
  } else {
    id = static_cast<BodyId>(impl->bodies.size());
    impl->bodies.push_back(body);
  }
  return id;
}
}  // namespace

BodyId PhysicsWorld::add_circle(double x, double y, double radius, const Material& m, bool dynamic) {
  b2CircleShape c;
  c.m_radius = static_cast<float>(radius / ppm_);
  return make(impl_, ppm_, x, y, c, m, dynamic);
}

BodyId PhysicsWorld::add_box(double x, double y, double hw, double hh, const Material& m, bool dynamic) {
  b2PolygonShape p;
  p.SetAsBox(static_cast<float>(hw / ppm_), static_cast<float>(hh / ppm_));
  return make(impl_, ppm_, x, y, p, m, dynamic);
}

BodyId PhysicsWorld::add_polygon(double x, double y, const std::vector<double>& xy, const Material& m,
                                 bool dynamic) {
  std::vector<b2Vec2> pts;
  // A lone number at the end is ignored, and so are corners past the engine's limit.
  for (size_t i = 0; i + 1 < xy.size() && pts.size() < b2_maxPolygonVertices; i += 2)
    pts.emplace_back(static_cast<float>(xy[i] / ppm_), static_cast<float>(xy[i + 1] / ppm_));
  b2PolygonShape p;
  // The engine needs at least three corners. With fewer, a box 0.2 metres on a side stands in,
  // whatever the pixel ratio.
  if (pts.size() < 3)
    p.SetAsBox(0.1f, 0.1f);
  else
    p.Set(pts.data(), static_cast<int32>(pts.size()));
  return make(impl_, ppm_, x, y, p, m, dynamic);
}

bool PhysicsWorld::valid(BodyId id) const {
  return id >= 0 && id < static_cast<BodyId>(impl_->bodies.size()) && impl_->bodies[id] != nullptr;
}

void PhysicsWorld::remove(BodyId id) {
  if (!valid(id)) return;
  impl_->world.DestroyBody(impl_->bodies[id]);
  impl_->bodies[id] = nullptr;
  impl_->free_ids.push_back(id);
}

// The count serves for both the velocity and the position passes. Forces applied while paused stay
// on their bodies and add up until a step runs.
void PhysicsWorld::step(double seconds, int iterations) {
  if (paused_) return;
  impl_->world.Step(static_cast<float>(seconds), iterations, iterations);
}

void PhysicsWorld::set_gravity(double gx, double gy) {
  impl_->world.SetGravity(b2Vec2(static_cast<float>(gx / ppm_), static_cast<float>(gy / ppm_)));
}

double PhysicsWorld::gravity_x() const { return impl_->world.GetGravity().x * ppm_; }
double PhysicsWorld::gravity_y() const { return impl_->world.GetGravity().y * ppm_; }

// A force away from the centre of mass also turns the body. The last argument wakes a sleeping
// body, which would otherwise ignore the force.
void PhysicsWorld::apply_force(BodyId id, double fx, double fy, double px, double py) {
  if (!valid(id)) return;
  impl_->bodies[id]->ApplyForce(b2Vec2(static_cast<float>(fx / ppm_), static_cast<float>(fy / ppm_)),
                                b2Vec2(static_cast<float>(px / ppm_), static_cast<float>(py / ppm_)), true);
}

// Jumps to the place without sweeping the path between; angle and velocity stay as they were.
void PhysicsWorld::move_to(BodyId id, double x, double y) {
  if (!valid(id)) return;
  b2Body* b = impl_->bodies[id];
  b->SetTransform(b2Vec2(static_cast<float>(x / ppm_), static_cast<float>(y / ppm_)), b->GetAngle());
  b->SetAwake(true);
}

void PhysicsWorld::set_velocity(BodyId id, double vx, double vy) {
  if (!valid(id)) return;
  impl_->bodies[id]->SetLinearVelocity(b2Vec2(static_cast<float>(vx / ppm_), static_cast<float>(vy / ppm_)));
}

BodyState PhysicsWorld::state(BodyId id) const {
  BodyState s;
  if (!valid(id)) return s;
  const b2Body* b = impl_->bodies[id];
  s.x = b->GetPosition().x * ppm_;
  s.y = b->GetPosition().y * ppm_;
  // The engine's angles turn the other way round on a y-down screen.
  s.angle = -b->GetAngle() * 180.0 / kPi;
  s.awake = b->IsAwake();
  return s;
}

int PhysicsWorld::shape_count(BodyId id) const {
  if (!valid(id)) return 0;
  int n = 0;
  for (const b2Fixture* f = impl_->bodies[id]->GetFixtureList(); f; f = f->GetNext()) ++n;
  return n;
}

double PhysicsWorld::mass(BodyId id) const { return valid(id) ? impl_->bodies[id]->GetMass() : 0; }

int PhysicsWorld::body_count() const { return impl_->world.GetBodyCount(); }

// Static bodies are left out, so the count is 0 once everything that can move is at rest.
int PhysicsWorld::awake_count() const {
  int n = 0;
  for (const b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext())
    if (b->IsAwake() && b->GetType() == b2_dynamicBody) ++n;
  return n;
}

// Bodies are taken in slot order. The floats' raw bits are mixed in, so even 0 and -0 count as
// different.
uint64_t PhysicsWorld::digest() const {
  uint64_t h = 1469598103934665603ull;
  auto mixin = [&h](float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    h = (h ^ u) * 1099511628211ull;
  };
  for (const b2Body* b : impl_->bodies) {
    if (!b) continue;
    mixin(b->GetPosition().x);
    mixin(b->GetPosition().y);
    mixin(b->GetAngle());
    mixin(b->GetLinearVelocity().x);
    mixin(b->GetLinearVelocity().y);
  }
  return h;
}

}  // namespace qm
