// The shop: four pages of item panels behind four tabs. The player swipes between the pages (the
// camera follows the finger without limits and eases back to the nearest page on release), taps a tab,
// or steps with the Left and Right keys, which wrap around. Nothing is bought: the two theme items set
// the board theme of the next round, every other item only refreshes the panels.
#pragma once

#include <string>
#include <vector>

#include "ui/widgets.h"

namespace qm {

class objTab;

// Its camera eases to `target_xview`, the page's x.
class objShop : public PagedScreen {
 public:
  static constexpr int kPages = 4;

  const char* kind() const override { return "objShop"; }
  void describe(FieldSink& out) const override;
  void on_create() override;
  void late_update() override;
  void on_key(Key key) override;
  void on_pressed() override;
  void on_released() override;
  void draw() override;

  std::vector<Handle<objTab>> tabs;
  Handle<objBackButton> back_button;
  int page = 0;
  int min_page = 0, max_page = kPages - 1;
  bool pressed = false;
  double press_camera_x = 0, press_pointer_x = 0;
  Colour colour;
  // A tab released over in this frame: its page wins over the nearest one.
  int tab_choice = -1;
};

// A tab: tapping it turns the shop to its page.
class objTab : public objHelpButton {
 public:
  const char* kind() const override { return "objTab"; }
  void on_activate() override;
  void draw() override;

  int index = 0;
};

// A panel of the shop; the base item is also the placeholder of an empty place.
class objShopItem : public Object, public ItemActivation, public InfoSource {
 public:
  const char* kind() const override { return "objShopItem"; }
  void describe(FieldSink& out) const override;
  void on_create() override;
  void draw() override;

  // What its "Activate" button does: the base item only refreshes every panel.
  void activate_item() override;
  // Its name and description in a pop-up.
  void show_info() override;
  // Lights the panel of the theme in use; only the theme items do anything here.
  virtual void refresh_active() {}
  // Shrinks the panel, its image and its help icon by k around the panel's centre; the button follows
  // the panel's lower edge.
  void fit(double k);

  std::string name = "An item";
  std::string description;
  double width = 0, height = 0;  // the panel's half-size
  const Sprite* sprite = nullptr;
  double item_scale = 0;
  int active = 0;
  Handle<objShopItemButton> button;
  Handle<objShopItemHelp> help;

 protected:
  // Every item refreshes its look from the current theme.
  void refresh_every_item();
};

// A theme: activating it makes it the board theme from the next round on.
class ThemeItem : public objShopItem {
 public:
  void activate_item() override;
  void refresh_active() override;

 protected:
  void set_up(int theme_code, const char* item_name, const Sprite* image);
  int theme_code_ = 0;
};

class objDefaultItem : public ThemeItem {
 public:
  const char* kind() const override { return "objDefaultItem"; }
  void on_create() override;
};

class objSpaceItem : public ThemeItem {
 public:
  const char* kind() const override { return "objSpaceItem"; }
  void on_create() override;
};

class objNoAdsItem : public objShopItem {
 public:
  const char* kind() const override { return "objNoAdsItem"; }
  void on_create() override;
};

// Opens the shop as the settings button opens the settings: the scene and state left are recorded
// (and the scene kept as it is), so that Back returns there. The game itself has no control for it.
void open_shop(Game& game);

}  // namespace qm
