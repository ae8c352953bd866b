// The shop, opened through the simulator's `open shop` from the menu and from a paused round.
#include "screens/shop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "persistence/settings.h"
#include "platform/storage.h"
#include "round/board_frame.h"
#include "round/pause.h"
#include "support/game_fixture.h"
#include "support/small_world.h"
#include "ui/popup.h"

namespace qm::test {
namespace {

// On the small world: the shop needs none of the shipped words.
class ShopTest : public SmallGameFixture {
 protected:
  void open_from_menu() {
    to_menu();
    frames(30);
    ASSERT_TRUE(run("open shop"));
    ASSERT_TRUE(run("until shop 60"));
    frames(1);
  }
  objShop* shop() { return game().first<objShop>(); }
  double W() { return game().W(); }
  // Lets the camera ease onto its page.
  void settle() { frames(120); }
  template <class T>
  T* item() {
    return game().first<T>();
  }
};

TEST_F(ShopTest, OpensOnItsFirstPageInTheShopState) {
  open_from_menu();
  ASSERT_NE(shop(), nullptr);
  EXPECT_EQ(game().state(), State::shop);
  EXPECT_EQ(shop()->page, 0);
  EXPECT_EQ(game().count<objTab>(), 4);
  EXPECT_EQ(game().count<objShopItem>(), 13);  // three grids of four and the one on the last page
  EXPECT_EQ(game().count<objShopItemButton>(), 13);
  EXPECT_EQ(game().count<objShopItemHelp>(), 13);
  EXPECT_EQ(game().g.previous_room, Scene::menu);
  EXPECT_EQ(game().g.previous_state, State::menu);
  auto* no_ads = item<objNoAdsItem>();
  EXPECT_DOUBLE_EQ(no_ads->x, 3.5 * W());
  EXPECT_DOUBLE_EQ(item<objDefaultItem>()->x, 1.5 * W() - 72 * game().scale());
  EXPECT_DOUBLE_EQ(item<objSpaceItem>()->x, 1.5 * W() + 72 * game().scale());
}

TEST_F(ShopTest, TheArrowKeysStepThroughThePagesAndWrapAround) {
  open_from_menu();
  struct Case {
    const char* key;
    int from, to;
  };
  for (Case c : {Case{"right", 0, 1}, Case{"right", 2, 3}, Case{"right", 3, 0}, Case{"left", 0, 3},
                 Case{"left", 1, 0}}) {
    SCOPED_TRACE(std::string(c.key) + " from " + std::to_string(c.from));
    shop()->page = c.from;
    run(std::string("key ") + c.key);
    frames(1);
    EXPECT_EQ(shop()->page, c.to);
  }
  settle();
  EXPECT_NEAR(game().camera_x, 0, 1);
}

TEST_F(ShopTest, DraggingGoesPastTheEndsAndTheReleaseSettlesOnTheNearestPage) {
  open_from_menu();
  struct Case {
    const char* name;
    int page;
    double drag;  // how far the finger moves (screen widths; right is negative camera)
    int page_after;
  };
  for (Case c : {Case{"past the first page", 0, 0.8, 0}, Case{"past the last page", 3, -0.9, 3},
                 Case{"over half a page on", 1, -0.6, 2}, Case{"under half a page back", 2, 0.3, 2}}) {
    SCOPED_TRACE(c.name);
    shop()->page = c.page;
    settle();
    const double cam = game().camera_x, y = game().H() / 2, x0 = W() / 2;
    press(x0, y);
    move(x0 + c.drag * W() / 2, y);
    move(x0 + c.drag * W(), y);
    // The content follows the finger, without limits.
    EXPECT_NEAR(game().camera_x, cam - c.drag * W(), 1e-6);
    EXPECT_TRUE(shop()->pressed);
    release(x0 + c.drag * W(), y);
    EXPECT_EQ(shop()->page, c.page_after);
    settle();
    EXPECT_NEAR(game().camera_x, c.page_after * W(), 1);
  }
}

TEST_F(ShopTest, ATapOffTheTabsSettlesWhileEasingAndATabWinsOverTheNearestPage) {
  open_from_menu();
  // Page 3 asked for by key: the camera is still near page 0 when the tap comes.
  run("key left");
  frames(3);
  EXPECT_EQ(shop()->page, 3);
  run("tap " + std::to_string(W() / 2) + " " + std::to_string(game().H() / 2));
  EXPECT_EQ(shop()->page, static_cast<int>(std::lround(game().camera_x / W())));
  EXPECT_NE(shop()->page, 3);
  // The themes tab from page 0.
  shop()->page = 0;
  settle();
  auto tabs = game().all<objTab>();
  ASSERT_EQ(tabs.size(), 4u);
  tap_entity(tabs[1]);
  EXPECT_EQ(shop()->page, 1);
  settle();
  EXPECT_NEAR(game().camera_x, W(), 1);
  // A tab still answers after the camera moved: the tabs ride with it.
  tap_entity(game().all<objTab>()[3]);
  EXPECT_EQ(shop()->page, 3);
}

TEST_F(ShopTest, AnItemsButtonTakesNoPressWhileThePageEasesOntoIt) {
  open_from_menu();
  game().g.settings.theme = 0;
  auto* space = item<objSpaceItem>();
  ASSERT_NE(space, nullptr);
  // The themes' page asked for; past halfway there, a finger lands on its "Space" button as it slides.
  run("key right");
  for (int f = 0; f < 100 && game().camera_x < 0.6 * W(); ++f) frames(1);
  ASSERT_GT(std::fabs(game().camera_x - W()), 1);
  objShopItemButton* button = space->button.get();
  const auto tap_button = [&] {
    run("tap " + std::to_string(button->x - game().camera_x) + " " + std::to_string(button->y));
  };
  tap_button();
  EXPECT_EQ(game().g.settings.theme, 0);
  EXPECT_EQ(space->active, 0);
  EXPECT_EQ(shop()->page, 1);
  // At rest, the same tap activates it.
  settle();
  tap_button();
  EXPECT_EQ(game().g.settings.theme, 1);
}

TEST_F(ShopTest, ASwipeUnderAnOpenPopUpTurnsNoPage) {
  open_from_menu();
  settle();
  tap_entity(game().first<objShopItemHelp>());
  ASSERT_EQ(game().count<objPopUp>(), 1);
  const double y = game().H() * 0.8;
  press(W() * 0.9, y);
  for (double x = W() * 0.8; x > W() * 0.1; x -= W() * 0.1) move(x, y);
  release(W() * 0.1, y);
  settle();
  EXPECT_EQ(shop()->page, 0);
  EXPECT_EQ(game().camera_x, 0);
}

TEST_F(ShopTest, ThemesLightTheirPanelAndTheOtherItemsChangeNothing) {
  open_from_menu();
  game().g.settings.ads = 1;
  shop()->page = 1;
  settle();
  struct Case {
    const char* name;
    bool space;  // which theme item, or the others below
    int theme_after;
    int default_active, space_active;
  };
  auto* def = item<objDefaultItem>();
  auto* space = item<objSpaceItem>();
  ASSERT_TRUE(def && space);
  EXPECT_EQ(def->active, 1);
  EXPECT_EQ(space->active, 0);
  for (Case c :
       {Case{"space", true, 1, 0, 1}, Case{"default", false, 0, 1, 0}, Case{"space again", true, 1, 0, 1}}) {
    SCOPED_TRACE(c.name);
    tap_entity((c.space ? static_cast<objShopItem*>(space) : def)->button.get());
    EXPECT_EQ(game().g.settings.theme, c.theme_after);
    EXPECT_EQ(def->active, c.default_active);
    EXPECT_EQ(space->active, c.space_active);
  }
  // "Remove Ads" and a placeholder: nothing changes.
  shop()->page = 3;
  settle();
  tap_entity(item<objNoAdsItem>()->button.get());
  shop()->page = 0;
  settle();
  tap_entity(game().first<objShopItem>()->button.get());
  EXPECT_EQ(game().g.settings.ads, 1);
  EXPECT_EQ(game().g.settings.theme, 1);
  EXPECT_EQ(space->active, 1);
  EXPECT_EQ(item<objNoAdsItem>()->active, 0);
  EXPECT_FALSE(game().storage().exists("set.ini"));  // only Back writes it
}

TEST_F(ShopTest, APlaceholdersHelpShowsItsPlaceholderText) {
  open_from_menu();
  frames(30);
  tap_entity(game().first<objShopItemHelp>());
  auto popups = game().all<objPopUp>();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0]->title, "An item");
  EXPECT_EQ(popups[0]->body.rfind("This is a shop item which you can#buy with your real-life money", 0), 0u);
  EXPECT_EQ(popups[0]->button, "OK!");
}

