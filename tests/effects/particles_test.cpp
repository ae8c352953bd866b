// The particle system on its own, and the game's two bursts as they are drawn.
#include "effects/particles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "core/assets.h"
#include "platform/headless/draw_recorder.h"
#include "platform/headless/null_renderer.h"
#include "platform/particles.h"
#include "support/small_world.h"

namespace qm {
namespace {

TEST(ParticleSystem, MovesParticlesByDirectionSpeedGravityAndIncrements) {
  struct Case {
    const char* what;
    std::function<void(ParticleType&)> set;
    int steps;
    double x, y;  // where the particle is then, from (0, 0)
  } cases[] = {
      {"90 is up",
       [](ParticleType& t) { t.speed_min = t.speed_max = 2, t.direction_min = t.direction_max = 90; }, 1, 0,
       -2},
      {"0 is right", [](ParticleType& t) { t.speed_min = t.speed_max = 3; }, 2, 6, 0},
      {"braking stops at zero and never turns round",
       [](ParticleType& t) { t.speed_min = t.speed_max = 1, t.speed_increment = -0.4; }, 5, 0.6 + 0.2, 0},
      {"gravity 270 pulls down", [](ParticleType& t) { t.gravity = 0.5, t.gravity_direction = 270; }, 2, 0,
       0.5 + 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Random rnd(3);
    ParticleSystem ps(rnd);
    ParticleType& t = ps.add_type();
    t.life_min = t.life_max = 100;
    c.set(t);
    ps.emit(t, 0, 0);
    for (int i = 0; i < c.steps; ++i) ps.step();
    ASSERT_EQ(ps.count(), 1);
    EXPECT_NEAR(ps.particles()[0].x, c.x, 1e-9);
    EXPECT_NEAR(ps.particles()[0].y, c.y, 1e-9);
  }
}

constexpr double kPi = 3.14159265358979323846;
double rad(double degrees) { return degrees * kPi / 180.0; }

// Every frame of a particle's flight worked out from its speed and its direction in degrees, with
// trigonometry each frame, the way the motion is defined: the speed changes by its increment (never
// below 0) along the direction, then gravity is added, and the direction follows the velocity.
struct Reference {
  double x, y, speed, direction;
  void step(const ParticleType& t) {
    if (t.speed_increment != 0) speed = std::max(0.0, speed + t.speed_increment);
    double vx = speed * std::cos(rad(direction)), vy = -speed * std::sin(rad(direction));
    if (t.gravity != 0) {
      vx += t.gravity * std::cos(rad(t.gravity_direction));
      vy -= t.gravity * std::sin(rad(t.gravity_direction));
      speed = std::hypot(vx, vy);
      if (speed > 0) direction = std::atan2(-vy, vx) * 180 / kPi;
    }
    x += vx;
    y += vy;
  }
};

TEST(ParticleSystem, MotionFollowsSpeedDirectionAndGravityFrameByFrame) {
  using O = ParticleType::Orientation;
  struct Case {
    const char* what;
    std::function<void(ParticleType&)> set;
    std::function<void(ParticleType&)> later;  // changes the type after 20 frames (may be empty)
  } cases[] = {
      {"a flare braking to a stop",
       [](ParticleType& t) { t.speed_min = 15, t.speed_max = 21, t.speed_increment = -0.51; },
       {}},
      {"a spark thrown out and falling",
       [](ParticleType& t) {
         t.speed_max = 21, t.direction_max = 359, t.gravity = 0.3, t.gravity_direction = 270;
         t.orientation = O::along_motion;
       },
       {}},
      {"smoke rising",
       [](ParticleType& t) {
         t.speed_min = 3, t.speed_max = 6, t.direction_min = 50, t.direction_max = 130;
         t.gravity = 0.075, t.gravity_direction = 90;
       },
       {}},
      {"braking against a slanted pull, turned along it",
       [](ParticleType& t) {
         t.speed_min = 4, t.speed_max = 9, t.speed_increment = -0.2, t.direction_max = 360;
         t.gravity = 0.13, t.gravity_direction = 33.3, t.orientation = O::along_motion;
       },
       {}},
      {"speeding up", [](ParticleType& t) { t.speed_min = 1, t.speed_max = 2, t.speed_increment = 0.3; }, {}},
      {"at rest, then pulled sideways",
       [](ParticleType& t) { t.orientation = O::random, t.orient_min = 0, t.orient_max = 359; },
       [](ParticleType& t) { t.gravity = 0.4, t.gravity_direction = 180; }},
      {"a pull that turns round mid-flight",
       [](ParticleType& t) {
         t.speed_min = 2, t.speed_max = 5, t.direction_max = 360, t.gravity = 0.2, t.gravity_direction = 270;
         t.orientation = O::along_motion;
       },
       [](ParticleType& t) { t.gravity = 0.5, t.gravity_direction = 45; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Random rnd(11);
    ParticleSystem ps(rnd);
    ParticleType& t = ps.add_type();
    t.life_min = t.life_max = 1000;
    c.set(t);
    for (int i = 0; i < 20; ++i) ps.emit(t, 100 + i, 200 - i);
    ASSERT_EQ(ps.count(), 20);
    std::vector<Reference> ref;
    for (const Particle& p : ps.particles()) ref.push_back(Reference{p.x, p.y, p.speed, p.direction()});
    for (int frame = 1; frame <= 90; ++frame) {
      if (frame == 21 && c.later) c.later(t);
      ps.step();
      ASSERT_EQ(ps.count(), 20);
      for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(frame);
        const Particle& p = ps.particles()[i];
        Reference& r = ref[i];
        r.step(t);
        EXPECT_NEAR(p.x, r.x, 1e-9 * std::max(1.0, std::abs(r.x)));
        EXPECT_NEAR(p.y, r.y, 1e-9 * std::max(1.0, std::abs(r.y)));
        EXPECT_NEAR(p.speed, r.speed, 1e-9 * std::max(1.0, r.speed));
        // The direction as a unit vector, which has no wrap-around at half a turn.
        EXPECT_NEAR(p.ux, std::cos(rad(r.direction)), 1e-9);
        EXPECT_NEAR(p.uy, -std::sin(rad(r.direction)), 1e-9);
        if (t.orientation == O::along_motion) {
          EXPECT_NEAR(std::cos(rad(p.angle())), std::cos(rad(r.direction)), 1e-9);
          EXPECT_NEAR(std::sin(rad(p.angle())), std::sin(rad(r.direction)), 1e-9);
        } else {
          EXPECT_NEAR(p.orient_cos, std::cos(rad(p.orient)), 1e-15);
          EXPECT_NEAR(p.orient_sin, std::sin(rad(p.orient)), 1e-15);
        }
      }
    }
  }
}

// A renderer that keeps each batch the backend is asked to draw, and counts single draws.
class BatchRenderer : public NullRenderer {
 public:
  using NullRenderer::NullRenderer;
  struct Drawn {
    int texture;
    Blend blend;
    std::vector<QuadCopy> copies;
  };
  std::vector<Drawn> batches;
  int singles = 0;

 protected:
  void do_texture(int, const IRect&, const Quad&, Colour, double, bool) override { ++singles; }
  void do_texture_batch(int texture, const IRect&, double, double,
                        const std::vector<QuadCopy>& copies) override {
    batches.push_back(Drawn{texture, blend_, copies});
  }
};

TEST(ParticleSystem, DrawsEachTypeAsOneBatchTheTypesInTheOrderTheyWereAdded) {
  DrawRecorder record_of;
  BatchRenderer r(320, 480);
  r.watch_draws(&record_of);
  const std::string dir = std::string(QUILLOMO_ASSETS_DIR) + "/images/";
  auto load = [&](const std::string& name) {
    return r.sprite_from_alpha(name, dir + name + ".png", dir + name + "_mask.png");
  };
  using O = ParticleType::Orientation;
  Random rnd(13);
  ParticleSystem ps(rnd);
  ParticleType& ring = ps.add_type();  // normal blending, turned at random
  ring.shape = load("particle_ring");
  ring.size_min = 0.5, ring.size_max = 2, ring.shape_xscale = 0.7, ring.shape_yscale = 1.3;
  ring.orientation = O::random, ring.orient_min = 0, ring.orient_max = 359;
  ring.alpha = {1, 0};
  ring.life_min = ring.life_max = 10;
  ParticleType& puff = ps.add_type();  // none alive: no batch
  puff.shape = load("particle_puff");
  ParticleType& line = ps.add_type();  // added, turned along its motion
  line.shape = load("particle_line");
  line.speed_min = 1, line.speed_max = 4, line.direction_max = 360, line.gravity = 0.2;
  line.orientation = O::along_motion;
  line.blend = Blend::additive;
  line.colour = Colour::hex(0xFFFF00);
  line.life_min = line.life_max = 20;
  ParticleType& unseen = ps.add_type();  // alive but fully clear: recorded, not drawn
  unseen.shape = ring.shape;
  unseen.alpha = {0};
  unseen.life_min = unseen.life_max = 20;
  // A type the system did not make, and a copy of one it did: each a batch of its own, after the
  // system's own types.
  ParticleType other = line;
  other.blend = Blend::normal;
  other.orientation = O::fixed, other.orient_min = 30;
  ParticleType stranger;
  stranger.shape = puff.shape;
  stranger.life_min = stranger.life_max = 20;
  ASSERT_GE(ring.shape->texture, 0);
  ASSERT_GE(line.shape->texture, 0);
  ASSERT_GE(puff.shape->texture, 0);

  // Born in turn, so that the types' particles are mixed in the list; the lines are the oldest.
  ps.emit(stranger, 5, 5);
  for (int i = 0; i < 3; ++i) {
    ps.emit(line, 30, 40 + i);
    ps.emit(other, 60, 40 + i);
    ps.emit(ring, 10 + i, 20);
  }
  ps.emit(unseen, 1, 1);
  ps.emit(line, 50, 50);
  ps.step();
  r.begin_frame(colours::black, 0, 0);
  ps.draw(r);
  r.end_frame();
  EXPECT_EQ(r.singles, 0);
  EXPECT_EQ(r.blend(), Blend::normal);
  struct Want {
    const ParticleType* type;
    Blend blend;
    size_t count;
  } const want[] = {{&ring, Blend::normal, 3},
                    {&line, Blend::additive, 4},
                    {&unseen, Blend::normal, 1},
                    {&stranger, Blend::normal, 1},
                    {&other, Blend::normal, 3}};
  // The record lists every particle, the clear one too, type by type; the backend draws a batch a
  // type, the clear one's type aside.
  const std::vector<DrawCall>& record = record_of.last_frame();
  ASSERT_EQ(record.size(), 12u);
  ASSERT_EQ(r.batches.size(), 4u);
  size_t at = 0, batch = 0;
  for (const Want& w : want) {
    SCOPED_TRACE(w.type->shape->name + " " + std::to_string(w.count));
    const bool drawn = w.type != &unseen;
    const BatchRenderer::Drawn* d = drawn ? &r.batches[batch++] : nullptr;
    if (d) {
      EXPECT_EQ(d->texture, w.type->shape->texture);
      EXPECT_EQ(d->blend, w.blend);
      ASSERT_EQ(d->copies.size(), w.count);
    }
    size_t k = 0;
    for (const Particle& p : ps.particles()) {
      if (p.type != w.type) continue;
      const ParticleType& t = *p.type;
      const DrawCall& call = record[at++];
      EXPECT_EQ(call.op, "sprite");
      EXPECT_EQ(call.sprite, t.shape->name);
      EXPECT_DOUBLE_EQ(call.x, p.x);
      EXPECT_DOUBLE_EQ(call.y, p.y);
      EXPECT_DOUBLE_EQ(call.alpha, t.alpha_at(p.age / p.life));
      EXPECT_NEAR(call.args[2], p.angle(), 1e-9);
      if (!d) continue;
      const auto& q = d->copies[k++];
      EXPECT_DOUBLE_EQ(q.x, p.x);
      EXPECT_DOUBLE_EQ(q.y, p.y);
      EXPECT_DOUBLE_EQ(q.xscale, p.size * t.shape_xscale / t.shape->density);
      EXPECT_DOUBLE_EQ(q.yscale, p.size * t.shape_yscale / t.shape->density);
      EXPECT_NEAR(q.cos_a, std::cos(rad(p.angle())), 1e-12);
      EXPECT_NEAR(q.sin_a, std::sin(rad(p.angle())), 1e-12);
      EXPECT_EQ(q.c, p.colour);
      EXPECT_DOUBLE_EQ(q.alpha, t.alpha_at(p.age / p.life));
    }
    if (d) {
      EXPECT_EQ(k, w.count);
    }
  }
  EXPECT_EQ(at, record.size());
  // A frame later the rings' copies carry their new opacity; the batches keep no earlier copies.
  r.batches.clear();
  ps.step();
  r.begin_frame(colours::black, 0, 0);
  ps.draw(r);
  r.end_frame();
  ASSERT_EQ(r.batches.size(), 4u);
  EXPECT_EQ(r.batches[0].copies.size(), 3u);
  EXPECT_DOUBLE_EQ(r.batches[0].copies[0].alpha, 0.8);
  EXPECT_EQ(r.batches[1].copies.size(), 4u);
}

TEST(ParticleSystem, AlphaFollowsTheLifeAndParticlesEndWithIt) {
  Random rnd(5);
  ParticleSystem ps(rnd);
  ParticleType& t = ps.add_type();
  t.alpha = {0.5, 0.5, 0};
  EXPECT_DOUBLE_EQ(t.alpha_at(0.25), 0.5);
  EXPECT_DOUBLE_EQ(t.alpha_at(0.75), 0.25);
  t.alpha = {1, 0};
  EXPECT_DOUBLE_EQ(t.alpha_at(0.25), 0.75);
  t.life_min = t.life_max = 8;
  ps.emit(t, 0, 0);
  for (int i = 0; i < 7; ++i) ps.step();
  EXPECT_EQ(ps.count(), 1);
  ps.step();
  EXPECT_EQ(ps.count(), 0);
}

TEST(ParticleSystem, BurstsFillTheEllipseAndDrawEachParticleFromItsRanges) {
  Random rnd(7);
  ParticleSystem ps(rnd);
  ParticleType& t = ps.add_type();
  t.size_min = 1, t.size_max = 3;
  t.speed_max = 2, t.direction_max = 360;
  t.life_min = 10, t.life_max = 20;
  t.orientation = ParticleType::Orientation::along_motion;
  t.colour = Colour::hex(0x404040), t.colour_other = Colour::hex(0xC0C0C0), t.colour_mix = true;
  ParticleEmitter& e = ps.add_emitter();
  e.region_ellipse(80, 90, 120, 110);  // 20 across, 10 high, around (100, 100)
  e.burst(t, 500);
  ASSERT_EQ(ps.count(), 500);
  int left_half = 0;
  for (const Particle& p : ps.particles()) {
    const double nx = (p.x - 100) / 20, ny = (p.y - 100) / 10;
    EXPECT_LE(nx * nx + ny * ny, 1 + 1e-9);
    left_half += p.x < 100;
    EXPECT_GE(p.size, 1);
    EXPECT_LT(p.size, 3);
    EXPECT_GE(p.life, 10);
    EXPECT_LT(p.life, 20);
    EXPECT_EQ(p.angle(), p.direction());
    EXPECT_NEAR(p.ux * p.ux + p.uy * p.uy, 1, 1e-12);
    EXPECT_NEAR(std::hypot(p.vx, p.vy), p.speed, 1e-12);
    EXPECT_EQ(p.colour.r, p.colour.g);
    EXPECT_GE(p.colour.r, 0x40);
    EXPECT_LE(p.colour.r, 0xC0);
  }
  EXPECT_GT(left_half, 200);
  EXPECT_LT(left_half, 300);
}

using Bursts = test::SmallGameFixture;

TEST_F(Bursts, SparkAndExplodeBurstTheirParticlesAtTheirPlace) {
  to_menu();
  ASSERT_NE(game().particles(), nullptr);
  const double s = game().scale();
  struct Case {
    std::function<void()> burst;
    double reach;  // x scale, of the region around (100, 200)
    std::map<std::string, int> shapes;
  } cases[] = {
      {[&] { spark(game(), 100, 200); }, 10, {{"particle_line", 30}, {"particle_smoke", 10}}},
      {[&] { explode(game(), 100, 200); },
       20,
       {{"particle_puff", 40}, {"particle_flare", 40}, {"particle_smoke", 40}, {"particle_ring", 1}}},
  };
  for (const Case& c : cases) {
    frames(90);  // earlier particles have lived out their lives
    ASSERT_EQ(game().particles()->count(), 0);
    c.burst();
    // Born inside the region.
    for (const Particle& p : game().particles()->particles()) {
      EXPECT_LE(std::hypot(p.x - 100, p.y - 200), c.reach * s + 1e-9);
    }
    frames(1);
    std::map<std::string, int> drawn;
    for (const DrawCall& d : sim->draw_record().last_frame())
      if (d.op == "sprite" && d.sprite.rfind("particle_", 0) == 0) {
        ++drawn[d.sprite];
        // A spark's line is drawn at its size (1 to 3 x scale) times 0.1.
        if (d.sprite == "particle_line") {
          EXPECT_GE(d.args[0], 1 * s * 0.1 - 1e-9);
          EXPECT_LE(d.args[0], 3 * s * 0.1 + 1e-9);
        }
      }
    EXPECT_EQ(drawn, c.shapes);
  }
  EXPECT_EQ(game().renderer().blend(), Blend::normal);
}

// The particles go on in two half-resolution layers a frame, each laid on once: first the light the
// sparks and fire add, then the smoke and rings blended over it, as the smoke was drawn after the fire.
TEST_F(Bursts, GoOnInTwoLayersAFrameTheLightAddedFirst) {
  to_menu();
  spark(game(), 100, 200);
  explode(game(), 200, 300);
  for (int frame = 0; frame < 3; ++frame) {
    frames(1);
    std::vector<std::string> order;  // "added", "normal" for particles, "laid added", "laid" for layers
    for (const DrawCall& d : sim->draw_record().last_frame()) {
      if (d.op == "layer") order.push_back(d.args.at(0) == 1 ? "laid added" : "laid");
      if (d.op != "sprite" || d.sprite.rfind("particle_", 0) != 0) continue;
      const std::string kind =
          d.sprite == "particle_smoke" || d.sprite == "particle_ring" ? "normal" : "added";
      if (order.empty() || order.back() != kind) order.push_back(kind);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"added", "laid added", "normal", "laid"})) << frame;
  }
}

TEST(BurstSizes, EveryParticleCoversTheSameShareOfATileAtEveryWidth) {
  // The same seed bursts the same particles; drawn against a bomb's radius (25 x scale) their sizes
  // must agree at every width, as the board itself does.
  auto sizes = [](int width) {
    Simulator sim(test::small_world_options(test::few_words(), width, width * 16 / 9, 3));
    sim.handle("until menu 200");
    Game& gm = sim.game();
    const double tile = 25 * gm.scale();
    spark(gm, 100, 200);
    explode(gm, 300, 200);
    sim.run_frames(2);
    std::map<std::string, std::vector<double>> out;
    for (const DrawCall& d : sim.draw_record().last_frame())
      if (d.op == "sprite" && d.sprite.rfind("particle_", 0) == 0) {
        const Sprite* sp = gm.image(d.sprite, lazy_layout(d.sprite));
        out[d.sprite].push_back(d.args[0] * sp->width / tile);
      }
    return out;
  };
  const auto narrow = sizes(360);
  ASSERT_EQ(narrow.size(), 5u);
  // A puff of the smoke that follows every used tile stays within a few tiles across.
  for (double share : narrow.at("particle_smoke")) EXPECT_LT(share, 8);
  for (int width : {1080, 1440}) {
    SCOPED_TRACE(width);
    const auto wide = sizes(width);
    ASSERT_EQ(wide.size(), narrow.size());
    for (const auto& [shape, shares] : narrow) {
      SCOPED_TRACE(shape);
      ASSERT_EQ(wide.at(shape).size(), shares.size());
      for (size_t i = 0; i < shares.size(); ++i) EXPECT_NEAR(wide.at(shape)[i], shares[i], 1e-6 * shares[i]);
    }
  }
}

}  // namespace
}  // namespace qm
