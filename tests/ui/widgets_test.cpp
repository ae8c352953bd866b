// Buttons, help icons and the pop-up dialog, played through the world as the pointer would.
#include "ui/widgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/helpers.h"
#include "core/sounds.h"
#include "core/transition.h"
#include "effects/feedback.h"
#include "platform/headless/fakes.h"
#include "platform/headless/recording_audio.h"
#include "platform/storage.h"
#include "round/pause.h"
#include "support/round_fixture.h"
#include "support/small_world.h"
#include "ui/popup.h"

namespace qm::test {
namespace {

// A screen of pages, as the menu is, without the menu's own widgets.
class objPages : public PagedScreen {
 public:
  const char* kind() const override { return "objPages"; }
};

// Stands on RoundFixture so that a test can start a real round, and on SmallWorld so that booting
// it decodes no images, fonts or sounds. Text sizes here are compared with what the same renderer
// answers, not with fixed pixel counts.
class WidgetsTest : public SmallWorld<RoundFixture> {
 protected:
  // The base SetUp comes first because it creates the simulator that the other steps use.
  // Persistent entities survive the clearing.
  void SetUp() override {
    SmallWorld::SetUp();
    to_menu();
    // The widgets are tried one by one on a bare scene: the menu's own are cleared away.
    for (Entity* e : game().everything())
      if (!e->persistent()) game().destroy(e);
    frames(1);
    // With the camera at the origin, scene positions and screen pixels are the same until a test
    // moves the camera.
    game().camera_x = game().camera_y = 0;
    // The result is dropped on purpose: this empties the record, so a test's first call to
    // sounds() returns nothing from loading or the menu.
    sounds();
  }