TEST_F(ShopTest, BackReturnsWhereTheShopWasOpenedAndTheNextRoundWearsTheTheme) {
  struct Case {
    const char* from;
    State state_after;
  };
  for (Case c : {Case{"menu", State::menu}, Case{"play", State::paused}}) {
    SCOPED_TRACE(c.from);
    sim = std::make_unique<Simulator>(options());
    to_menu();
    game().g.settings.modeMessage = 0;
    if (std::string(c.from) == "play") {
      run("start normal");
      ASSERT_TRUE(run("until play 400"));
      frames(20);
      auto* pause = game().first<objPauseButton>();
      tap_entity(pause);
      frames(10);
      ASSERT_EQ(game().state(), State::paused);
    }
    ASSERT_TRUE(run("open shop"));
    ASSERT_TRUE(run("until shop 60"));
    shop()->page = 1;
    frames(120);
    tap_entity(item<objSpaceItem>()->button.get());
    ASSERT_EQ(game().g.settings.theme, 1);
    run("key back");
    ASSERT_TRUE(run(std::string("until ") + c.from + " 60"));
    EXPECT_EQ(game().state(), c.state_after);
    // The file holds the theme.
    game().g.settings.theme = 0;
    load_settings(game());
    EXPECT_EQ(game().g.settings.theme, 1);
    // The next round is drawn in it.
    run("start normal");
    ASSERT_TRUE(run("until level_loading 60"));
    ASSERT_TRUE(run("until play 400"));
    frames(2);
    auto* border = game().first<objBorder>();
    auto* back = game().first<objBackground>();
    ASSERT_TRUE(border && back);
    EXPECT_EQ(border->border_sprite->name, "border_space");
    EXPECT_EQ(back->backdrop->name, "backdrop_space");
  }
}

}  // namespace
}  // namespace qm::test
