// A player's path from the loading screen through the menu, a round, its pause menu and the settings,
// and out of the game, played only by tapping what the simulator lists as controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/answers.h"
#include "support/game_fixture.h"

namespace qm::test {
namespace {

class PlayerPath : public WithAnswers<GameFixture> {
 protected:
  bool time_bar_drawn() {
    const Answer drawn = ask("draws")["draws"];
    for (const auto& d : drawn)
      // The bar across the top of the screen (the level bar sits lower, inside the HUD).
      if (d["op"] == "bar" && d["y1"] == 0 && d["x2"] == game().W()) return true;
    return false;
  }
};

TEST_F(PlayerPath, FromTheMenuIntoARoundThroughTheSettingsAndOutOfTheGame) {
  ASSERT_TRUE(run("until menu 200"));
  frames(40);
  const double W = game().W();

  tap_control("objStatsButton");
  frames(40);
  EXPECT_EQ(ask("state")["camera"][0], 0);
  tap_control("objBackButton");
  frames(40);
  EXPECT_EQ(ask("state")["camera"][0], W);

  tap_control("objPlayButton", "Play!");
  frames(40);
  EXPECT_EQ(ask("state")["camera"][0], 2 * W);
  tap_control("objModeButton", "Locked");
  frames(15);
  Answer s = ask("state");
  ASSERT_EQ(s["popups"].size(), 1u);
  EXPECT_EQ(s["popups"][0]["title"], "Locked");
  tap_control("objOkButton");
  EXPECT_EQ(ask("state")["popups"].size(), 0u);

  tap_control("objModeButton", "Normal Mode");
  ASSERT_TRUE(run("until play 200"));
  // The round's hint: read, then OK.
  for (int i = 0; i < 90 && control("objOkButton").is_null(); ++i) frames(1);
  frames(15);
  tap_control("objOkButton");
  frames(30);
  EXPECT_EQ(ask("state")["state"], 1);
  EXPECT_TRUE(time_bar_drawn());

  tap_control("objPauseButton");
  frames(20);
  EXPECT_EQ(ask("state")["state"], 3);
  tap_control("objSettingsButton");
  ASSERT_TRUE(run("until settings 60"));
  frames(2);
  // Drag the sound slider from its middle to a quarter.
  const Answer sound = control("objSoundSlider");
  ASSERT_FALSE(sound.is_null());
  const double sx = sound["x"].get<double>(), sy = sound["y"].get<double>(),
               half = sound["w"].get<double>() / 2 - 14 * game().scale();
  ask("press " + std::to_string(sx) + " " + std::to_string(sy));
  frames(1);
  ask("move " + std::to_string(sx - half / 2) + " " + std::to_string(sy));
  frames(1);
  ask("release " + std::to_string(sx - half / 2) + " " + std::to_string(sy));
  frames(1);
  s = ask("state");
  EXPECT_NEAR(s["globals"]["soundVolume"].get<double>(), 0.25, 1e-6);
  tap_control("objTimeBarToggle");
  EXPECT_EQ(control("objTimeBarToggle")["value"], 0);
  tap_control("objBackButton");
  ASSERT_TRUE(run("until play 60"));
  EXPECT_EQ(ask("state")["state"], 3);

  tap_control("objPlayButton", "Resume");
  frames(5);
  s = ask("state");
  EXPECT_EQ(s["state"], 1);
  EXPECT_EQ(s["globals"]["timeBar"], 0);
  EXPECT_FALSE(time_bar_drawn());
  EXPECT_TRUE(std::find(s["files"].begin(), s["files"].end(), "set.ini") != s["files"].end());

  // Out: pause, save and leave for the menu, then Back on its main page ends the game.
  tap_control("objPauseButton");
  frames(20);
  tap_control("objExitButton");
  ASSERT_TRUE(run("until menu 60"));
  frames(40);
  EXPECT_EQ(ask("state")["state"], 0);
  run("key back");
  frames(1);
  EXPECT_TRUE(ask("state")["ended"]);
}

}  // namespace
}  // namespace qm::test