  Globals& g() { return game().g; }
  double W() { return game().W(); }
  double H() { return game().H(); }
  double scale() { return game().scale(); }
  // The cast is to a reference, so a backend of another type throws std::bad_cast instead of
  // giving a null pointer.
  RecordingAudio& audio() { return dynamic_cast<RecordingAudio&>(game().audio()); }
  FakeGameServices& services() { return dynamic_cast<FakeGameServices&>(game().platform().services); }
  // The sounds played since the last call.
  std::vector<SoundId> sounds() {
    std::vector<SoundId> out;
    for (const auto& p : audio().take_played()) out.push_back(p.sound);
    return out;
  }
  // Pointer events at scene positions, one frame each.
  void press(double x, double y) {
    // Hides GameFixture's press(), which takes screen pixels. The camera is subtracted: with
    // camera_x at 360, scene x 400 is pressed at pixel 40.
    sim->input().press(x - game().camera_x, y - game().camera_y);
    frames(1);
  }
  void release(double x, double y) {
    sim->input().release(x - game().camera_x, y - game().camera_y);
    frames(1);
  }
  // Takes two frames, and the release is converted with the camera as it stands after the first,
  // so a camera that moves in between does not shift the scene position.
  void tap(double x, double y) {
    press(x, y);
    release(x, y);
  }
  // The scenes the running wipes are heading for.
  std::vector<std::string> wipes() {
    std::vector<std::string> out;
    for (objTransition* t : game().all<objTransition>()) out.push_back(scene_name(t->next));
    return out;
  }
  // The position passed to create does not matter, because a pop-up centres itself on the screen.
  // Its OK button does not exist until a frame has run.
  objPopUp* open_popup() {
    auto* p = game().create<objPopUp>(0, 0);
    frames(30);  // sized, with its OK button, and fully open
    return p;
  }
};

// Both cases end with the same press away from the icon and the same release over it. The first
// opens the pop-up because a new icon already counts as pressed; in the second, an earlier release
// elsewhere has used that up.
TEST_F(WidgetsTest, HelpIconStartsPressedAndActsOnTheFirstReleaseOverIt) {
  struct Case {
    bool release_elsewhere_first;
    bool opens;
  };
  for (Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.release_elsewhere_first);
    // A pop-up left by the case before would make the new icon ignore the pointer.
    for (objPopUp* p : game().all<objPopUp>()) game().destroy(p);
    auto* help = game().create<objTimeBarHelp>(100, 100);
    if (c.release_elsewhere_first) tap(300, 600);
    press(300, 600);  // the press begins away from the icon
    EXPECT_EQ(help->col, colours::white);
    release(100, 100);
    // An assertion, since the title check below dereferences the first pop-up.
    ASSERT_EQ(game().count<objPopUp>(), c.opens ? 1 : 0);
    if (c.opens) {
      EXPECT_EQ(game().first<objPopUp>()->title, "Time Bar");
    }
    EXPECT_EQ(help->col, colours::white);
    EXPECT_FALSE(help->pressed);
    EXPECT_TRUE(sounds().empty());  // help icons are silent
    game().destroy(help);
  }
}

TEST_F(WidgetsTest, WithAPopUpOpenButtonsAndHelpIconsIgnoreThePointer) {
  open_popup();
  // A value to compare with at the end: it shows whether the ignored restart button touched the
  // flag.
  g().load = 1;
  auto* button = game().create<objRestartButton>(W() / 2, 60 * scale());
  auto* help = game().create<objAlarmHelp>(W() / 2, 120 * scale());
  sounds();

  press(button->x, button->y);
  EXPECT_FALSE(button->pressed);
  release(button->x, button->y);
  press(help->x, help->y);
  EXPECT_EQ(help->col, colours::white);
  release(help->x, help->y);

  EXPECT_TRUE(sounds().empty());
  EXPECT_TRUE(wipes().empty());
  EXPECT_EQ(g().load, 1);
  EXPECT_EQ(game().count<objPopUp>(), 1);
}

// In the first case the press misses the button and the pop-up must stay; in the second, one press
// and release on the first pop-up's button must close both pop-ups and remove both buttons.
TEST_F(WidgetsTest, OkButtonClosesEveryPopUpOnlyAfterAPressOnIt) {
  struct Case {
    int popups;
    bool press_on_ok;
    int left;
  };
  for (Case c : {Case{1, false, 1}, Case{2, true, 0}}) {
    SCOPED_TRACE(c.press_on_ok);
    for (objPopUp* p : game().all<objPopUp>()) game().destroy(p);
    for (int i = 0; i < c.popups; ++i) game().create<objPopUp>(0, 0);
    frames(30);
    objOkButton* ok = game().first<objPopUp>()->buttonId.get();
    ASSERT_NE(ok, nullptr);
    const double ox = ok->x, oy = ok->y;
    if (c.press_on_ok)
      press(ox, oy);
    else
      press(10, 10);
    // Starting from zero makes any offset seen below the work of the shake.
    game().camera_x = game().camera_y = 0;
    game().create<objShake>(0, 0);
    frames(1);  // the shake has moved the camera
    EXPECT_TRUE(game().camera_x != 0 || game().camera_y != 0);
    sounds();

    // The helper subtracts the shaken camera, so the pointer is still aimed at the button's scene
    // position.
    release(ox, oy);
    // These four checks hold in both cases: a release over the button clicks, ends the shake and
    // puts the camera back even when the press began elsewhere. Closing is the part that needs the
    // press.
    EXPECT_EQ(sounds(), std::vector<SoundId>{sndClickUp});
    EXPECT_FALSE(game().exists<objShake>());
    EXPECT_EQ(game().camera_x, 0);
    EXPECT_EQ(game().camera_y, 0);
    EXPECT_EQ(game().count<objPopUp>(), c.left);
    EXPECT_EQ(game().count<objOkButton>(), c.left);
  }
}

// The position (5, 5) is ignored in favour of the centre of the camera's view. With W() at 360 and
// H() at 640 that is x = 720 + 180 = 900 and y = 40 + 320 = 360.
TEST_F(WidgetsTest, PopUpOpensAtTheScreenCentreAndSizesItselfAFrameLater) {
  game().camera_x = 2 * W();
  game().camera_y = 40;
  auto* p = game().create<objPopUp>(5, 5);
  // The texts are set after create returns, which is why the size and the OK button have to wait
  // for the first frame.
  p->body = "One line#and another";
  p->button = "Fine";
  EXPECT_EQ(p->x, 2 * W() + W() / 2);
  EXPECT_EQ(p->y, 40 + H() / 2);
  EXPECT_EQ(p->twidth, 0);
  EXPECT_FALSE(p->buttonId);

  frames(1);
  Renderer& r = game().renderer();
  // Text is measured in the renderer's current font, so the pop-up's font must be set before the
  // expected sizes are worked out.
  r.set_font(g().fonts.statsFont);
  // Both targets are half sizes, measured from the centre. At scale 1, a text 60 high gives (60 +
  // 120) / 2 = 90, so the lower edge lies 90 below p->y.
  EXPECT_DOUBLE_EQ(p->twidth, r.text_width(p->body) / 2 + 12 * scale());
  EXPECT_DOUBLE_EQ(p->theight, (r.text_height(p->body) + 120 * scale()) / 2);
  // The frame that measures the text also takes the first opening step, so the size has already
  // left 0.
  EXPECT_DOUBLE_EQ(p->width, smooth_move(0, p->twidth, 0.3));
  EXPECT_DOUBLE_EQ(p->height, smooth_move(0, p->theight, 0.3));
  objOkButton* ok = p->buttonId.get();
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text, "Fine");
  EXPECT_EQ(ok->x, p->x);
  EXPECT_DOUBLE_EQ(ok->y, p->y + p->height - 15 * scale());
  EXPECT_LT(ok->depth, p->depth);
  EXPECT_EQ(ok->depth, -2000);

