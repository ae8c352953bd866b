// The device's own achievements and leaderboards screens, opened as a player on a desktop opens them:
// from the menu, the game-over screen and the pause menu, and back to where they came from.
#include "screens/records.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/storage.h"
#include "screens/menu.h"
#include "support/gameover_fixture.h"
#include "support/small_world.h"

namespace qm::test {
namespace {

// On the small world: the rounds are ended with results of the test's own.
class RecordsScreens : public SmallWorld<GameOverFixture> {
 protected:
  std::string save_dir() { return dynamic_cast<FolderStorage&>(game().storage()).dir(); }
  // From the menu's main page, once its buttons have slid into place.
  void from_menu(const std::string& kind, const std::string& scene) {
    if (game().scene() != Scene::menu) {
      ASSERT_TRUE(run("until menu 300"));
    }
    frames(40);
    tap_control(kind);
    ASSERT_TRUE(run("until " + scene + " 100"));
    frames(15);
  }
};

TEST_F(RecordsScreens, AchievementsListsEveryOneWithWhatEarnsItAndWhenItWasEarned) {
  sim->device().clock = {2027, 3, 14, 9, 26};
  end_round("normal", {5200, 4, 300, 12});  // three stars and 5000 points
  ask("key back");                          // the unlock pop-up
  frames(2);
  ask("key back");
  from_menu("objAchievementsButton", "achievements");
  auto s = ask("state");
  EXPECT_EQ(s["state"], State::records);
  const auto& rows = s["records"];
  ASSERT_EQ(rows.size(), 14u);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.dump());
    const bool earned = row["name"] == "ach_normal_three_stars" || row["name"] == "ach_score_5000";
    EXPECT_EQ(row["earned"], earned);
    EXPECT_EQ(row["when"], earned ? Answer("2027-03-14 09:26") : Answer(nullptr));
    EXPECT_FALSE(row["title"].get<std::string>().empty());
    EXPECT_FALSE(row["how"].get<std::string>().empty());
  }
  // Its one control is the way back, on screen.
  ASSERT_EQ(s["controls"].size(), 1u);
  EXPECT_EQ(s["controls"][0]["kind"], "objBackButton");
  EXPECT_EQ(s["controls"][0]["text"], "Back");
  EXPECT_TRUE(s["controls"][0]["on_screen"]);
  // A later grant of the same achievement keeps the first moment.
  sim->device().clock = {2028, 1, 1, 0, 0};
  ask("key back");
  ASSERT_TRUE(run("until menu 100"));
  EXPECT_TRUE(ask("state")["records"].is_null());
  end_round("normal", {3100, 4, 300, 12});
  ask("key back");
  from_menu("objAchievementsButton", "achievements");
  const Answer later = ask("state");
  for (const auto& row : later["records"])
    if (row["name"] == "ach_normal_three_stars") {
      EXPECT_EQ(row["when"], "2027-03-14 09:26");
    }
}

TEST_F(RecordsScreens, TheMenuFindsItsPageAsItWasLeft) {
  to_menu();
  from_menu("objLeadersButton", "leaderboards");
  objMenu* kept = nullptr;
  ask("key back");
  ASSERT_TRUE(run("until menu 100"));
  kept = game().first<objMenu>();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->target_xview, game().W());
  EXPECT_EQ(game().state(), State::menu);
  // Back on the main page now ends the game, as it does on a menu that has stood still.
  frames(30);
  EXPECT_FALSE(ask("state")["ended"]);
}

