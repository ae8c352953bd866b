// Explosions and lightning strikes on a board of known tiles.
#include "round/blast.h"

#include <cmath>

#include "core/helpers.h"
#include "effects/feedback.h"
#include "platform/headless/fakes.h"
#include "platform/physics.h"
#include "runtime/handle.h"
#include "services/identifiers.h"
#include "support/round_fixture.h"
#include "support/small_world.h"

namespace qm {
namespace {

// On the small world: no word is spelled.
class Blast : public test::SmallWorld<test::RoundFixture> {
 protected:
  void SetUp() override {
    SmallWorld::SetUp();
    start("normal");
    quiet_board();
    services().is_available = true;
    // Tiles float where they are put, so a push is the only thing that moves them.
    game().physics()->set_gravity(0, 0);
    // A tile far from everything keeps the board from being cleared (which pays a bonus).
    ballast = tile(2, 'Z', 0, 10);
  }
  double s() { return game().scale(); }
  FakeGameServices& services() { return dynamic_cast<FakeGameServices&>(game().platform().services); }
  int granted(const std::string& achievement) {
    int n = 0;
    for (const auto& a : services().achievements) n += a.first == service_id(achievement);
    return n;
  }
  objLetter* at(int kind_code, double x, double y) {
    objLetter* t = create_tile(game(), *tile_kind_from_code(kind_code), x, y);
    t->letter = 'A';
    return t;
  }
  // Where the "+3" texts went up, in order.
  std::vector<std::pair<double, double>> scored() {
    std::vector<std::pair<double, double>> out;
    for (objText* t : game().all<objText>())
      if (t->text == "+3") out.emplace_back(t->x, t->y);
    return out;
  }
  // A spot in the middle of the board, far from the ballast.
  double cx() { return level()->cell_x(6); }
  double cy() { return level()->cell_y(3); }

