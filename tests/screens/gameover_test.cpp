// The game-over screen: what a finished round records, shows and leads to.
#include <algorithm>
#include <map>

#include "core/meanings.h"
#include "effects/feedback.h"
#include "services/identifiers.h"
#include "support/gameover_fixture.h"
#include "support/small_world.h"
#include "ui/widgets.h"

namespace qm {
namespace {

// On the small world: the rounds are ended with results of the test's own, and the meanings still come
// from the shipped meanings file.
using GameOver = test::SmallWorld<test::GameOverFixture>;
using test::RoundResult;

// Finds a row by its name, or gives null when the screen has none. The pointer goes into the
// screen's own list, so look the row up again after running frames instead of keeping it.
const objStatsItem* row(const objGameover* go, const std::string& name) {
  for (const objStatsItem& r : go->stats_list)
    if (r.name == name) return &r;
  return nullptr;
}

// One star per full 1000 points, capped at three: 2999 gives 2 and 90000 still gives 3. The Timed
// rows at 500 and 1500 tell this scale from one of 500 points a star, which would give 1 and 3
// there instead of 0 and 1.
TEST(Stars, ShownAndRecordedStarsUseOneScaleInEveryMode) {
  struct Case {
    Mode mode;
    double score;
    int recorded, shown;
  } cases[] = {
      {Mode::normal, 0, 0, 0},    {Mode::normal, 999, 0, 0},  {Mode::normal, 1000, 1, 1},
      {Mode::normal, 2999, 2, 2}, {Mode::normal, 3000, 3, 3}, {Mode::timed, 499, 0, 0},
      {Mode::timed, 500, 0, 0},   {Mode::timed, 999, 0, 0},   {Mode::timed, 1000, 1, 1},
      {Mode::timed, 1500, 1, 1},  {Mode::timed, 2999, 2, 2},  {Mode::timed, 3000, 3, 3},
      {Mode::puzzle, 1999, 1, 1}, {Mode::puzzle, 2000, 2, 2}, {Mode::puzzle, 90000, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << code(c.mode) << " score " << c.score);
    EXPECT_EQ(recorded_stars(c.score), c.recorded);
    EXPECT_EQ(shown_stars(c.score, code(c.mode)), c.shown);
  }
}

// Pure arithmetic without a simulator: eight screens, three row counts and three meaning lengths
// make 72 layouts, and each has to keep the same limits.
TEST(RowLayout, TheRowsTheLongestWordAndItsMeaningFitBetweenTheStarsPointsAndTheButtonsEverywhere) {
  // Physical screens; a wider one than 9 : 16 shows the game on the 9 : 16 part of it.
  struct Case {
    int w, h;
  } cases[] = {{360, 640},  {1080, 1920}, {1440, 2560}, {720, 1280},
               {500, 1040}, {1200, 1600}, {768, 1024},  {320, 480}};
  for (const Case& physical : cases) {
    const LogicalScreen screen = logical_screen(physical.w, physical.h);
    // Case is used again here for the logical size. From this point the checks are in logical
    // units, and the physical size only labels a failure.
    const Case c{screen.width, screen.height};
    for (int rows : {6, 7, 8}) {
      for (int lines : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message()
                     << physical.w << "x" << physical.h << " rows " << rows << " lines " << lines);
        // The layout's fixed distances are written for a screen 320 wide, so a logical width of
        // 360 gives a scale of 1.125.
        const double s = c.w / 320.0;
        const RowLayout lay = stats_row_layout(c.w, c.h, s, rows, lines);
        // The meaning's top is the middle of its first line, so half a line (7.5 of 15) comes off
        // before the lines are added. At scale 1 with full-size text, two lines end 22.5 below it.
        const double block_bottom =
            lay.meaning_top - 7.5 * s * lay.text_scale + lines * 15 * s * lay.text_scale;
        // Below the stars' points, above the highest button ("Words", its top edge H - 228 x scale).
        EXPECT_GE(lay.top - lay.pitch / 2, (kStarPointsY + 8) * s);
        // The rows are also placed by their middles: the last one is at top + (rows - 1) x pitch,
        // and half a pitch more is its lower edge, so six rows end at top + 5.5 x pitch. The lower
        // of the rows and the meaning counts. The tiny allowance takes up rounding when the block
        // fits exactly.
        EXPECT_LE(std::max(lay.top + (rows - 0.5) * lay.pitch, block_bottom), c.h - 228 * s + 1e-9);
        // Spare height must not spread the rows beyond 32 units each, however tall the screen is.
        EXPECT_LE(lay.pitch, 32 * s + 1e-9);
        EXPECT_LE(lay.text_scale, 1);
        // Even the fullest screen (a seventh row for the top score, then the longest word and two lines
        // of its meaning) keeps the text at more than four fifths of its size.
        EXPECT_GE(lay.text_scale, 0.8);
        // The meaning starts under the last row.
        EXPECT_GE(lay.meaning_top, lay.top + (rows - 1) * lay.pitch);
      }
    }
  }
}

// The best only rises: 1200 points against a best of 2 leaves 2. The unlock looks at this round's
// stars and not at the best, so a Timed 2500 opens Puzzle even where the best was 3 already.
// Normal opens Timed, Timed opens Puzzle, and Puzzle opens nothing.
TEST_F(GameOver, BestStarsAndUnlocksFollowTheRecordedStars) {
  struct Case {
    const char* mode;
    double score;
    double best_before;
    double best_after;
    bool pop_up;
    int timed_locked, puzzle_locked;  // after, from locks 1 and 1
  } cases[] = {
      {"normal", 999, 0, 0, false, 1, 1}, {"normal", 1000, 0, 1, true, 0, 1},
      {"normal", 3500, 2, 3, true, 0, 1}, {"normal", 1200, 2, 2, true, 0, 1},
      {"timed", 700, 0, 0, false, 1, 1},  {"timed", 1600, 0, 1, true, 1, 0},
      {"timed", 2500, 3, 3, true, 1, 0},  {"puzzle", 4000, 0, 3, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.score);
    // Each case needs a simulator of its own: the locks must be back at 1 and no settings file
    // left from an earlier unlock, or the file count below would be wrong. References into the
    // game are taken after this line, as the old game goes with the old simulator.
    sim = std::make_unique<Simulator>(options());
    to_menu();
    Stats& st = game().g.stats;
    double* best = std::string(c.mode) == "normal"  ? &st.normalstars
                   : std::string(c.mode) == "timed" ? &st.timedstars
                                                    : &st.puzzlestars;
    *best = c.best_before;
    objGameover* go = end_round(c.mode, {c.score});
    ASSERT_TRUE(go);
    EXPECT_EQ(*best, c.best_after);
    // The other two modes have no stars in this new profile, so the sum equals this mode's best.
    // It would also show a star saved under the wrong mode.
    EXPECT_EQ(stats_on_disk().normalstars + stats_on_disk().timedstars + stats_on_disk().puzzlestars,
              c.best_after);
    auto s = ask("state");
    ASSERT_EQ(s["popups"].size(), c.pop_up ? 1u : 0u);
    if (c.pop_up) {
      EXPECT_EQ(s["popups"][0]["title"], "Mode Unlocked!");
      const std::string unlocked = c.timed_locked == 0 ? "Timed" : "Puzzle";
      EXPECT_EQ(s["popups"][0]["body"], "Congratulations! You've unlocked#" + unlocked +
                                            " Mode. Return to the main#menu to try it out now!");
    }
    EXPECT_EQ(game().g.settings.timedLocked, c.timed_locked);
    EXPECT_EQ(game().g.settings.puzzleLocked, c.puzzle_locked);
    // The settings file is written only by an unlock.
    const auto files = s["files"].get<std::vector<std::string>>();
    EXPECT_EQ(std::count(files.begin(), files.end(), "set.ini"), c.pop_up ? 1 : 0);
    if (c.pop_up) {
      EXPECT_EQ(settings_on_disk().timedLocked, c.timed_locked);
      EXPECT_EQ(settings_on_disk().puzzleLocked, c.puzzle_locked);
    }
  }
}

// The lock decides, not the star count: the second round earns two stars, but Timed is open by
// then. The best still goes from 1 to 2.
TEST_F(GameOver, TheUnlockHappensOnceAndLaterRoundsOpenNoPopUp) {
  to_menu();
  end_round("normal", {1500});
  EXPECT_EQ(game().count<objPopUp>(), 1);
  EXPECT_EQ(game().g.settings.timedLocked, 0);
  ask("key back");  // closes the pop-up and nothing else
  frames(1);
  EXPECT_EQ(game().count<objPopUp>(), 0);
  frames(10);
  EXPECT_EQ(game().scene(), Scene::gameover);
  end_round("normal", {2500});
  // A few frames more, so that a pop-up opening late would be counted too.
  frames(3);
  EXPECT_EQ(game().count<objPopUp>(), 0);
  EXPECT_EQ(game().g.stats.normalstars, 2);
}

// A record has to be beaten, not equalled. The screen is built after the records are updated, so
// the record rows show the new best, while the marker depends on what was stored before the round.
TEST_F(GameOver, RowsShowTheRoundAndMarkOnlyNewRecords) {
  struct Case {
    double score, highscore_before;
    int level;
    double highest_before;
    bool new_high, new_level;
  } cases[] = {
      {0, 0, 1, 0, false, true},         // score 0 against 0 is no record; level 1 beats 0
      {1200, 1200, 3, 3, false, false},  // equalling a record is no record
      {1201, 1200, 4, 3, true, true},
      {800, 1200, 2, 9, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.score << " vs " << c.highscore_before);
    sim = std::make_unique<Simulator>(options());
    to_menu();
    game().g.stats.normalhighscore = c.highscore_before;
    game().g.stats.highestlevel = c.highest_before;
    // The result is given as score, level, seconds and letters used. 3725 seconds are 1 hour, 2
    // minutes and 5 seconds, shown as 01:02:05.
    objGameover* go = end_round("normal", {c.score, c.level, 3725, 57});
    ASSERT_TRUE(go);
    auto rows = ask("state")["gameover"]["rows"];
    ASSERT_EQ(rows.size(), 6u);
    // The record rows show the better of the old and new values: a round of 800 against 1200 shows
    // 1200, unmarked.
    const double best = std::max(c.score, c.highscore_before);
    const double highest = std::max<double>(c.level, c.highest_before);
    const test::Answer expected = test::Answer::array({
        {{"name", "Score"}, {"value", c.score}, {"new", false}},
        {{"name", "Highscore"}, {"value", best}, {"new", c.new_high}},
        {{"name", "Level"}, {"value", c.level}, {"new", false}},
        {{"name", "Highest Level"}, {"value", highest}, {"new", c.new_level}},
        {{"name", "Time"}, {"value", "01:02:05"}, {"new", false}},
        {{"name", "Letters Used"}, {"value", 57}, {"new", false}},
    });
    // Whole rows are compared, so a change in their order, names or markers fails here as well as
    // a wrong value.
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(go->best_score, best);
    EXPECT_EQ(go->new_level, c.new_level ? 1 : 0);
    EXPECT_EQ(game().g.stats.normalhighscore, best);
  }
}

TEST_F(GameOver, NewRecordsCarryTheirMarkerAndEveryStarsPointsStayReadable) {
  to_menu();
  // 1200 points: the first star comes down over its place, the other two are still to earn.
  end_round("timed", {1200, 2, 20, 30});
  // Long enough for the one earned star to be down and for the second and third to have appeared,
  // had they been due (they would come at frames 30 and 45).
  frames(60);
  ASSERT_EQ(game().count<objStar>(), 1);
  auto draws = ask("draws")["draws"];
  int news = 0, faint_stars = 0;
  std::map<std::string, std::string> points;  // the last colour each threshold was written in
  const double s = game().scale();
  for (const auto& d : draws) {
    if (d["op"] == "text" && d["text"] == "NEW") {
      ++news;
      EXPECT_EQ(d["colour"], "#FFA040");
    }
    if (d["op"] == "text" && d["text"] == "         Highscore") {
      EXPECT_EQ(d["colour"], "#FFFFFF");
    }
    if (d["op"] == "sprite" && d["sprite"] == "star" && d["colour"] == "#000000") {
      ++faint_stars;
      EXPECT_DOUBLE_EQ(d["alpha"].get<double>(), 0.2);
    }
    // The thresholds are picked out by font and height together. The height is a computed
    // fraction, hence a tolerance instead of an exact match.
    if (d["op"] == "text" && d["font"] == "statsFont" &&
        std::abs(d["y"].get<double>() - kStarPointsY * s) < 1e-6) {
      EXPECT_DOUBLE_EQ(d["alpha"].get<double>(), 1);
      points[d["text"].get<std::string>()] = d["colour"].get<std::string>();
    }
  }
  EXPECT_EQ(news, 2);  // the high score and the highest level
  // Each of the three places has its faint black star, the earned one included; the falling star
  // is drawn as an object of its own.
  EXPECT_EQ(faint_stars, 3);
  // Under the stars, not behind them, and opaque: white once earned, a softer grey still to earn.
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points["1000"], "#FFFFFF");
  EXPECT_NE(points["2000"], "#FFFFFF");
  EXPECT_NE(points["3000"], "#000000");
  // Even 40 units below its own position, a landed star must still be above the line of
  // thresholds.
  for (objStar* star : game().all<objStar>()) EXPECT_LT(star->y + 40 * s, kStarPointsY * s);
}