TEST_F(RecordsScreens, LeaderboardsHoldEachModesBestRoundsDurablyAndTheGameOverButtonOpensThem) {
  // A save folder of the test's own, which outlives the simulator.
  const std::string dir = ::testing::TempDir() + "records-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  SimOptions o = options();
  o.save_dir = dir;
  sim = std::make_unique<Simulator>(o);
  sim->device().clock = {2027, 5, 1, 18, 0};
  end_round("normal", {300, 1, 60, 5, {"CAT"}});
  // Newest first: of the round's longest words the first accepted is its longest.
  end_round("normal", {1500, 3, 200, 30, {"DOG", "QUILLS", "PLUMES"}});
  end_round("timed", {820, 1, 0, 20, {"WORDS"}});
  objGameover* screen = end_round("normal", {800, 2, 90, 15, {}});
  ASSERT_NE(screen, nullptr);
  const Stats stats = stats_on_disk();
  EXPECT_EQ(control("objLeaderboardsButton")["text"], "Leaderboards");
  tap_control("objLeaderboardsButton");
  ASSERT_TRUE(run("until leaderboards 100"));
  auto s = ask("state");
  const auto want = Answer::parse(R"({
    "normal": [{"score": 1500, "date": "2027-05-01", "longest": "PLUMES"},
               {"score": 800, "date": "2027-05-01", "longest": ""},
               {"score": 300, "date": "2027-05-01", "longest": "CAT"}],
    "timed": [{"score": 820, "date": "2027-05-01", "longest": "WORDS"}],
    "puzzle": []})");
  EXPECT_EQ(s["records"], want);
  // It opens on the mode just played; the three tabs and Back are its controls.
  EXPECT_EQ(game().first<objLeaderboards>()->shown, code(Mode::normal));
  std::vector<std::string> kinds;
  for (const auto& c : s["controls"]) kinds.push_back(c["text"].get<std::string>());
  EXPECT_EQ(kinds, (std::vector<std::string>{"Back", "Normal", "Timed", "Puzzle"}));
  tap_control("objRecordsModeButton", "Timed");
  EXPECT_EQ(game().first<objLeaderboards>()->shown, code(Mode::timed));
  ask("key left");
  frames(1);
  EXPECT_EQ(game().first<objLeaderboards>()->shown, code(Mode::normal));
  ask("key left");
  frames(1);
  EXPECT_EQ(game().first<objLeaderboards>()->shown, code(Mode::puzzle));

  // Back returns to the same game-over screen: nothing of its creation runs twice.
  tap_control("objBackButton");
  ASSERT_TRUE(run("until gameover 100"));
  EXPECT_EQ(game().first<objGameover>(), screen);
  EXPECT_EQ(game().state(), State::over);
  EXPECT_EQ(stats_on_disk().gamesplayed, stats.gamesplayed);
  EXPECT_EQ(control("objBackButton")["text"], "Back to Menu");

  // The board is on disk: another run on the same save folder reads it.
  sim = std::make_unique<Simulator>(o);
  to_menu();
  from_menu("objLeadersButton", "leaderboards");
  EXPECT_EQ(ask("state")["records"], want);
  sim.reset();
  std::filesystem::remove_all(dir);
}

TEST_F(RecordsScreens, APausedRoundIsFoundAsItWasLeft) {
  start("normal");
  frames(60);
  ask("key back");  // pause
  frames(10);
  ASSERT_EQ(game().state(), State::paused);
  const size_t tiles = ask("state")["tiles"].size();
  tap_control("objAchievementsButton");
  ASSERT_TRUE(run("until achievements 100"));
  ask("key back");
  ASSERT_TRUE(run("until play 100"));
  frames(10);
  EXPECT_EQ(game().state(), State::paused);
  EXPECT_EQ(any<objLevel>()->level, 1);
  EXPECT_EQ(ask("state")["tiles"].size(), tiles);
  EXPECT_GT(tiles, 0u);
  // Told to stop while the records show, the game keeps the round behind them.
  tap_control("objAchievementsButton");
  ASSERT_TRUE(run("until achievements 100"));
  ask("signal term");
  EXPECT_TRUE(game().storage().exists("normal.dat"));
}

TEST_F(RecordsScreens, ADamagedOrMissingRecordsFileShowsNoRecords) {
  const std::vector<std::pair<const char*, std::string>> damage = {
      {"garbage", std::string("\x00\xff[lb_normal]\n1=\"", 16)},
      {"a folder", ""},
      {"cut", "[achievements]\nach_easter_egg=\"2027-01-0"},
  };
  for (const auto& [name, bytes] : damage) {
    SCOPED_TRACE(name);
    sim = std::make_unique<Simulator>(options());
    const std::filesystem::path file = std::filesystem::path(save_dir()) / kRecordsFile;
    if (std::string(name) == "a folder") {
      std::filesystem::create_directory(file);
    } else {
      std::ofstream(file, std::ios::binary) << bytes;
    }
    to_menu();
    from_menu("objAchievementsButton", "achievements");
    auto s = ask("state");
    ASSERT_EQ(s["records"].size(), 14u);
    ask("key back");
    ASSERT_TRUE(run("until menu 100"));
    from_menu("objLeadersButton", "leaderboards");
    for (const char* mode : {"normal", "timed", "puzzle"})
      EXPECT_TRUE(ask("state")["records"].contains(mode));
    // A round still ends and its game-over screen opens.
    ask("key back");
    EXPECT_NE(end_round("puzzle", {10, 1, 30, 3}), nullptr);
  }
}

TEST_F(RecordsScreens, TheLockedPopUpNamesThePointsAStarNeeds) {
  to_menu();
  frames(40);
  tap_control("objPlayButton");
  frames(40);
  tap_control("objModeButton", "Locked");
  auto popups = ask("state")["popups"];
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(
      popups[0]["body"],
      "Locked! Unlock this mode#by achieving at least 1#star in Normal Mode.##1 star: 1000 points in Normal "
      "Mode");
}

}  // namespace
}  // namespace qm::test
