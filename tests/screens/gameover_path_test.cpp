// A Normal round through to the game-over screen and on, played only by tapping what the simulator lists
// as controls: the first star unlocks Timed mode once, the records reach the menu's statistics page,
// and the screen's buttons lead back to the menu or into a new round.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/answers.h"
#include "support/game_fixture.h"

namespace qm::test {
namespace {

class RoundToGameOver : public WithAnswers<GameFixture> {
 protected:
  // From the main page to the mode page, then the mode's button.
  void pick_mode(const std::string& label) {
    frames(40);
    tap_control("objPlayButton", "Play!");
    frames(40);
    locks_seen = mode_locks();
    tap_control("objModeButton", label);
    ASSERT_TRUE(run("until play 200"));
  }
  // Plays until the score passes `target`, then lets the board fill up.
  void play_to(double target) {
    for (int i = 0; i < 40 && ask("state")["score"].get<double>() < target; ++i) ask("autoplay 150");
    ASSERT_TRUE(run("until gameover 9000"));
  }
  std::vector<bool> locks_seen;  // the mode page's locks when the last mode was picked
  // The mode page's locks, Normal, Timed and Puzzle.
  std::vector<bool> mode_locks() {
    std::vector<bool> out;
    const Answer all = ask("state")["controls"];
    for (const auto& c : all)
      if (c["kind"] == "objModeButton") out.push_back(c["locked"].get<bool>());
    return out;
  }
};

TEST_F(RoundToGameOver, ANormalRoundOfAThousandUnlocksTimedOnceAndTheButtonsLeadOn) {
  ASSERT_TRUE(run("until menu 200"));
  pick_mode("Normal Mode");
  EXPECT_EQ(locks_seen, (std::vector<bool>{false, true, true}));
  play_to(1000);
  frames(20);
  Answer s = ask("state");
  const double score = s["gameover"]["rows"][0]["value"].get<double>();
  EXPECT_GE(score, 1000);
  EXPECT_EQ(s["gameover"]["rows"][1]["new"], true);
  ASSERT_EQ(s["popups"].size(), 1u);
  EXPECT_EQ(s["popups"][0]["title"], "Mode Unlocked!");
  EXPECT_EQ(s["globals"]["timedLocked"], 0);
  EXPECT_NE(std::find(s["files"].begin(), s["files"].end(), "set.ini"), s["files"].end());
  // While the pop-up is open Restart takes no press; its OK closes it.
  tap_control("objRestartButton");
  frames(10);
  EXPECT_EQ(ask("state")["scene"], "gameover");
  tap_control("objOkButton");
  frames(40);
  EXPECT_GE(ask("state")["gameover"]["stars"].get<int>(), 1);

  // The menu's statistics page shows the round, and the mode page has Timed open.
  tap_control("objBackButton", "Back to Menu");
  ASSERT_TRUE(run("until menu 200"));
  frames(40);
  tap_control("objStatsButton");
  frames(40);
  std::string shown;
  const Answer drawn = ask("draws")["draws"];
  for (const auto& d : drawn)
    if (d["op"] == "text" && d["colour"] == "#FFA040") shown = d["text"].get<std::string>();
  EXPECT_EQ(shown.rfind("###" + std::to_string(static_cast<long>(score)) + "##", 0), 0u) << shown;
  tap_control("objBackButton");
  frames(40);
  tap_control("objPlayButton", "Play!");
  frames(40);
  EXPECT_EQ(mode_locks(), (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(control("objModeButton", "Timed Mode").is_null());

  // A second Normal round of a thousand or more opens no pop-up; Restart starts the next at once.
  tap_control("objModeButton", "Normal Mode");
  ASSERT_TRUE(run("until play 200"));
  play_to(1000);
  frames(20);
  s = ask("state");
  EXPECT_EQ(s["popups"].size(), 0u);
  EXPECT_EQ(s["globals"]["gamesplayed"], 2);
  tap_control("objRestartButton");
  ASSERT_TRUE(run("until play 200"));
  EXPECT_EQ(ask("state")["mode"], 0);
}

}  // namespace
}  // namespace qm::test
