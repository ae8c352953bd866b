// Every screen size the simulator accepts plays a round: wide screens get a 9 : 16 logical screen in the
// middle, and the board fits it whatever the size.
#include <gtest/gtest.h>

#include <string>

#include "platform/screen.h"
#include "round/level.h"
#include "round/tile.h"
#include "screens/word_list.h"
#include "support/game_fixture.h"

namespace qm {
namespace {

TEST(LogicalScreen, WideScreensGetNineBySixteenOfTheirHeightCentred) {
  struct Case {
    int w, h;
    int width, offset;
  } cases[] = {
      {360, 640, 360, 0},   {1080, 1920, 1080, 0},    {1200, 1600, 900, 150},
      {600, 600, 337, 131}, {640, 360, 202, 219},     {32, 32, 18, 7},
      {32, 8192, 32, 0},    {8192, 8192, 4608, 1792}, {8192, 32, 18, 4087},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const LogicalScreen s = logical_screen(c.w, c.h);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.h);
    EXPECT_EQ(s.offset_x, c.offset);
  }
}

TEST(ScreenSizes, ARoundIsPlayedToItsEndAtEverySize) {
  for (auto [w, h] : {std::pair{32, 32},
                      {32, 8192},
                      {8192, 32},
                      {600, 600},
                      {640, 360},
                      {1200, 1600},
                      {8192, 8192},
                      {1366, 768}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Simulator sim(test::sim_options(w, h, 2));
    sim.handle("until menu 400");
    Game& gm = sim.game();
    const LogicalScreen screen = logical_screen(w, h);
    EXPECT_EQ(gm.W(), screen.width);
    EXPECT_EQ(gm.H(), screen.height);
    gm.g.settings.modeMessage = 0;
    sim.handle("start normal");
    ASSERT_NE(sim.handle("until play 400").find("\"ok\":true"), std::string::npos);
    // Tiles fall into a board that lies wholly on the screen, below the HUD.
    const objLevel* lv = gm.first<objLevel>();
    EXPECT_GE(lv->board_y - 5 * lv->chunk_size, 0);
    EXPECT_LE(lv->board_x + lv->board_width, gm.W() + 1e-9);
    sim.run_frames(90);
    EXPECT_GT(tile_count(gm), 10);
    for (objLetter* t : gm.all<objLetter>()) {
      EXPECT_GE(t->y, lv->board_y - 5 * lv->chunk_size);
      EXPECT_LE(t->y, lv->board_y + lv->board_height);
    }
    // A word played, then the board left to fill up: the round ends by itself.
    sim.handle("autoplay 60");
    EXPECT_NE(sim.handle("until gameover 4000").find("\"ok\":true"), std::string::npos);
    // The round's words open in a list whose entries stand between its bands, with its Back on screen.
    sim.run_frames(40);
    gm.create<objWordList>(0, 0);
    sim.run_frames(5);
    const objWordList* list = gm.first<objWordList>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->entries.size(), gm.g.log.size());
    for (const objWordList::Entry& e : list->entries) {
      EXPECT_GE(e.top, 72 * gm.scale());
      EXPECT_LT(e.top, gm.H() - 100 * gm.scale());
    }
    const objWordListBack* back = gm.first<objWordListBack>();
    ASSERT_TRUE(back);
    EXPECT_GT(back->y, 0);
    EXPECT_LT(back->y, gm.H());
  }
}

}  // namespace
}  // namespace qm
