// The mode rules, played through whole stretches of rounds.
#include "effects/feedback.h"
#include "support/round_fixture.h"
#include "support/small_world.h"

namespace qm {
namespace {

// On the small world: no word is spelled.
using ModeRules = test::SmallWorld<test::RoundFixture>;

TEST_F(ModeRules, NormalModeFillsUpRowByRowAndEndsPastFortyTiles) {
  start("normal");
  // Four opening rows a third of a second apart.
  frames(5 + 3 * 10 + 2);
  EXPECT_EQ(tile_count(game()), 20);
  EXPECT_EQ(rules()->starting_rows, 0);
  std::vector<int> counts;
  for (int row = 0; row < 4; ++row) {
    // The timer holds the frames left until the next row, so it is read afresh on each pass:
    // running exactly that many brings one row down.
    frames(rules()->timer(objMode::row_timer));
    counts.push_back(tile_count(game()));
  }
  // No tile leaves the board while nobody plays, so each row adds five.
  EXPECT_EQ(counts, (std::vector<int>{25, 30, 35, 40}));
  EXPECT_EQ(level()->alarming, 1);
  EXPECT_EQ(game().state(), State::playing);
  // Forty tiles only sound the alarm; the fifth row would make 45, and that ends the round.
  frames(rules()->timer(objMode::row_timer));
  EXPECT_EQ(game().state(), State::over);
  EXPECT_EQ(tile_count(game()), 0);  // the round's end clears the board
  EXPECT_EQ(rules()->level_speed, 0);
  EXPECT_TRUE(run("until gameover 100"));
}

TEST_F(ModeRules, TimedModeRunsTwoMinutesWithAlarmAndRedClock) {
  start("timed");
  frames(5 + 7 * 10 + 2);
  EXPECT_EQ(tile_count(game()), 40);  // eight rows, and forty is no overflow
  EXPECT_EQ(game().state(), State::playing);
  // Run the clock down to ten seconds left.
  while (level()->seconds > 10) frames(1);
  EXPECT_EQ(level()->alarming, 1);
  while (level()->seconds > 5) frames(1);
  EXPECT_EQ(level()->time_colour, mix(colours::white, colours::red, 0.5));
  while (level()->seconds > 0) frames(1);
  EXPECT_EQ(level()->time, "00:00:00");
  // The clock showing zero does not end the round by itself: play goes on until one more second
  // has passed.
  EXPECT_EQ(game().state(), State::playing);
  frames(seconds(1));
  EXPECT_EQ(game().state(), State::over);
  EXPECT_EQ(game().g.time, 120);
}

TEST_F(ModeRules, TimedRefillTopsUpOneTileEveryHalfSecond) {
  start("timed");
  frames(5 + 7 * 10 + 2);
  quiet_board();
  // The refill is made due on the very next frame, so the half second measured after it starts at
  // a known moment and shows that the timer sets itself again.
  rules()->set_timer(objMode::refill_timer, 1);
  frames(1);
  EXPECT_EQ(tile_count(game()), 1);
  frames(seconds(0.5));
  EXPECT_EQ(tile_count(game()), 2);
}

TEST_F(ModeRules, MultiplierGemsComeEveryFifteenthTileAndPuzzleHasNoOtherSpecials) {
  for (const char* mode : {"normal", "puzzle"}) {
    SCOPED_TRACE(mode);
    // Each mode gets its own simulator, so no gem count or tiles carry over from the mode before.
    sim = std::make_unique<Simulator>(test::small_world_options(words(), 360, 640, 11));
    start(mode);
    quiet_board();
    // The tiles still to come until the first gem, read before any row drops because dropping
    // moves the count. With 12 left, tiles 12, 27, 42 and 57 of the sixty are gems.
    int first_gem = rules()->gem_max - rules()->gem;
    std::vector<int> kinds;
    for (int row = 0; row < 12; ++row) {
      rules()->drop_row();
      std::vector<objLetter*> all = game().all<objLetter>();
      // A row adds its five tiles at the end of the list, so the last five are the ones just
      // dropped.
      for (size_t i = all.size() - 5; i < all.size(); ++i) kinds.push_back(all[i]->kind_code());
      quiet_board();
    }
    EXPECT_GE(first_gem, 10);
    EXPECT_LE(first_gem, 15);
    for (size_t i = 0; i < kinds.size(); ++i) {
      bool gem_turn = static_cast<int>(i + 1) >= first_gem && (static_cast<int>(i + 1) - first_gem) % 15 == 0;
      EXPECT_EQ(kinds[i] == 4, gem_turn) << "tile " << i + 1;
      if (std::string(mode) == "puzzle") {
        EXPECT_TRUE(kinds[i] == 2 || kinds[i] == 4);
      }
    }
  }
}

TEST_F(ModeRules, EveryFortiethLetterRaisesTheLevelAndShortensNormalRows) {
  start("normal");
  quiet_board();
  const double before = rules()->level_speed;
  // Each destroyed tile counts as one used letter, and the fortieth brings the level to 2.
  for (int i = 0; i < 40; ++i) game().destroy(floor_tile(2, 'A', 144));
  EXPECT_EQ(level()->level, 2);
  EXPECT_EQ(level()->letters_used, 40);
  EXPECT_EQ(rules()->level_speed, before - World::kFrameRate / 2);
  // The level's message may be active or already suspended, so both are counted.
  EXPECT_GE(game().count<objMessage>() + static_cast<int>(game().all_suspended<objMessage>().size()), 1);
}

TEST_F(ModeRules, ClearingTheBoardPaysABonusAndPuzzleRestartsItsLongTimer) {
  for (const char* mode : {"normal", "puzzle"}) {
    SCOPED_TRACE(mode);
    sim = std::make_unique<Simulator>(options());
    start(mode);
    quiet_board();
    objLetter* last = floor_tile(2, 'Q', 144);
    frames(1);
    game().destroy(last);
    // Read before another frame runs, while the bonus is still pending and none of it has been
    // counted into the score.
    EXPECT_EQ(level()->add_score, 100);
    bool puzzle = std::string(mode) == "puzzle";
    EXPECT_EQ(rules()->timer(objMode::row_timer), puzzle ? seconds(90) : seconds(1));
  }
}

TEST_F(ModeRules, PendingPointsAreCountedInAfterASecondAtTheRightPace) {
  start("normal");
  quiet_board();
  // The pace depends on what is pending: 1500 gives up 110 in a frame, 1000 gives 10, 100 gives 1,
  // and a last single point goes whole, leaving zero.
  struct Case {
    double pending, left_after_one_frame;
  } cases[] = {{1500, 1390}, {1000, 990}, {100, 99}, {1, 0}};
  for (const auto& c : cases) {
    level()->add_score = c.pending;
    // One frame left of the wait, so the next frame already counts points in.
    level()->increase_score = 1;
    double score = game().g.score;
    frames(1);
    EXPECT_EQ(level()->add_score, c.left_after_one_frame) << c.pending;
    // What leaves the pending points must reach the score in the same frame, with nothing lost or
    // added.
    EXPECT_EQ(game().g.score - score, c.pending - c.left_after_one_frame);
  }
}

TEST(RandomLetter, WalksTheWeightTableAndAlwaysGivesALetter) {
  EXPECT_EQ(letter_for_draw(0), 'A');
  EXPECT_EQ(letter_for_draw(7.166), 'A');
  // A draw equal to a letter's upper bound belongs to the next letter: 7.166 is still A, 7.167 is
  // B.
  EXPECT_EQ(letter_for_draw(7.167), 'B');
  EXPECT_EQ(letter_for_draw(99.998), 'Z');
  EXPECT_EQ(letter_for_draw(99.9995), 'E');  // past the table's 99.999
}

TEST(FormatTime, PadsEachFieldAndHasNoHourLimit) {
  EXPECT_EQ(format_time(0), "00:00:00");
  EXPECT_EQ(format_time(59), "00:00:59");
  // 3725 is 3600 + 2 * 60 + 5, one digit in each field, so all three need padding.
  EXPECT_EQ(format_time(3725), "01:02:05");
  // A hundred hours widens the field to three digits; it neither wraps nor is cut to two.
  EXPECT_EQ(format_time(360000), "100:00:00");
}

}  // namespace
}  // namespace qm
