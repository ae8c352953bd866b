// The particle system on its own, and the game's two bursts as they are drawn.
#include "effects/particles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "core/assets.h"
#include "platform/particles.h"
#include "support/game_fixture.h"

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
    EXPECT_EQ(p.angle, p.direction);
    EXPECT_EQ(p.colour.r, p.colour.g);
    EXPECT_GE(p.colour.r, 0x40);
    EXPECT_LE(p.colour.r, 0xC0);
  }
  EXPECT_GT(left_half, 200);
  EXPECT_LT(left_half, 300);
}

using Bursts = test::GameFixture;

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
    for (const DrawCall& d : game().renderer().last_frame())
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

TEST(BurstSizes, EveryParticleCoversTheSameShareOfATileAtEveryWidth) {
  // The same seed bursts the same particles; drawn against a bomb's radius (25 x scale) their sizes
  // must agree at every width, as the board itself does.
  auto sizes = [](int width) {
    Simulator sim(test::sim_options(width, width * 16 / 9, 3));
    sim.handle("until menu 200");
    Game& gm = sim.game();
    const double tile = 25 * gm.scale();
    spark(gm, 100, 200);
    explode(gm, 300, 200);
    sim.run_frames(2);
    std::map<std::string, std::vector<double>> out;
    for (const DrawCall& d : gm.renderer().last_frame())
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
