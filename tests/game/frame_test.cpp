// Start-up, the loading screen, scene switches with the wipe, and the Back key.
#include <cstdlib>
#include <filesystem>

#include "core/sounds.h"
#include "core/transition.h"
#include "dictionary_count.h"
#include "platform/headless/recording_audio.h"
#include "platform/storage.h"
#include "round/pause.h"
#include "support/answers.h"
#include "support/round_fixture.h"
#include "support/small_world.h"
#include "ui/popup.h"
#include "ui/widgets.h"

namespace qm {
namespace {

// On the small world; the tests of the shipped dictionary itself below play on the shipped data.
using Frame = test::WithAnswers<test::SmallWorld<test::RoundFixture>>;
using ShippedDictionary = test::WithAnswers<test::RoundFixture>;

// The right end of the loading bar in the last frame drawn, or nothing when no bar was drawn.
std::optional<double> bar_end(const test::Answer& draws) {
  for (auto& d : draws)
    if (d["op"] == "rect" && d["colour"] == "#343C43") return d["args"][2].get<double>();
  return std::nullopt;
}

TEST_F(Frame, LoadingRunsItsStepsOnTimeAndSwitchesToTheMenuOnce) {
  const double W = game().W();
  std::vector<double> ends;
  for (int f = 1; f <= 27; ++f) {
    frames(1);
    auto end = bar_end(ask("draws")["draws"]);
    ASSERT_TRUE(end.has_value()) << f;
    ends.push_back(*end);
  }
  // Ten idle frames with the bar at or left of the screen's edge, then a fourteenth of the width per step.
  for (int f = 0; f < 10; ++f) EXPECT_LE(ends[f], 0) << f;
  EXPECT_NEAR(ends[10], W / 14, 1e-9);   // step 0
  EXPECT_NEAR(ends[23], W, 1e-9);        // step 13: full width
  EXPECT_EQ(game().control()->load, 0);  // step 16 ran in frame 27
  EXPECT_EQ(static_cast<objControl*>(game().control())->progress, 17);
  ASSERT_NE(game().g.fonts.buttonFont, nullptr);
  ASSERT_NE(game().g.sprites.circle_sprite, nullptr);
  // The fade began in that frame; the switch comes on the tenth frame after it.
  frames(9);
  EXPECT_EQ(game().scene(), Scene::start_loading);
  frames(1);
  EXPECT_EQ(game().scene(), Scene::menu);
  EXPECT_FALSE(game().exists<objTransition>());  // no wipe from the loading screen...
  auto s = ask("state");
  for (auto& snd : s["sounds"]) EXPECT_NE(snd["sound"], "sndTransition");  // ...and no sound
  frames(30);
  EXPECT_EQ(game().scene(), Scene::menu);
  EXPECT_LT(static_cast<objControl*>(game().control())->a, 0);
}

// The window's first frame waits for no sound file: the sounds are read on the loading screen's steps,
// every one of them before the menu.
TEST_F(Frame, SoundsAreLoadedOnTheLoadingStepsNoneBeforeTheFirstFrame) {
  auto* audio = dynamic_cast<RecordingAudio*>(&game().audio());
  ASSERT_NE(audio, nullptr);
  auto loaded = [&] {
    std::vector<std::string> names;
    for (int id = 0; id < kSoundCount; ++id)
      if (!audio->sound_name(id).empty()) names.push_back(audio->sound_name(id));
    return names;
  };
  EXPECT_TRUE(loaded().empty());  // started, no frame yet
  frames(1);
  EXPECT_TRUE(loaded().empty());
  to_menu();
  std::vector<std::string> every;
  for (int id = 0; id < kSoundCount; ++id) every.push_back(sound_name(id));
  EXPECT_EQ(loaded(), every);
}

TEST_F(Frame, LaterSwitchesWipeAndChangeSceneOnTheWipesFifthFrame) {
  to_menu();
  run("state");
  game().room_change(Scene::settings);
  auto* wipe = game().first<objTransition>();
  ASSERT_NE(wipe, nullptr);
  bool heard = false;
  auto played = ask("state")["sounds"];
  for (auto& snd : played) {
    if (snd["sound"] != "sndTransition") continue;
    heard = true;
    EXPECT_DOUBLE_EQ(snd["gain"].get<double>(), 0.75 * 2);
  }
  EXPECT_TRUE(heard);
  frames(4);
  EXPECT_EQ(game().scene(), Scene::menu);
  frames(1);
  EXPECT_EQ(game().scene(), Scene::settings);
  frames(3);
  EXPECT_TRUE(game().exists<objTransition>());
  frames(1);  // xx passes 2 x W in its ninth frame
  EXPECT_FALSE(game().exists<objTransition>());
}

TEST_F(Frame, ASecondSwitchDuringAWipeMakesItsOwnWipe) {
  to_menu();
  game().room_change(Scene::settings);
  frames(2);
  game().room_change(Scene::gameover);
  EXPECT_EQ(game().count<objTransition>(), 2);
  EXPECT_TRUE(run("until gameover 20"));
}

TEST_F(Frame, BackKeyClosesPopUpsFirstWhateverTheState) {
  start("normal");
  frames(20);
  auto* p = game().create<objPopUp>(0, 0);
  p->title = "T";
  frames(2);
  EXPECT_EQ(game().state(), State::paused);
  run("key back");
  frames(1);
  EXPECT_FALSE(game().exists<objPopUp>());
  EXPECT_EQ(game().state(), State::playing);  // closing it resumed the round
  EXPECT_FALSE(game().exists<objPause>());
}

TEST_F(Frame, BackKeyPausesAndResumesARoundAndDoesNothingOnceItEnded) {
  start("normal");
  frames(20);
  run("key back");
  frames(1);
  EXPECT_EQ(game().state(), State::paused);
  EXPECT_TRUE(game().exists<objPause>());
  run("key back");
  frames(1);
  EXPECT_EQ(game().state(), State::playing);
  EXPECT_EQ(game().count<objPauseButton>(), 1);
  level_end(game());
  run("key back");
  frames(1);
  EXPECT_EQ(game().state(), State::over);
  EXPECT_FALSE(game().exists<objPause>());
}

TEST_F(Frame, SettingsIconKeepsThePausedRoundIntactUntilItIsLeftAgain) {
  start("normal");
  frames(60);
  run("key back");
  frames(30);  // the pause menu has slid in
  auto* cog = game().first<objSettingsButton>();
  ASSERT_NE(cog, nullptr);
  const int tiles = tile_count(game());
  const EntityId level_id = level()->id();
  tap_at(cog->x, cog->y);
  ASSERT_TRUE(run("until settings 20"));
  EXPECT_EQ(game().g.previous_room, Scene::play);
  EXPECT_EQ(game().g.previous_state, State::paused);
  EXPECT_FALSE(game().keep_intact(Scene::settings));
  EXPECT_EQ(game().state(), State::settings);
  // Back in the round: the same entities, still paused, and the flag cleared by the scene start.
  run("key back");
  ASSERT_TRUE(run("until play 20"));
  EXPECT_EQ(level()->id(), level_id);
  EXPECT_EQ(tile_count(game()), tiles);
  EXPECT_EQ(game().state(), State::paused);
  EXPECT_FALSE(game().keep_intact(Scene::play));
  EXPECT_TRUE(game().exists<objPause>());
}

TEST_F(Frame, BackPressedDuringAWipeWaitsAndActsOnTheSceneItLeadsTo) {
  start("normal");
  frames(60);
  run("key back");
  frames(30);
  auto* cog = game().first<objSettingsButton>();
  ASSERT_NE(cog, nullptr);
  tap_at(cog->x, cog->y);
  // The wipe is on its way to the settings screen: Back must not resume the round it leaves...
  run("key back");
  frames(1);
  EXPECT_EQ(game().scene(), Scene::play);
  EXPECT_EQ(game().state(), State::paused);
  // ...it waits, and once the settings screen shows it takes the player back, as it would there.
  ASSERT_TRUE(run("until settings 20"));
  frames(2);
  EXPECT_TRUE(leaving_scene(game()));
  ASSERT_TRUE(run("until play 20"));
  frames(10);
  EXPECT_EQ(game().state(), State::paused);
  EXPECT_TRUE(game().exists<objPause>());
  EXPECT_EQ(game().count<objPauseButton>(), 0);
  run("key back");
  frames(1);
  EXPECT_EQ(game().state(), State::playing);
  EXPECT_EQ(game().count<objPauseButton>(), 1);
}

TEST_F(Frame, FontsAreReleasedAtGameEnd) {
  to_menu();
  game().end_game();
  EXPECT_EQ(game().g.fonts.messageFont, nullptr);
  EXPECT_EQ(game().g.fonts.arialFont, nullptr);
}

TEST_F(ShippedDictionary, RoundLoaderReadsTheDictionaryOnceAndLaterRoundsComeSooner) {
  to_menu();
  run("start normal");
  auto wipe_done = ask("until level_loading 20");
  ASSERT_TRUE(wipe_done["ok"]);
  long start = game().frame();
  ASSERT_TRUE(run("until play 100"));
  long first = game().frame() - start;
  EXPECT_EQ(static_cast<long>(game().g.words.size()), kExpectedWords);
  EXPECT_GT(kExpectedWords, 100000);
  game().room_change(Scene::level_loading);
  ASSERT_TRUE(run("until level_loading 20"));
  start = game().frame();
  ASSERT_TRUE(run("until play 100"));
  // Step 8 runs on the 16th frame the first time, the 12th after; the wipe then takes five frames.
  EXPECT_EQ(first - (game().frame() - start), 4);
  EXPECT_TRUE(game().g.log.empty());
}

TEST_F(ShippedDictionary, AnEditedDictionaryIsRefusedWithTheMessage) {
  // An assets folder whose dictionary has one word too many.
  namespace fs = std::filesystem;
  // A folder of its own, so that runs side by side never share it.
  std::string pattern = (fs::temp_directory_path() / "quillomo-edited-assets-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path dir = pattern;
  for (const auto& e : fs::directory_iterator(QUILLOMO_ASSETS_DIR))
    if (e.path().filename() != "data.ini") fs::create_symlink(e.path(), dir / e.path().filename());
  std::string text = *read_file(std::string(QUILLOMO_ASSETS_DIR) + "/data.ini");
  text.insert(text.find("a=\"") + 3, "QQQQQQ;");
  ASSERT_TRUE(FolderStorage(dir.string()).write_text("data.ini", text));
  auto o = test::sim_options();
  o.assets_dir = dir.string();
  sim = std::make_unique<Simulator>(o);
  to_menu();
  for (int attempt = 0; attempt < 2; ++attempt) {
    run("start normal");
    ASSERT_TRUE(run("until level_loading 20"));
    ASSERT_TRUE(run("until menu 60"));
    auto boxes = ask("state")["message_boxes"];
    ASSERT_EQ(boxes.size(), static_cast<size_t>(attempt + 1));
    EXPECT_EQ(boxes.back(),
              "Your game data files have been edited. Please re-install Quillomo and try again.");
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qm
