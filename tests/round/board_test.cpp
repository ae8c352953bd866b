// The board's physics: walls, tiles' bodies, settling, the explosion's throw and exact replays.
#include <cmath>

#include "round/blast.h"
#include "support/round_fixture.h"

namespace qm {
namespace {

using Board = test::RoundFixture;

TEST_F(Board, WallsStandInTheirCellsWithTwoBlocksInTheCorner) {
  start("normal");
  auto walls = game().all<objSolid>();
  ASSERT_EQ(walls.size(), 44u);
  auto blocks_in = [&](int c, int r) {
    int n = 0;
    for (objSolid* w : walls)
      if (std::abs(w->x - level()->cell_x(c)) < 0.5 && std::abs(w->y - level()->cell_y(r)) < 0.5) ++n;
    return n;
  };
  EXPECT_EQ(blocks_in(9, 11), 2);
  EXPECT_EQ(blocks_in(-1, 11), 1);
  EXPECT_EQ(blocks_in(-1, -5), 1);
  EXPECT_EQ(blocks_in(4, -1), 0);  // no wall on top
}

TEST_F(Board, EachKindHasOneBodyOfItsOwnSizeAndARestoredRadiusSticks) {
  start("normal");
  quiet_board();
  const double s = game().scale();
  struct Case {
    int code;
    double radius;
  } cases[] = {{3, 25 * s}, {4, 27 * s}, {5, 22 * s}};
  for (const auto& c : cases) {
    objLetter* t = create_tile(game(), *tile_kind_from_code(c.code), level()->cell_x(4), level()->cell_y(2));
    EXPECT_EQ(game().physics()->shape_count(t->body), 1) << c.code;
    EXPECT_DOUBLE_EQ(t->radius, c.radius) << c.code;
  }
  objLetter* plain = create_tile(game(), TileKind::letter, level()->cell_x(2), level()->cell_y(2));
  EXPECT_GE(plain->radius, 22 * s);
  EXPECT_LE(plain->radius, 28 * s);
  objLetter* restored = create_tile(game(), TileKind::letter, level()->cell_x(6), level()->cell_y(2), 24 * s);
  EXPECT_DOUBLE_EQ(restored->radius, 24 * s);
  EXPECT_DOUBLE_EQ(restored->draw_scale, 24 * s / 124);
  // The hit area is well inside the outline: 104/124 of the radius.
  EXPECT_TRUE(restored->hit_test(restored->x + 0.8 * restored->radius, restored->y));
  EXPECT_FALSE(restored->hit_test(restored->x + 0.9 * restored->radius, restored->y));
}

TEST_F(Board, AFullBoardSettlesAndSleepsInsideTheWalls) {
  start("timed");
  frames(5 + 7 * 10 + 2);
  quiet_board();
  // Forty tiles packed into the board, overlapping a little: they must push apart and come to rest.
  for (int i = 0; i < 40; ++i) {
    double x = level()->board_x + (30 + (i % 5) * 57 + (i / 5 % 2) * 8) * game().scale();
    double y = level()->board_y + (24 + (i / 5) * 44) * game().scale();
    create_tile(game(), TileKind::letter, x, y)->letter = 'A';
  }
  frames(seconds(8));
  EXPECT_EQ(tile_count(game()), 40);
  for (objLetter* t : game().all<objLetter>()) {
    EXPECT_GT(t->x, level()->board_x);
    EXPECT_LT(t->x, level()->board_x + level()->board_width);
    EXPECT_LT(t->y, level()->board_y + level()->board_height);
  }
  EXPECT_LT(game().physics()->awake_count(), 5);
}

TEST_F(Board, AnExplosionVisiblyThrowsTheTilesAroundIt) {
  start("normal");
  quiet_board();
  const double s = game().scale();
  objLetter* left = floor_tile(2, 'L', 60);
  objLetter* right = floor_tile(2, 'R', 230);
  frames(30);
  double lx = left->x, rx = right->x, ly = left->y;
  // 85 scaled pixels from each: pushed, not destroyed.
  game().create<objExplosion>(level()->board_x + 145 * s, left->y);
  frames(10);
  ASSERT_TRUE(left->alive());
  ASSERT_TRUE(right->alive());
  EXPECT_LT(left->x, lx - 15 * s);
  EXPECT_GT(right->x, rx + 15 * s);
  EXPECT_LT(left->y, ly);  // lifted too: the force acts at the blast, below their centres
}

TEST_F(Board, ASeededRoundReplaysExactly) {
  auto play = [](uint64_t seed) {
    Simulator s(test::sim_options(360, 640, seed));
    s.handle("until menu");
    s.handle("start normal");
    s.handle("until play 100");
    s.handle("autoplay 600");
    return std::tuple(s.game().physics()->digest(), s.game().g.log, s.game().g.score);
  };
  EXPECT_EQ(play(17), play(17));
  EXPECT_NE(std::get<0>(play(17)), std::get<0>(play(18)));
}

}  // namespace
}  // namespace qm