// QUILLS and TABLES both have six letters. The log is newest first, so TABLES, further down the
// list, was accepted earlier and wins. With no words at all, the label, the word and the meaning
// must all be missing.
TEST_F(GameOver, TheTitleIsTheModeAndTheRoundsLongestWordStandsWithItsMeaning) {
  to_menu();
  struct Case {
    const char* mode;
    const char* title;
    std::vector<std::string> log;  // newest first
    std::string longest;           // the first accepted of the longest
  } cases[] = {
      {"normal", "Normal Mode", {"QUILLS", "CAT", "TABLES"}, "TABLES"},
      {"timed", "Timed Mode", {"DOG"}, "DOG"},
      {"puzzle", "Puzzle Mode", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    objGameover* go = end_round(c.mode, {300, 1, 20, 10, c.log});
    ASSERT_NE(go, nullptr);
    frames(2);
    EXPECT_EQ(go->title, c.title);
    EXPECT_EQ(go->round_longest, c.longest);
    bool title = false, label = false, word = false, meaning = false;
    // The expected text is looked up the same way from the shipped meanings, so the test holds no
    // copy of a definition.
    const std::string meant = c.longest.empty() ? "" : meaning_text(word_meaning(game(), c.longest));
    for (const DrawCall& d : sim->draw_record().last_frame()) {
      title |= d.op == "text" && d.text == c.title && d.colour == colours::white;
      label |= d.op == "text" && d.text == "Longest Word";
      word |= d.op == "text" && !c.longest.empty() && d.text == c.longest;
      // The meaning is wrapped into lines: its first words start the drawn text.
      meaning |= d.op == "text" && d.font == "meaningFont" && !meant.empty() &&
                 d.text.substr(0, 8) == meant.substr(0, 8);
    }
    EXPECT_TRUE(title);
    EXPECT_EQ(label, !c.longest.empty());
    EXPECT_EQ(word, !c.longest.empty());
    EXPECT_EQ(meaning, !c.longest.empty());
    // The next case starts from the menu in the same simulator. 300 points earn no star, so no
    // unlock pop-up is open to take the key and it leaves the screen.
    ASSERT_TRUE(run("key back"));
    ASSERT_TRUE(run("until menu 100"));
  }
}

// Two rounds in different modes share the totals, highest level and longest word, but each mode
// keeps its own high score. Memory and the saved file are checked separately, since a total could
// be right in one and missing from the other.
TEST_F(GameOver, LifetimeStatisticsAddUpAndAreSaved) {
  to_menu();
  end_round("normal", {300, 2, 95, 40, {"CAT"}});
  end_round("puzzle", {500, 3, 61, 25, {"DOGS"}});
  const Stats& st = game().g.stats;
  EXPECT_EQ(st.gamesplayed, 2);
  EXPECT_EQ(game().g.gamesPlayedThisSession, 2);
  EXPECT_EQ(st.timeplayed, 95 + 61);
  EXPECT_EQ(st.lettersused, 65);
  EXPECT_EQ(st.highestlevel, 3);
  EXPECT_EQ(st.longestword, "DOGS");
  const Stats disk = stats_on_disk();
  EXPECT_EQ(disk.gamesplayed, 2);
  EXPECT_EQ(disk.timeplayed, 156);
  EXPECT_EQ(disk.lettersused, 65);
  EXPECT_EQ(disk.normalhighscore, 300);
  EXPECT_EQ(disk.puzzlehighscore, 500);
  EXPECT_EQ(disk.longestword, "DOGS");
  // A Timed round's time is what ran of its two minutes.
  end_round("timed", {100, 1, 30, 5});
  // For Timed, the result's time is what was left on the clock: 120 - 30 = 90 seconds played,
  // bringing the total to 246.
  EXPECT_EQ(stats_on_disk().timeplayed, 156 + 90);
}

// Two tie rules meet here. Within a round the earliest of equally long words wins; against the
// stored word, the round's word wins a tie. So STONE replaces HOUSE, five letters each, but not
// HOUSES.
TEST_F(GameOver, TheLongestWordGoesToTheFirstAcceptedAndTiesReplaceTheStoredOne) {
  struct Case {
    std::string stored;
    std::vector<std::string> log;  // newest first
    std::string expected;
  } cases[] = {
      {"", {}, ""},
      {"", {"TEA", "BARK", "DOG", "MILK"}, "MILK"},  // MILK was accepted before BARK
      {"HOUSE", {"CAT", "STONE"}, "STONE"},          // as long as the stored one: replaces it
      {"HOUSES", {"CAT", "STONE"}, "HOUSES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    sim = std::make_unique<Simulator>(options());
    to_menu();
    game().g.stats.longestword = c.stored;
    end_round("normal", {10, 1, 5, 3, c.log});
    EXPECT_EQ(game().g.stats.longestword, c.expected);
    EXPECT_EQ(stats_on_disk().longestword, c.expected);
  }
}

TEST_F(GameOver, StarsComeDownHalfASecondApartAndStay) {
  to_menu();
  objGameover* go = end_round("normal", {3100});
  ASSERT_TRUE(go);
  ask("key back");  // the unlock pop-up
  std::vector<long> created;
  std::vector<long> landed;
  // Counted from here, with the pop-up already dismissed, so the frame numbers below are relative
  // to this point.
  const long start = game().frame();
  // The third star lands at frame 45 + 17 = 62. The frames after that would show a fourth, should
  // the timer make one.
  for (int f = 0; f < 90; ++f) {
    frames(1);
    auto stars = game().all<objStar>();
    // At most one entry is added per frame, which is enough for stars 15 frames apart.
    if (stars.size() > created.size()) created.push_back(game().frame() - start);
    int down = 0;
    for (objStar* s : stars) down += s->fall == 0 ? 1 : 0;
    if (down > static_cast<int>(landed.size())) landed.push_back(game().frame() - start);
  }
  EXPECT_EQ(created, (std::vector<long>{15, 30, 45}));
  ASSERT_EQ(landed.size(), 3u);
  // Each lands on its 18th update, the first being in the frame that made it.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(landed[i] - created[i], 17);
  auto stars = game().all<objStar>();
  ASSERT_EQ(stars.size(), 3u);
  const double s = game().scale();
  for (int i = 0; i < 3; ++i) {
    // The stars stand at a quarter, half and three quarters of the width.
    EXPECT_DOUBLE_EQ(stars[i]->x, game().W() * (i + 1) / 4);
    EXPECT_DOUBLE_EQ(stars[i]->y, kStarsY * s);
  }
  EXPECT_EQ(ask("state")["gameover"]["stars"], 3);
  EXPECT_GT(go->timer(objGameover::star_timer), 0);  // it keeps firing, to no effect
}

TEST_F(GameOver, ShownStarsAndTheirPointsAreTheRecordedOnesInEveryMode) {
  struct Case {
    const char* mode;
    double score;
    int shown;
  } cases[] = {{"normal", 400, 0}, {"timed", 999, 0},  {"timed", 1000, 1},
               {"timed", 1500, 1}, {"timed", 3000, 3}, {"puzzle", 2000, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.score);
    sim = std::make_unique<Simulator>(options());
    to_menu();
    objGameover* go = end_round(c.mode, {c.score});
    ASSERT_TRUE(go);
    // The thresholds are indexed from 1 by star, then by mode, and are the same 1000, 2000 and
    // 3000 in each mode.
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(go->star[n][code(game().mode())], 1000 * n);
    // Past frame 62, when a third star would be down. The unlock pop-up of the Timed cases is left
    // open, and the stars are still expected to arrive.
    frames(80);
    EXPECT_EQ(ask("state")["gameover"]["stars"], c.shown);
    // One star shown is one star recorded: what the Timed unlock of Puzzle asks for.
    if (std::string(c.mode) == "timed") {
      EXPECT_EQ(game().g.settings.puzzleLocked, c.shown >= 1 ? 0 : 1);
    }
  }
}

TEST_F(GameOver, BackToMenuTheBackKeyAndRestartLeadOn) {
  struct Case {
    const char* how;
    const char* scene;
  } cases[] = {{"button back", "menu"}, {"key", "menu"}, {"button restart", "play"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    sim = std::make_unique<Simulator>(options());
    to_menu();
    // 200 points earn no star and do not beat 5000, so neither an unlock pop-up nor a new high
    // score gets in the way of the way out.
    game().g.stats.timedhighscore = 5000;
    end_round("timed", {200});
    frames(5);
    auto* back = game().first<objBackButton>();
    auto* restart = game().first<objRestartButton>();
    ASSERT_TRUE(back && restart);
    EXPECT_EQ(back->text, "Back to Menu");
    EXPECT_EQ(back->image(), game().g.sprites.red_button_sprite);
    const std::string how = c.how;
    // The buttons have different types, so one is cast to Entity to give the choice below a common
    // pointer type.
    if (how == "key")
      ask("key back");
    else
      tap_entity(how == "button back" ? static_cast<Entity*>(back) : restart);
    ASSERT_TRUE(run(std::string("until ") + c.scene + " 400"));
    EXPECT_EQ(game().mode(), Mode::timed);
    // The load flag is 1 when a saved round is to be continued. Restart has to begin a new round,
    // so it must be 0.
    EXPECT_EQ(game().g.load, 0);
  }
}

// 1000 is the lowest score that unlocks Timed. The same tap is made with the pop-up open and again
// once it has closed, which shows that the pop-up alone was holding it back.
TEST_F(GameOver, WhileTheUnlockPopUpIsOpenTheButtonsTakeNoPresses) {
  to_menu();
  end_round("normal", {1000});
  frames(3);
  ASSERT_EQ(game().count<objPopUp>(), 1);
  tap_entity(game().first<objRestartButton>());
  frames(10);
  EXPECT_EQ(game().scene(), Scene::gameover);
  ask("key back");
  frames(1);
  EXPECT_EQ(game().count<objPopUp>(), 0);
  EXPECT_EQ(game().scene(), Scene::gameover);  // the key only closed the pop-up
  tap_entity(game().first<objRestartButton>());
  EXPECT_TRUE(run("until play 200"));
}

// With services on and the player signed in, the list gains a seventh row, Top Score, which has no
// value until the answer comes.
TEST_F(GameOver, TheTopScoreRowSpinsUntilItsOwnLeaderboardAnswers) {
  to_menu();
  ask("set services 1");
  ask("set signed_in 1");
  // The stored 2400 is higher than the round's 900, so the value that arrives later can be told
  // from this round's score, and from the 77 of the other leaderboard.
  game().g.stats.normalhighscore = 2400;
  objGameover* go = end_round("normal", {900});
  ASSERT_TRUE(go);
  ASSERT_EQ(go->stats_list.size(), 7u);
  const objStatsItem* top = row(go, "Top Score");
  ASSERT_TRUE(top);
  EXPECT_TRUE(top->loading);
  // Another leaderboard's answer is not this screen's.
  AsyncEvent other;
  other.kind = AsyncEvent::Kind::services;
  other.leaderboard = service_id("lb_timed");
  other.score = 77;
  // Handed to the screen directly, without waiting for a service, so the row is tested against
  // exactly this answer.
  go->on_async(other);
  EXPECT_TRUE(row(go, "Top Score")->loading);
  frames(1);
  auto draws = ask("draws")["draws"];
  int spinners = 0;
  for (const auto& d : draws)
    if (d["op"] == "sprite" && d["sprite"] == "loading_sprite") ++spinners;
  EXPECT_EQ(spinners, 2);
  // Row 6 is the seventh, counting from 0. Until the answer is in, its value is null and not 0,
  // which could be taken for a score.
  EXPECT_TRUE(ask("state")["gameover"]["rows"][6]["value"].is_null());
  frames(20);
  // Looked up anew, because frames have run since the first pointer was taken. The row holds its
  // value as text, while the state reports it as a number.
  top = row(go, "Top Score");
  EXPECT_FALSE(top->loading);
  EXPECT_EQ(top->value, "2400");
  EXPECT_EQ(ask("state")["gameover"]["rows"][6]["value"], 2400);
}

}  // namespace
}  // namespace qm
