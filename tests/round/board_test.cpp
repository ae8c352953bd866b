// The board's physics: walls, tiles' bodies, settling, the explosion's throw and exact replays.
#include <cmath>

#include "platform/physics.h"
#include "round/blast.h"
#include "support/answers.h"
#include "support/round_fixture.h"
#include "support/small_world.h"

namespace qm {
namespace {

// On the small world; the replays across seeds and widths play the real game on simulators of their own.
using Board = test::SmallWorld<test::RoundFixture>;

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

TEST_F(Board, ATileLeavesOnlyWhenItsHitShapeIsWhollyOffTheScreen) {
  start("normal");
  quiet_board();
  const double W = game().W(), H = game().H();
  struct Case {
    const char* what;
    int kind;
    double angle;
    double x, y;      // centre, in shares of the tile's radius from the screen corner it is near
    bool corner_far;  // near the bottom-right corner rather than the top-left one
    bool stays;
  } cases[] = {
      {"circle past the top-left corner", 2, 0, -0.8, -0.8, false, false},
      {"circle past the bottom-right corner", 3, 0, 0.8, 0.8, true, false},
      {"circle just reaching into the corner", 2, 0, -0.5, -0.5, false, true},
      {"circle beside the left edge, half in", 4, 0, -0.5, 3, false, true},
      {"turned square past the corner", 5, 45, -0.75, -0.75, false, false},
      {"turned square reaching into the corner", 5, 45, -0.5, -0.5, false, true},
      {"square past the corner, unturned", 5, 0, -0.9, -0.9, false, false},
      {"square reaching into the corner, unturned", 5, 0, -0.8, -0.8, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    objLetter* t = create_tile(game(), *tile_kind_from_code(c.kind), W / 2, H / 2);
    // Held where the case puts it: no body to move it.
    game().physics()->remove(t->body);
    t->body = -1;
    const double r = t->radius;
    t->x = (c.corner_far ? W : 0) + c.x * r + game().camera_x;
    t->y = (c.corner_far ? H : 0) + c.y * r + game().camera_y;
    t->image_angle = c.angle;
    Handle<objLetter> h(t);
    frames(1);
    EXPECT_EQ(static_cast<bool>(h), c.stays);
    if (h) game().destroy(t);
    frames(1);
  }
}

// Plays a seeded Timed round at one screen width, with the same taps in board terms, and returns every
// tile as kind, letter and centre in board cells.
struct CellTile {
  int kind;
  int letter;
  double c, r;
};
std::vector<CellTile> board_in_cells(int width, uint64_t seed, const std::string& word) {
  Simulator s(test::sim_options(width, width * 16 / 9, seed));
  s.handle("until menu");
  s.game().g.settings.modeMessage = 0;
  s.handle("start timed");
  s.handle("until play 100");
  s.handle("frames 240");
  if (!word.empty()) {
    s.handle("spell " + word);
    s.handle("submit");
  }
  s.handle("frames 120");
  std::vector<CellTile> out;
  const objLevel* lv = s.game().first<objLevel>();
  for (objLetter* t : s.game().all<objLetter>())
    out.push_back({t->kind_code(), t->letter, (t->x - lv->board_x) / lv->chunk_size,
                   (t->y - lv->board_y) / lv->chunk_size});
  return out;
}

TEST_F(Board, TheSameSeedAndTapsGiveTheSameBoardAtEveryWidth) {
  // A full Timed board with bombs and gems in it, and a word taken out of it on the way.
  const uint64_t seed = 7;
  std::string word;
  {
    Simulator s(test::sim_options(360, 640, seed));
    s.handle("until menu");
    s.game().g.settings.modeMessage = 0;
    s.handle("start timed");
    s.handle("until play 100");
    s.handle("frames 240");
    word = test::Answer::parse(s.handle("best"))["word"].get<std::string>();
    int specials = 0;
    for (objLetter* t : s.game().all<objLetter>()) specials += t->kind_code() != 2;
    ASSERT_GT(specials, 0);
  }
  ASSERT_GE(word.size(), 3u);
  const auto narrow = board_in_cells(360, seed, word);
  ASSERT_GT(narrow.size(), 20u);
  for (int width : {1080, 1440}) {
    SCOPED_TRACE(width);
    const auto wide = board_in_cells(width, seed, word);
    ASSERT_EQ(wide.size(), narrow.size());
    for (size_t i = 0; i < wide.size(); ++i) {
      EXPECT_EQ(wide[i].kind, narrow[i].kind);
      EXPECT_EQ(wide[i].letter, narrow[i].letter);
      EXPECT_NEAR(wide[i].c, narrow[i].c, 1e-3) << "tile " << i;
      EXPECT_NEAR(wide[i].r, narrow[i].r, 1e-3) << "tile " << i;
    }
  }
}

}  // namespace
}  // namespace qm
