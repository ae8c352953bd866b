// The settings screen: sliders, switches and the way back, played through the simulator.
#include "screens/settings_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/helpers.h"
#include "persistence/settings.h"
#include "platform/headless/recording_audio.h"
#include "platform/storage.h"
#include "round/pause.h"
#include "round/tile.h"
#include "screens/menu.h"
#include "support/game_fixture.h"
#include "support/small_world.h"
#include "ui/popup.h"
#include "ui/widgets.h"

namespace qm::test {
namespace {

// On the small world, but for the one test of where a pop-up's button falls.
class SettingsTest : public SmallGameFixture {
 protected:
  // Opens the settings from the main menu's cog.
  void open() {
    to_menu();
    // The buttons slide into place after the menu opens, and the tap below uses the cog's position
    // as read at that moment, so they must have come to rest first.
    frames(40);
    auto* cog = game().first<objSettingsButton>();
    ASSERT_NE(cog, nullptr);
    tap_at(cog->x, cog->y);
    // A failed ASSERT in this helper returns from open() alone; the test that called it runs on,
    // which is why several tests check their own pointers before using them.
    ASSERT_TRUE(run("until settings 60"));
    frames(1);
  }
  // A reference into the running game, fetched anew on each call, so it stays right after a test
  // replaces sim. Writing through it changes the live settings without touching the file.
  Settings& settings() { return game().g.settings; }
  // The cast to a reference throws std::bad_cast if the game runs with another audio backend.
  RecordingAudio& audio() { return dynamic_cast<RecordingAudio&>(game().audio()); }
};

TEST_F(SettingsTest, OpensWithTheCurrentSettingsAndNoFileWritten) {
  open();
  EXPECT_EQ(game().state(), State::settings);
  auto* sound = game().first<objSoundSlider>();
  auto* music = game().first<objMusicSlider>();
  ASSERT_TRUE(sound && music);
  EXPECT_EQ(sound->text, "Sound Volume: 75%");
  EXPECT_EQ(music->text, "Music Volume: 0%");
  // The track is two widths long. With x1 at 100 and a width of 80, a volume of 0.75 puts the knob
  // at 100 + 0.75 * 160 = 220.
  EXPECT_DOUBLE_EQ(sound->xx, sound->x1 + 0.75 * 2 * sound->width);
  EXPECT_DOUBLE_EQ(music->xx, music->x1);
  auto toggles = game().all<objToggle>();
  ASSERT_EQ(toggles.size(), 4u);
  const std::vector<std::string> labels = {"Time Bar", "Level Alarm", "Pop Up Hints", "Reduce Motion"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(toggles[i]->text, labels[i]);
    EXPECT_EQ(toggles[i]->value, i < 3 ? 1 : 0);  // motion is full unless the player turns it down
  }
  EXPECT_EQ(game().count<objTimeBarHelp>() + game().count<objAlarmHelp>() + game().count<objMessageHelp>() +
                game().count<objMotionHelp>(),
            4);
  EXPECT_FALSE(game().storage().exists("set.ini"));
  EXPECT_EQ(game().first<objBackButton>()->text, "Back");
}

TEST_F(SettingsTest, TheSliderGrabsWithinItsBandAndHoldsTheKnobOnTheTrack) {
  open();
  auto* sl = game().first<objSoundSlider>();
  ASSERT_NE(sl, nullptr);
  const double mid = (sl->y1 + sl->y2) / 2;
  struct Case {
    const char* name;
    double px, py;  // the press
    double drag_x;  // where the finger goes, held
    bool grabs;
    double value;  // the sound volume after (unchanged when not grabbed)
  };
  const double x1 = sl->x1, x2 = sl->x2, w = sl->w;
  // The band's edges count as inside: one radius past an end still grabs, one unit further does
  // not. The expected value is the drag's share of the track, so 50 along a track of 200 gives
  // 0.25, and a drag past an end gives exactly 0 or 1.
  const std::vector<Case> cases = {
      {"one radius past the left end", x1 - w, mid, x1 + 50, true, 50 / (x2 - x1)},
      {"one radius past the right end", x2 + w, mid, x1 + 50, true, 50 / (x2 - x1)},
      {"just beyond the band's left", x1 - w - 1, mid, x1 + 50, false, 0.75},
      {"just beyond the band's right", x2 + w + 1, mid, x1 + 50, false, 0.75},
      {"above the band", (x1 + x2) / 2, sl->y1 - 1, x1 + 50, false, 0.75},
      {"the band's bottom edge", (x1 + x2) / 2, sl->y2, x1 + 50, true, 50 / (x2 - x1)},
      {"dragged past the left end", x1, mid, x1 - 500, true, 0},
      {"dragged past the right end", x1, mid, x2 + 500, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same slider serves all the cases. Without this reset a press that misses would be
    // compared with the volume left by the case before it, not with 0.75.
    settings().soundVolume = 0.75;
    press(c.px, c.py);
    // Read with no frame in between: the grab is decided by the press itself.
    EXPECT_EQ(sl->pressed, c.grabs);
    move(c.drag_x, c.py + 40);  // the finger may leave the band while held
    EXPECT_NEAR(settings().soundVolume, c.value, 1e-9);
    if (c.grabs) {
      // The knob's centre is under the finger, within the track, without the offset of the press.
      EXPECT_DOUBLE_EQ(sl->xx, std::clamp(c.drag_x, x1, x2));
      // The label rounds to the nearest whole percent: 50 along a track of 300 is 0.1667, shown as
      // 17%.
      EXPECT_EQ(sl->text, "Sound Volume: " + std::to_string(std::lround(c.value * 100)) + "%");
    }
    // Sent for the misses too, so that the next case starts with no finger down.
    release(c.drag_x, c.py + 40);
    EXPECT_FALSE(sl->pressed);
  }
}

TEST_F(SettingsTest, APressOutsideTheBandThenADragIntoItMovesNothing) {
  open();
  auto* sl = game().first<objMusicSlider>();
  const double before = sl->xx;
  // Horizontally this is on the track, so the height alone keeps the press out of the band.
  press(sl->x1 + 10, sl->y1 - 20);
  // Both moves are inside the band. A slider that grabbed on a move would leave 0 here, since the
  // music starts at the left end.
  move(sl->x1 + 80, (sl->y1 + sl->y2) / 2);
  move(sl->x1 + 120, (sl->y1 + sl->y2) / 2);
  EXPECT_EQ(sl->xx, before);
  EXPECT_EQ(settings().musicVolume, 0);
  release(sl->x1 + 120, (sl->y1 + sl->y2) / 2);
}

TEST_F(SettingsTest, SoundFollowsTheDragAndTheMusicChangesOnlyOnRelease) {
  open();
  auto* sound = game().first<objSoundSlider>();
  auto* music = game().first<objMusicSlider>();
  const double sy = (sound->y1 + sound->y2) / 2, my = (music->y1 + music->y2) / 2;
  press(sound->x1, sy);
  // One width along a track of two widths is the middle, hence 0.5 below.
  move(sound->x1 + sound->width, sy);
  EXPECT_NEAR(settings().soundVolume, 0.5, 1e-9);  // at once, while held
  release(sound->x1 + sound->width, sy);

  const double gain_before = audio().music_current_gain();
  press(music->x1, my);
  move(music->x2, my);
  EXPECT_NEAR(settings().musicVolume, 1, 1e-9);
  // The setting already stands at 1 while the gain is compared exactly with its value from before
  // the press, so the two are seen to part during the drag.
  EXPECT_EQ(audio().music_current_gain(), gain_before);  // not during the drag
  release(music->x2, my);
  // The release applies the setting at once; no frame runs before the gain is read.
  EXPECT_NEAR(audio().music_current_gain(), 1, 1e-9);
}

TEST_F(SettingsTest, ASwitchFlipsOnThePressInsideItsBoxOnly) {
  open();
  auto* t = game().first<objAlarmToggle>();
  ASSERT_NE(t, nullptr);
  struct Case {
    const char* name;
    double px, py;
    bool flips;
  };
  const std::vector<Case> cases = {
      {"the box's middle", t->x2 - t->w / 2, t->y, true},
      {"the box's left edge", t->x2 - t->w, t->y1, true},
      {"the box's bottom right", t->x2, t->y2, true},
      {"the label", t->x1 + 10, t->y, false},
      {"the empty row left of the box", t->x2 - t->w - 2, t->y, false},
      {"below the box", t->x2 - t->w / 2, t->y2 + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The value carries over from case to case, so both directions are covered: the alarm starts
    // at 1, the three hits take it to 0, 1 and 0, and the three misses leave it at 0.
    const int before = t->value;
    press(c.px, c.py);
    EXPECT_EQ(t->value, c.flips ? 1 - before : before);  // before any release
    EXPECT_EQ(settings().alarmSound, t->value);
    // For a box 40 wide that ends at 300, xx is 280 when on and 260 when off. It is checked after
    // the misses as well.
    EXPECT_DOUBLE_EQ(t->xx, t->value == 1 ? t->x2 - t->w / 2 : t->x2 - t->w);
    release(c.px, c.py);
  }
}

TEST_F(SettingsTest, NothingUnderAHelpPopUpTakesAPressAndItsOkChangesNoSwitch) {
  // On a large phone the pop-up's OK button lies over the "Pop Up Hints" switch. The pop-up takes its size
  // from its text: this test plays the real game, in the real fonts.
  for (auto [w, h] : {std::pair{360, 640}, std::pair{1080, 1920}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    // Replacing the simulator destroys the earlier game, so objects have to be looked up again in
    // each pass.
    sim = std::make_unique<Simulator>(sim_options(w, h));
    open();
    frames(30);
    // A copy, not a reference: it has to keep the old values for the comparisons at the end.
    const Settings before = settings();
    auto* help = game().first<objMessageHelp>();
    tap_at(help->x, help->y);
    // Fatal, because without the pop-up the presses below would rightly flip the switches.
    ASSERT_EQ(game().count<objPopUp>(), 1);
    frames(2);
    // Every switch's box and both sliders' knobs, pressed and dragged while the pop-up is open.
    for (objToggle* t : game().all<objToggle>()) {
      press(t->x2 - 5, t->y);
      release(t->x2 - 5, t->y);
    }
    for (objSlider* sl : game().all<objSlider>()) {
      press(sl->xx, sl->y + sl->height / 2);
      // A drag to the left end would take the sound from 0.75 to 0, so a grab through the pop-up
      // would show in the comparison below.
      move(sl->x1, sl->y + sl->height / 2);
      release(sl->x1, sl->y + sl->height / 2);
    }
    EXPECT_EQ(game().count<objPopUp>(), 1);
    // Its OK closes it, wherever it lies, and flips nothing.
    objOkButton* ok = game().first<objOkButton>();
    ASSERT_NE(ok, nullptr);
    tap_at(ok->x, ok->y);
    frames(2);
    EXPECT_EQ(game().count<objPopUp>(), 0);
    EXPECT_EQ(settings().timeBar, before.timeBar);
    EXPECT_EQ(settings().alarmSound, before.alarmSound);
    EXPECT_EQ(settings().modeMessage, before.modeMessage);
    EXPECT_EQ(settings().soundVolume, before.soundVolume);
    EXPECT_EQ(settings().musicVolume, before.musicVolume);
  }
}

TEST_F(SettingsTest, ToldToStopOnTheSettingsScreenTheGameKeepsTheChanges) {
  // The process id keeps test processes running side by side out of each other's folder.
  const std::string dir = ::testing::TempDir() + "quillomo-settings-close-" + std::to_string(getpid());
  std::filesystem::remove_all(dir);
  SimOptions o = options();
  o.save_dir = dir;
  sim = std::make_unique<Simulator>(o);
  open();
  auto* t = game().first<objAlarmToggle>();
  press(t->x2 - 5, t->y);
  release(t->x2 - 5, t->y);
  auto* sound = game().first<objSoundSlider>();
  press(sound->xx, sound->y + sound->height / 2);
  move(sound->x1, sound->y + sound->height / 2);
  release(sound->x1, sound->y + sound->height / 2);
  // Both values differ from the defaults of 1 and 0.75, so finding them after the restart proves
  // that they were read from the folder.
  ASSERT_EQ(settings().alarmSound, 0);
  ASSERT_EQ(settings().soundVolume, 0);
  run("signal term");
  EXPECT_TRUE(sim->quitting());
  // The same options point the second run at the same folder. The toggle and slider pointers above
  // belong to the first game and must not be used from here on.
  sim = std::make_unique<Simulator>(o);
  to_menu();
  EXPECT_EQ(settings().alarmSound, 0);
  EXPECT_EQ(settings().soundVolume, 0);
  // The simulator goes first, so that nothing is still using the folder when it is removed.
  sim.reset();
  std::filesystem::remove_all(dir);
}

TEST_F(SettingsTest, ReduceMotionIsASwitchWithItsHelpAndIsKeptByBack) {
  open();
  auto* t = game().first<objMotionToggle>();
  ASSERT_NE(t, nullptr);
  // The lowest row stays clear of the Back button.
  auto* back = game().first<objBackButton>();
  // Half the scaled image height above the button's y is its top edge. With y at 600 and an image
  // 80 high at size 1, the row has to end above 560.
  EXPECT_LT(t->y2, back->y - back->size() * back->image()->height / 2);
  press(t->x2 - 5, t->y);
  release(t->x2 - 5, t->y);
  EXPECT_EQ(settings().reduceMotion, 1);
  EXPECT_TRUE(reduce_motion(game()));
  auto* help = game().first<objMotionHelp>();
  ASSERT_NE(help, nullptr);
  tap_at(help->x, help->y);
  ASSERT_EQ(game().count<objPopUp>(), 1);
  EXPECT_EQ(game().first<objPopUp>()->title, "Reduce Motion");
  run("key back");  // closes the pop-up
  run("key back");
  ASSERT_TRUE(run("until menu 60"));
  // Memory goes back to the defaults, where this switch is 0, so the 1 below can come from the
  // file alone.
  game().g.settings = Settings{};
  load_settings(game());
  EXPECT_EQ(settings().reduceMotion, 1);
}

TEST_F(SettingsTest, BackWritesTheFileAndReturnsToTheMenuAsItWasLeft) {
  open();
  auto* t = game().first<objTimeBarToggle>();
  press(t->x2 - 5, t->y);
  release(t->x2 - 5, t->y);
  EXPECT_FALSE(game().storage().exists("set.ini"));  // only Back writes it
  run("key back");
  ASSERT_TRUE(run("until menu 60"));
  EXPECT_TRUE(game().storage().exists("set.ini"));
  EXPECT_EQ(game().state(), State::menu);
  frames(1);
  // The same menu, not a fresh one: its fade is long over and its buttons stand in place.
  auto* m = game().first<objMenu>();
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(real_gt(m->a, 0));
  // The menu's pages lie side by side, one screen width apart: the statistics at 0, the main page
  // at W and the choice of mode at 2 * W.
  EXPECT_EQ(game().camera_x, game().W());
  // A reload reads what was written.
  game().g.settings = Settings{};
  load_settings(game());
  EXPECT_EQ(settings().timeBar, 0);
}

TEST_F(SettingsTest, FromThePauseMenuBackReturnsToThePausedRoundWithItsMenu) {
  to_menu();
  // With hints left on, the round would open with a pop-up waiting for its OK before the pause
  // button could be tapped. This has to be set before the round starts.
  settings().modeMessage = 0;
  run("start normal");
  ASSERT_TRUE(run("until play 400"));
  frames(30);
  auto* pause = game().first<objPauseButton>();
  tap_at(pause->x, pause->y);
  frames(20);
  auto* cog = game().first<objSettingsButton>();
  ASSERT_NE(cog, nullptr);
  // Counted while the round is paused, to compare with the count after the return.
  const int tiles = game().count<objLetter>();
  tap_at(cog->x, cog->y);
  ASSERT_TRUE(run("until settings 60"));
  auto* t = game().first<objTimeBarToggle>();
  press(t->x2 - 5, t->y);
  release(t->x2 - 5, t->y);
  // The same key led to the menu in the tests above; here the settings were opened from a round,
  // so it leads back to play.
  run("key back");
  ASSERT_TRUE(run("until play 60"));
  EXPECT_EQ(game().state(), State::paused);
  EXPECT_TRUE(game().exists<objPause>());
  EXPECT_TRUE(game().exists<objRestartButton>());
  EXPECT_EQ(game().count<objLetter>(), tiles);
  EXPECT_EQ(settings().timeBar, 0);
}

}  // namespace
}  // namespace qm::test