  frames(30);  // fully open; the OK button rides on the lower edge and does not slide on its own
  EXPECT_EQ(p->width, p->twidth);
  EXPECT_DOUBLE_EQ(ok->y, p->y + p->theight - 15 * scale());
}

TEST_F(WidgetsTest, PopUpPausesOnlyARoundAndClosingItResumesIt) {
  // In the menu nothing is paused.
  game().create<objPopUp>(0, 0);
  frames(2);
  EXPECT_EQ(game().state(), State::menu);
  for (objPopUp* p : game().all<objPopUp>()) game().destroy(p);

  start("normal");
  ASSERT_EQ(game().state(), State::playing);
  game().create<objPopUp>(0, 0);
  // Checked before any frame runs: creating the pop-up is itself what pauses the round and removes
  // the pause button.
  EXPECT_EQ(game().state(), State::paused);
  EXPECT_FALSE(game().exists<objPauseButton>());
  EXPECT_FALSE(game().exists<objPause>());  // no pause menu
  frames(30);
  objOkButton* ok = game().first<objPopUp>()->buttonId.get();
  ASSERT_NE(ok, nullptr);
  tap(ok->x, ok->y);
  EXPECT_FALSE(game().exists<objPopUp>());
  EXPECT_EQ(game().state(), State::playing);
  EXPECT_EQ(game().count<objPauseButton>(), 1);
  EXPECT_FALSE(game().exists<objButton>());
}

// The state is set before each button is made and the label is read with no frame between, so both
// label and colour are settled at creation.
TEST_F(WidgetsTest, BackButtonLabelAndColourFollowTheState) {
  for (State state :
       {State::menu, State::playing, State::over, State::paused, State::settings, State::shop}) {
    SCOPED_TRACE(code(state));
    game().set_state(state);
    auto* b = game().create<objBackButton>(W() / 2, H() / 2);
    const bool over = state == State::over;
    EXPECT_EQ(b->text, over ? "Back to Menu" : "Back");
    EXPECT_EQ(b->image(), over ? g().sprites.red_button_sprite : g().sprites.blue_button_sprite);
    game().destroy(b);
  }
}