  objLetter* ballast = nullptr;
};

TEST_F(Blast, AnExplosionDestroysCloseUnselectedTilesAndPushesTheRest) {
  struct Case {
    double distance;  // x scale, from the explosion to the tile's centre
    double angle;     // degrees, the direction from the explosion to the tile
    bool selected, destroyed, pushed;
  } cases[] = {
      {30, 0, false, true, false}, {59.9, 90, false, true, false}, {60, 180, false, false, true},
      {30, 45, true, false, true}, {149, 270, false, false, true}, {150, 30, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    objLetter* t = tile(2, 'A', 6, 3);
    if (c.selected) select({t});
    // Placed from the tile's own position, so that the distance is exact.
    const double a = c.angle * 3.14159265358979323846 / 180;
    const double ex = t->x - std::cos(a) * c.distance * s(), ey = t->y + std::sin(a) * c.distance * s();
    const double tx = t->x, ty = t->y;
    const double pending = level()->add_score;
    Handle<objLetter> h(t);
    game().create<objExplosion>(ex, ey);
    EXPECT_EQ(!h, c.destroyed);
    EXPECT_EQ(level()->add_score - pending, c.destroyed ? 3 : 0);
    frames(1);
    if (h) {
      const double mx = t->x - tx, my = t->y - ty, moved = std::hypot(mx, my);
      EXPECT_EQ(moved > 1e-3, c.pushed) << mx << "," << my;
      // Straight away from the explosion.
      if (c.pushed) {
        EXPECT_GT((mx * std::cos(a) - my * std::sin(a)) / moved, 0.999);
      }
      if (c.selected) {
        EXPECT_EQ(picker()->list.size(), 1u);
      }
      game().destroy(t);
    }
    picker()->list.clear();
    frames(6);  // the explosion is over
    ASSERT_FALSE(game().exists<objExplosion>());
  }
}

TEST_F(Blast, ChainsAreWorkedOutDepthFirstAndEachTileScoresOnce) {
  for (State state : {State::playing, State::over}) {
    SCOPED_TRACE(code(state));
    game().set_state(state);
    services().achievements.clear();
    const double s3 = s(), x = cx(), y = cy();
    // A sets off B; C lies in both blasts; D only in A's; B is made before C and D.
    objLetter* a = at(3, x, y);
    objLetter* b = at(3, x + 50 * s3, y);
    objLetter* c = at(2, x + 25 * s3, y + 40 * s3);
    objLetter* d = at(2, x - 50 * s3, y);
    const double pending = level()->add_score;
    std::vector<Handle<objLetter>> all = {a, b, c, d};
    game().destroy(a);
    for (auto& h : all) EXPECT_FALSE(h);
    EXPECT_EQ(game().count<objExplosion>(), 2);
    if (state == State::playing) {
      EXPECT_EQ(level()->add_score - pending, 9);
      // C is scored inside B's explosion, before A's goes on to B's score and then D.
      EXPECT_EQ(scored(), (std::vector<std::pair<double, double>>{
                              {x + 25 * s3, y + 40 * s3}, {x + 50 * s3, y}, {x - 50 * s3, y}}));
    } else {
      EXPECT_EQ(level()->add_score, pending);
      EXPECT_TRUE(scored().empty());
    }
    EXPECT_EQ(granted("ach_chain_explosions"), 0);  // two are not a chain
    // Four at once earn the achievement, once the fourth is made (never after the round).
    std::vector<objLetter*> bombs;
    for (int i = 0; i < 4; ++i) bombs.push_back(at(3, x - 120 * s3 + i * 50 * s3, y + 100 * s3));
    game().destroy(bombs[0]);
    EXPECT_EQ(game().count<objExplosion>(), 6);
    EXPECT_EQ(granted("ach_chain_explosions"), state == State::playing ? 3 : 0);  // the 4th, 5th and 6th
    frames(6);
    for (objText* t : game().all<objText>()) game().destroy(t);
  }
}

TEST_F(Blast, LightningTakesTilesCloserThanTheirRadiusPlusFourPixels) {
  struct Case {
    double offset;  // pixels beyond the tile's radius, horizontally; vertical position plays no part
    int row;
    bool selected, destroyed;
  } cases[] = {{-1000, 2, false, true}, {3.9, 8, false, true}, {4, 5, false, false}, {-1000, 9, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    objLetter* t = tile(2, 'A', 4, c.row);
    if (c.selected) select({t});
    const double dx = c.offset < -999 ? 0 : t->radius + c.offset;
    const double pending = level()->add_score;
    Handle<objLetter> h(t);
    objLightning* l = game().create<objLightning>(t->x - dx, 10);
    EXPECT_EQ(l->y, level()->board_y);
    EXPECT_EQ(!h, c.destroyed);
    EXPECT_EQ(level()->add_score - pending, c.destroyed ? 3 : 0);
    if (c.selected) {
      EXPECT_TRUE(picker()->list.empty());  // left through its destruction hook
    }
    if (h) game().destroy(t);
    frames(40);
    ASSERT_FALSE(game().exists<objLightning>());
  }
}

TEST_F(Blast, ALightningGemInTheColumnStrikesAgainAtItsOwnColumn) {
  const double x = cx();
  objLetter* gem = at(5, x + 20 * s(), level()->cell_y(3));
  objLetter* near = at(2, x + 40 * s(), level()->cell_y(7));  // out of the first column, in the gem's
  const double gem_x = gem->x;
  Handle<objLetter> hn(near);
  const double pending = level()->add_score;
  game().create<objLightning>(x, 0);
  EXPECT_FALSE(hn);
  std::vector<objLightning*> strikes = game().all<objLightning>();
  ASSERT_EQ(strikes.size(), 2u);
  EXPECT_EQ(strikes[1]->x, gem_x);
  EXPECT_EQ(level()->add_score - pending, 6);
  EXPECT_EQ(granted("ach_lightning_storm"), 0);
  for (int i = 0; i < 2; ++i) game().create<objLightning>(x - 100 * s(), 0);
  EXPECT_EQ(granted("ach_lightning_storm"), 1);
}

TEST_F(Blast, TheStrikeFadesItsBeamInTwentyFramesAndEndsAfterThirty) {
  Handle<objLightning> h(game().create<objLightning>(cx(), 0));
  // 11 rows of 32: points every 30 from the top, and one on the bottom.
  ASSERT_EQ(h->size, 12);
  EXPECT_NEAR(h->yy[11] - h->yy[0], 330 * s(), 1e-9);
  EXPECT_EQ(h->yy[12], level()->board_y + level()->board_height);
  int beam_frames = 0, frames_seen = 0;
  while (h && frames_seen < 100) {
    frames(1);
    ++frames_seen;
    for (const DrawCall& d : sim->draw_record().last_frame())
      if (d.op == "line" && d.args[0] == cx() && d.args[2] == cx() && d.args[1] == level()->board_y &&
          d.args[3] == level()->board_y + level()->board_height)
        ++beam_frames;
    if (h && h->alpha > 0.5) {
      // The bolt's ends stay on the column while the points between flicker about.
      EXPECT_EQ(h->xt[0], cx());
      EXPECT_EQ(h->xt[12], cx());
    }
  }
  EXPECT_EQ(beam_frames, 20);
  EXPECT_EQ(frames_seen, 31);
}

}  // namespace
}  // namespace qm
