// The main menu, played through the simulator as a player would: its pages, its fade and slide-ins,
// the title, the mode buttons and every way out.
#include "screens/menu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/assets.h"
#include "core/helpers.h"
#include "core/transition.h"
#include "persistence/settings.h"
#include "platform/headless/fakes.h"
#include "platform/storage.h"
#include "round/loader.h"
#include "round/mode.h"
#include "round/pause.h"
#include "support/answers.h"
#include "support/game_fixture.h"
#include "support/small_world.h"
#include "ui/popup.h"

namespace qm::test {
namespace {

// On the small world: the menu's pages and buttons need none of the shipped words.
class MenuTest : public WithAnswers<SmallGameFixture> {
 protected:
  double W() { return game().W(); }
  double H() { return game().H(); }
  double s() { return game().scale(); }
  objMenu* menu() { return game().first<objMenu>(); }
  // The control a player sees with this kind (and text, if given).
  Answer control(const std::string& kind, const std::string& text = "") {
    const Answer all = ask("state")["controls"];
    for (const auto& c : all)
      if (c["kind"] == kind && (text.empty() || c["text"] == text)) return c;
    ADD_FAILURE() << "no control " << kind << " " << text;
    return Answer{{"x", -1000}, {"y", -1000}};
  }
  void tap(const Answer& c) {
    sim->handle("tap " + std::to_string(c["x"].get<double>()) + " " + std::to_string(c["y"].get<double>()));
  }
  void tap_kind(const std::string& kind, const std::string& text = "") { tap(control(kind, text)); }
  // Lets the camera settle on the page it eases to.
  void settle() { frames(40); }
  std::vector<objModeButton*> modes() { return game().all<objModeButton>(); }
};

TEST_F(MenuTest, FadesInFromBlackOverTenFramesWhileTheMainPageSlidesIn) {
  to_menu();
  auto* play = game().first<objPlayButton>();
  auto* stats = game().first<objStatsButton>();
  auto* shop = game().first<objShopButton>();
  ASSERT_TRUE(play && stats && shop);
  EXPECT_EQ(game().camera_x, W());
  EXPECT_EQ(play->x, W() - 48 * s());       // from the left
  EXPECT_EQ(stats->x, 2 * W() + 48 * s());  // from the right
  EXPECT_EQ(shop->y, 1.5 * H());            // from below
  for (int f = 1; f <= 10; ++f) {
    frames(1);
    EXPECT_NEAR(menu()->a, 1 - 0.1 * f, 1e-9) << f;
  }
  frames(1);
  bool black = false;
  const Answer drawn = ask("draws")["draws"];
  for (const auto& d : drawn)
    if (d["op"] == "rect" && d["colour"] == "#000000") black = true;
  EXPECT_FALSE(black) << "the fade is over after ten frames";
  settle();
  EXPECT_EQ(play->x, std::round(1.5 * W()));
  EXPECT_EQ(stats->x, std::round(1.5 * W()));
  EXPECT_EQ(shop->y, H() - 48 * s());
  EXPECT_EQ(game().state(), State::menu);
}

TEST_F(MenuTest, TheTitleShakesTheScreenOnLandingOnlyWhileTheMainPageShows) {
  struct Case {
    const char* name;
    double target;  // where the menu is headed when the title lands (in screen widths)
    bool shake;
  };
  for (Case c : {Case{"main page", 1, true}, Case{"statistics", 0, false}, Case{"modes", 2, false}}) {
    SCOPED_TRACE(c.name);
    sim = std::make_unique<Simulator>(options());
    to_menu();
    menu()->target_xview = c.target * W();
    auto* title = game().first<objTitle>();
    ASSERT_NE(title, nullptr);
    int guard = 0;
    while (title->fall == 1 && guard++ < 100) frames(1);
    EXPECT_EQ(game().exists<objShake>(), c.shake);
    EXPECT_EQ(title->alpha, 4);  // it lands the same either way
  }
}

TEST_F(MenuTest, ModeButtonsShowTheirLookFromTheThirdFrameOn) {
  struct Case {
    int normal, timed, puzzle;  // the lock flags
  };
  for (Case c : {Case{0, 1, 1}, Case{0, 0, 1}, Case{1, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.normal << c.timed << c.puzzle);
    sim = std::make_unique<Simulator>(options());
    to_menu();
    Settings& st = game().g.settings;
    st.normalLocked = c.normal, st.timedLocked = c.timed, st.puzzleLocked = c.puzzle;
    game().room_change(Scene::level_loading);     // a fresh menu is built on the way back
    game().g.words.insert_or_assign("QQQQ", "");  // the loader refuses the dictionary and returns to the menu
    ASSERT_TRUE(run("until level_loading 60"));
    ASSERT_TRUE(run("until menu 200"));
    const std::vector<std::string> names = {"Normal Mode", "Timed Mode", "Puzzle Mode"};
    const int locked[3] = {c.normal, c.timed, c.puzzle};
    auto b = modes();
    ASSERT_EQ(b.size(), 3u);
    // The scene's first frame (the one that built it) and its second show the plain look.
    frames(1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b[i]->text, names[i]);
    frames(1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b[i]->text, locked[i] ? "Locked" : names[i]);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(b[i]->locked, locked[i] == 1);
      EXPECT_EQ(b[i]->image(),
                locked[i] ? game().g.sprites.grey_button_sprite : game().g.sprites.purple_button_sprite);
      EXPECT_EQ(b[i]->help->image() == game().image("padlock", lazy_layout("padlock")), locked[i] == 1);
    }
    // A locked mode says under its label what opens it.
    const char* hints[3] = {nullptr, "1 star in Normal", "1 star in Timed"};
    for (int i = 1; i < 3; ++i) {
      bool drawn = false;
      for (const DrawCall& d : sim->draw_record().last_frame())
        drawn |= d.op == "text" && d.text == hints[i] && real_eq(d.x, b[i]->x) && d.y > b[i]->y;
      EXPECT_EQ(drawn, locked[i] == 1) << hints[i];
    }
  }
}

TEST_F(MenuTest, LockedModesAndHelpIconsOpenTheModesInformation) {
  to_menu();
  settle();
  tap_kind("objPlayButton");
  settle();
  struct Case {
    std::string kind;
    int index;  // which mode's control
    std::string title;
    std::string body_start;
  };
  const std::vector<Case> cases = {
      {"objModeButton", 1, "Locked", "Locked! Unlock this mode#by achieving at least 1#star in Normal"},
      {"objShopItemHelp", 2, "Locked", "Locked! Unlock this mode#by achieving at least 1#star in Timed"},
      {"objShopItemHelp", 0, "Normal Mode", "Welcome to Normal Mode!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind + " " + std::to_string(c.index));
    std::vector<Answer> of_kind;
    const Answer all = ask("state")["controls"];
    for (const auto& ctl : all)
      if (ctl["kind"] == c.kind) of_kind.push_back(ctl);
    ASSERT_EQ(of_kind.size(), 3u);
    tap(of_kind[c.index]);
    const Answer popups = ask("state")["popups"];
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]["title"], c.title);
    EXPECT_EQ(popups[0]["body"].get<std::string>().rfind(c.body_start, 0), 0u) << popups[0]["body"];
    EXPECT_EQ(game().scene(), Scene::menu);  // no round started
    frames(15);                              // the box has opened
    tap_kind("objOkButton");
    EXPECT_FALSE(game().exists<objPopUp>());
  }
}

TEST_F(MenuTest, AnOpenModeAsksToContinueOnlyWhenItHasASavedRound) {
  struct Case {
    bool saved;
    const char* answer;  // "" when no question is asked
    int load;
    bool file_after;
  };
  for (Case c : {Case{false, "", 0, false}, Case{true, "yes", 1, true}, Case{true, "no", 0, false}}) {
    SCOPED_TRACE(c.answer);
    sim = std::make_unique<Simulator>(options());
    if (c.saved) game().storage().write_text("normal.dat", "saved");
    to_menu();
    settle();
    EXPECT_EQ(control("objModeButton", "Normal Mode")["save_icon"], c.saved);
    tap_kind("objPlayButton");
    settle();
    tap_kind("objModeButton", "Normal Mode");
    EXPECT_EQ(game().mode(), Mode::normal);
    const Answer questions = ask("state")["questions"];
    ASSERT_EQ(questions.size(), c.saved ? 1u : 0u);
    if (c.saved) {
      EXPECT_EQ(questions[0]["text"], kContinueQuestion);
      // The menu keeps running until the answer comes.
      frames(30);
      EXPECT_EQ(game().scene(), Scene::menu);
      EXPECT_TRUE(game().all<objTransition>().empty());
      ASSERT_TRUE(run(std::string("answer ") + c.answer));
      frames(1);
    }
    EXPECT_EQ(game().g.load, c.load);
    EXPECT_EQ(game().storage().exists("normal.dat"), c.file_after);
    ASSERT_EQ(game().all<objTransition>().size(), 1u);
    EXPECT_EQ(game().all<objTransition>()[0]->next, Scene::level_loading);
  }
}

TEST_F(MenuTest, TheSavedGameIconShowsWhatWasThereWhenTheMenuWasBuilt) {
  to_menu();
  settle();
  game().storage().write_text("timed.dat", "saved");
  frames(5);
  EXPECT_EQ(control("objModeButton", "Normal Mode")["save_icon"], false);
  EXPECT_EQ(control("objModeButton", "Locked")["save_icon"], false);
}

TEST_F(MenuTest, TheBackKeyScrollsHomeFromTheSidePagesAndEndsTheGameOnTheMainPage) {
  struct Case {
    const char* button;  // "" to stay on the main page
    bool popup;
    double target_after;  // in screen widths
    bool ended;
  };
  for (Case c : {Case{"objStatsButton", false, 1, false}, Case{"objPlayButton", false, 1, false},
                 Case{"", true, 1, false}, Case{"", false, 1, true}}) {
    SCOPED_TRACE(testing::Message() << c.button << c.popup);
    sim = std::make_unique<Simulator>(options());
    to_menu();
    settle();
    if (*c.button) {
      tap_kind(c.button);
      settle();
      EXPECT_NE(menu()->target_xview, W());
    }
    if (c.popup) game().create<objPopUp>(0, 0);
    run("key back");
    frames(1);
    EXPECT_EQ(menu()->target_xview, c.target_after * W());
    EXPECT_FALSE(game().exists<objPopUp>());
    EXPECT_EQ(ask("state")["ended"], c.ended);
    EXPECT_EQ(game().scene(), Scene::menu);
  }
}

TEST_F(MenuTest, ABackHeldAcrossTheWipeFromTheGameOverScreenNeverEndsTheGame) {
  // The first Back leaves the game-over screen behind the wipe; a second one, at any frame of the wipe
  // (about nine frames, switching halfway) or while the menu is still fading in (ten frames from the
  // switch), lands on the main page and must not end the game there.
  for (int second = 0; second <= 12; ++second) {
    SCOPED_TRACE(second);
    sim = std::make_unique<Simulator>(options());
    to_menu();
    game().g.settings.modeMessage = 0;
    run("start normal");
    ASSERT_TRUE(run("until play 400"));
    level_end(game());
    ASSERT_TRUE(run("until gameover 200"));
    frames(40);
    run("key back");
    frames(1 + second);
    run("key back");
    frames(1);
    ASSERT_TRUE(run("until menu 40"));
    frames(2);
    EXPECT_FALSE(ask("state")["ended"]);
    // On a menu that has stood still, Back ends the game as before.
    settle();
    run("key back");
    frames(1);
    EXPECT_TRUE(ask("state")["ended"]);
  }
}

TEST_F(MenuTest, ADoubleTapOnPlayPicksNoModeWhileThePageScrolls) {
  // The second tap of a double tap, a few frames after the first, at the same point: the mode buttons
  // scroll under it. On a fresh profile Timed is locked, so a press that got through would open its pop-up.
  for (int gap = 0;; ++gap) {
    SCOPED_TRACE(gap);
    sim = std::make_unique<Simulator>(options());
    to_menu();
    settle();
    const Answer play = control("objPlayButton", "Play!");
    tap(play);
    frames(gap);
    if (std::fabs(game().camera_x - 2 * W()) <= 1) break;  // the page stands: a tap now is meant
    tap(play);
    frames(60);
    EXPECT_EQ(menu()->target_xview, 2 * W());
    EXPECT_FALSE(game().exists<objPopUp>());
    EXPECT_FALSE(game().exists<objTransition>());
    EXPECT_EQ(game().scene(), Scene::menu);
  }
  // Once the page stands, the same point picks what is there: Timed, locked.
  sim = std::make_unique<Simulator>(options());
  to_menu();
  settle();
  const Answer play = control("objPlayButton", "Play!");
  tap(play);
  settle();
  tap(play);
  frames(2);
  EXPECT_TRUE(game().exists<objPopUp>());
}

TEST_F(MenuTest, TheMenusOtherButtonsLeadWhereTheySay) {
  struct Case {
    const char* page;  // button that turns to the page first, "" for the main page
    const char* kind;
    double target;  // the page after, in screen widths
    std::string message;
    std::string wipe;
  };
  const std::vector<Case> cases = {
      {"", "objStatsButton", 0, "", ""},
      {"", "objPlayButton", 2, "", ""},
      {"objStatsButton", "objBackButton", 1, "", ""},
      {"objPlayButton", "objBackButton", 1, "", ""},
      {"", "objShopButton", 1, "In-game shop coming soon!", ""},
      // A desktop has no game-services platform: the device's own records screens stand in.
      {"", "objAchievementsButton", 1, "", "achievements"},
      {"", "objLeadersButton", 1, "", "leaderboards"},
      {"", "objSettingsButton", 1, "", "settings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    sim = std::make_unique<Simulator>(options());
    to_menu();
    settle();
    if (*c.page) {
      tap_kind(c.page);
      settle();
    }
    // The control on screen: each side page has its own Back button.
    Answer target;
    const Answer all = ask("state")["controls"];
    for (const auto& ctl : all)
      if (ctl["kind"] == c.kind && ctl["on_screen"]) target = ctl;
    ASSERT_FALSE(target.is_null());
    tap(target);
    EXPECT_EQ(menu()->target_xview, c.target * W());
    const auto& boxes = sim->device().messages;
    EXPECT_EQ(boxes.empty() ? "" : boxes.back(), c.message);
    auto wipes = game().all<objTransition>();
    EXPECT_EQ(wipes.empty() ? std::string() : scene_name(wipes[0]->next), c.wipe);
    EXPECT_EQ(game().keep_intact(Scene::menu), !c.wipe.empty());
  }
}

TEST_F(MenuTest, StatisticsShowWhatTheFileHeldWhenTheMenuWasBuilt) {
  Stats st;
  st.normalhighscore = 1234;
  st.timeplayed = 3725;
  st.longestword = "QUILL";
  st.gamesplayed = 7;
  game().g.stats = st;
  save_stats(game());
  game().g.stats = Stats{};
  to_menu();
  frames(2);
  auto* page = game().first<objStats>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->timeformatted, "01:02:05");
  std::string values;
  const Answer drawn = ask("draws")["draws"];
  for (const auto& d : drawn)
    if (d["op"] == "text" && d["colour"] == "#FFA040") values = d["text"].get<std::string>();
  EXPECT_EQ(values, "###1234##0##0##0##7##01:02:05##0##QUILL");
}

TEST_F(MenuTest, ARoundLeftThroughSaveAndExitArrivesInTheMenuWithTheMenuState) {
  to_menu();
  game().g.settings.modeMessage = 0;
  run("start normal");
  ASSERT_TRUE(run("until play 400"));
  frames(30);
  tap_kind("objPauseButton");
  settle();
  EXPECT_EQ(game().state(), State::paused);
  tap_kind("objExitButton");
  ASSERT_TRUE(run("until menu 60"));
  EXPECT_EQ(game().state(), State::menu);
  settle();
  // A Back there no longer tries to resume a round.
  run("key back");
  frames(1);
  EXPECT_FALSE(game().exists<objPauseButton>());
  EXPECT_TRUE(ask("state")["ended"]);
}

TEST_F(MenuTest, TheLoadersRefusalOfTheDictionaryArrivesInTheMenuWithTheMenuState) {
  to_menu();
  game().g.settings.modeMessage = 0;
  run("start normal");
  ASSERT_TRUE(run("until play 400"));
  tap_kind("objPauseButton");
  settle();
  game().g.words.insert_or_assign("QQQQ", "");  // no longer the shipped dictionary
  tap_kind("objRestartButton");
  ASSERT_TRUE(run("until level_loading 60"));
  ASSERT_TRUE(run("until menu 100"));
  EXPECT_EQ(game().state(), State::menu);
  EXPECT_EQ(sim->device().messages.back(), kDataEditedMessage);
  settle();
  EXPECT_EQ(menu()->target_xview, W());
}

}  // namespace
}  // namespace qm::test