TEST_F(WidgetsTest, GoBackByState) {
  struct Case {
    State state;
    std::vector<std::string> wipes;  // where the screen goes
    State state_after;
    // The loop resets the target to 0 before each call, so 0 here means that going back left it
    // alone; the menu state alone moves it, to one screen width.
    double target_after;  // the menu's camera target
    bool settings_written;
  };
  const double w = W();
  const std::vector<Case> cases = {
      {State::menu, {}, State::menu, w, false},        {State::settings, {"play"}, State::paused, 0, true},
      {State::shop, {"play"}, State::paused, 0, true}, {State::over, {"menu"}, State::over, 0, false},
      {State::playing, {}, State::playing, 0, false},  {State::paused, {}, State::paused, 0, false},
  };
  auto* menu = game().create<objPages>(0, 0);
  // One button serves all the cases although it is made in the menu state, because go_back() looks
  // at the state when it is called.
  auto* back = game().create<objBackButton>(W() / 2, H() / 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(code(c.state));
    // No frame runs before wipes() is read, so this relies on destroyed wipes dropping out of
    // all() at once; otherwise the shop case would also list the wipe of the settings case.
    for (objTransition* t : game().all<objTransition>()) game().destroy(t);
    // With the file gone beforehand, finding it afterwards proves that this call wrote it.
    game().storage().remove("set.ini");
    menu->target_xview = 0;
    g().previous_room = Scene::play;
    g().previous_state = State::paused;
    game().set_state(c.state);
    back->go_back();
    EXPECT_EQ(wipes(), c.wipes);
    EXPECT_EQ(game().state(), c.state_after);
    EXPECT_EQ(menu->target_xview, c.target_after);
    EXPECT_EQ(game().storage().exists("set.ini"), c.settings_written);
  }
}

TEST_F(WidgetsTest, SlidingCoversThirtyPercentAFrameAndSnapsUnderOnePixel) {
  struct Case {
    double distance;
    int frames_to_land;
  };
  // A button lands in the frame that starts with less than one pixel to go. From 100, 13 frames
  // leave 100 * 0.7^13 = 0.97, so the 14th lands; 1.5 goes to 1.05, then 0.735, then lands; 0.9
  // lands at once.
  for (Case c : {Case{100, 14}, Case{-100, 14}, Case{1.5, 3}, Case{0.9, 1}}) {
    SCOPED_TRACE(c.distance);
    auto* b = game().create<objButton>(50, 200);
    EXPECT_EQ(b->k, 0.15);
    b->targetx = 50 + c.distance;
    // The vertical move is as long as the horizontal one but runs the other way, so both axes land
    // in the same frame.
    b->targety = 200 - c.distance;
    for (int f = 1; f < c.frames_to_land; ++f) {
      const double before = b->x;
      frames(1);
      EXPECT_NEAR(b->x - before, (b->targetx - before) * 0.3, 1e-9);
      EXPECT_NE(b->x, b->targetx);
    }
    frames(1);
    EXPECT_EQ(b->x, b->targetx);
    EXPECT_EQ(b->y, b->targety);
    b->enabled = false;  // back to where it was made
    // The way back is the same distance, so it takes the same number of frames.
    frames(c.frames_to_land);
    EXPECT_EQ(b->x, 50);
    EXPECT_EQ(b->y, 200);
    game().destroy(b);
  }
}

// On Android a missing network or service gives the message, and sign-in matters once both are
// there. The iOS rows give the message and the desktop rows the device's own screen whether
// everything is on or off.
TEST_F(WidgetsTest, AchievementsAndLeadersOpenTheViewOnAnOnlineAndroidAndTheDevicesScreensOnADesktop) {
  struct Case {
    OsKind os;
    bool network, available, signed_in;
    const char* outcome;  // "view", "sign in", "message" or "screen"
  };
  const Case cases[] = {
      {OsKind::android, true, true, true, "view"},     {OsKind::android, true, true, false, "sign in"},
      {OsKind::android, false, true, true, "message"}, {OsKind::android, true, false, true, "message"},
      {OsKind::ios, true, true, true, "message"},      {OsKind::ios, false, false, false, "message"},
      {OsKind::desktop, true, true, true, "screen"},   {OsKind::desktop, false, false, false, "screen"},
  };
  for (const Case& c : cases) {
    for (bool achievements : {true, false}) {
      SCOPED_TRACE(std::string(os_name(c.os)) + " " + std::to_string(c.network) +
                   std::to_string(c.available) + std::to_string(c.signed_in) +
                   (achievements ? " achievements" : " leaders"));
      // The device and the services outlive each pass, so their switches are set and their records
      // emptied before every tap.
      sim->device().os_kind = c.os;
      sim->device().network = c.network;
      services().is_available = c.available;
      services().is_signed_in = c.signed_in;
      sim->device().messages.clear();
      services().views.clear();
      services().sign_ins = 0;
      objButton* b = achievements
                         ? static_cast<objButton*>(game().create<objAchievementsButton>(W() / 2, 100))
                         : game().create<objLeadersButton>(W() / 2, 100);
      tap(b->x, b->y);
      auto wipes = game().all<objTransition>();
      // The order decides what is reported: if one tap had several effects, the first in this
      // chain would be named.
      const std::string outcome = !services().views.empty()         ? "view"
                                  : services().sign_ins > 0         ? "sign in"
                                  : !sim->device().messages.empty() ? "message"
                                  : !wipes.empty()                  ? "screen"
                                                                    : "nothing";
      EXPECT_EQ(outcome, c.outcome);
      if (outcome == "view") {
        EXPECT_EQ(services().views.front(), achievements ? "achievements" : "leaderboards");
      }
      if (outcome == "message") {
        EXPECT_EQ(sim->device().messages.front(),
                  achievements ? "Could not connect to achievements, please try again later."
                               : "Could not connect to leaderboards, please try again later.");
      }
      if (outcome == "screen") {
        // The device's own screen, and Back returns to the scene as it was left.
        const std::string screen = achievements ? "achievements" : "leaderboards";
        // Read before more frames run, because the list holds plain pointers to wipes that end
        // once the scene has changed.
        EXPECT_EQ(scene_name(wipes[0]->next), screen);
        EXPECT_TRUE(run("until " + screen + " 100"));
        EXPECT_EQ(game().state(), State::records);
        run("key back");
        EXPECT_TRUE(run("until menu 100"));
        frames(30);
        EXPECT_EQ(game().state(), State::menu);
        // The very same button must be back, not a new one like it. It is asserted because b is
        // used again below, and a rebuilt scene would leave it dangling.
        ASSERT_TRUE(game().first<objButton>() == b);
      }
      // Removed so that first() finds the next pass's button.
      game().destroy(b);
    }
  }
}

TEST_F(WidgetsTest, SettingsIconKeepsTheSceneItLeavesAndShopIconOnlyTellsTheShopIsComing) {
  auto* shop = game().create<objShopButton>(W() / 5, H() - 48 * scale());
  auto* cog = game().create<objSettingsButton>(0.8 * W(), H() - 48 * scale());
  EXPECT_EQ(shop->size(), 0.5 * scale());
  EXPECT_TRUE(cog->text.empty());

  tap(shop->x, shop->y);
  EXPECT_EQ(sim->device().messages, std::vector<std::string>{"In-game shop coming soon!"});
  EXPECT_EQ(sounds(), (std::vector<SoundId>{sndClickDown, sndClickUp}));
  EXPECT_TRUE(wipes().empty());

  // A state that differs from the menu's own shows that the icon saves the current state and not
  // one implied by the scene.
  game().set_state(State::paused);
  tap(cog->x, cog->y);
  EXPECT_EQ(g().previous_room, Scene::menu);
  EXPECT_EQ(g().previous_state, State::paused);
  // Leaving for the settings marks the menu to be kept, so that coming back finds it as it was.
  EXPECT_TRUE(game().keep_intact(Scene::menu));
  EXPECT_EQ(wipes(), std::vector<std::string>{"settings"});
}

}  // namespace
}  // namespace qm::test
