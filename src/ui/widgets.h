// The widgets every screen is built from: the sliding base, the text button and its kinds, the icon
// buttons and the small help icons.
//
// Buttons are idle or pressed. A press over one (while no pop-up is open) gives the click-down sound
// and the pressed look; the release over it gives the click-up sound, ends every screen shake and, if
// the press began on it, runs the kind's action; any release makes it idle again.
#pragma once

#include <string>

#include "core/object.h"
#include "runtime/handle.h"

namespace qm {

// A screen whose camera eases between pages side by side (the main menu): the buttons that turn its
// pages set the camera x it eases to.
class PagedScreen : public Object {
 public:
  double target_xview = 0;
};
// Whether a paged screen's camera is still easing to its page (more than a pixel away). Its controls
// take no press meanwhile: a second tap of a double tap would land on whatever scrolls under the finger.
bool page_turning(const Game& game);

// Whatever slides into place: it eases to (targetx, targety), or back to where it was created while
// `enabled` is off.
class objSmoothMove : public Object {
 public:
  const char* kind() const override { return "objSmoothMove"; }
  void on_create() override;
  void late_update() override;

  double targetx = 0, targety = 0;
  double k = 0.15;
  bool enabled = true;
};

// The text button.
class objButton : public objSmoothMove {
 public:
  const char* kind() const override { return "objButton"; }
  void describe(FieldSink& out) const override;
  bool press_box(PressBox* out) const override;
  void on_create() override;
  void on_pressed_over() override;
  void on_released_over() override;
  void on_released() override;
  void draw() override;

  // The background image and its drawn size (both axes); the hit area follows both.
  void set_image(const Sprite* s);
  void set_size(double size);
  const Sprite* image() const { return sprite_; }
  double size() const { return size_; }

  bool pressed = false;
  std::string text;
  FontId font = nullptr;
  double text_dy = 0;  // the label's place below the button's middle (a second line may stand under it)

 protected:
  // The kind's action: runs on a release over the button, after the common feedback, when the press
  // began on the button.
  virtual void act() {}
  // The click-up sound and the end of every shake, unless a pop-up is open or the press began elsewhere.
  void release_feedback();
  // An icon button's look: a one-pixel dark rim, then the icon, grey while pressed.
  void draw_icon();

 private:
  const Sprite* sprite_ = nullptr;
  double size_ = 1;
};

// --- the text buttons of the screens ----------------------------------------------------------------

// "Play!" on the menu (to the mode page), "Resume" in the pause menu.
class objPlayButton : public objButton {
 public:
  const char* kind() const override { return "objPlayButton"; }
  void on_create() override;

 protected:
  void act() override;
};

// "Statistics": scrolls the menu to its statistics page.
class objStatsButton : public objButton {
 public:
  const char* kind() const override { return "objStatsButton"; }
  void on_create() override;

 protected:
  void act() override;
};

// "Achievements": the game-services achievements view, the device's own achievements screen where no
// platform exists, or a message when it cannot be reached.
class objAchievementsButton : public objButton {
 public:
  const char* kind() const override { return "objAchievementsButton"; }
  void on_create() override;

 protected:
  void act() override;
};

// "Restart": a fresh round of the same mode.
class objRestartButton : public objButton {
 public:
  const char* kind() const override { return "objRestartButton"; }
  void on_create() override;

 protected:
  void act() override;
};

// "Back" (blue), or "Back to Menu" (red) when made after the round has ended.
class objBackButton : public objButton {
 public:
  const char* kind() const override { return "objBackButton"; }
  void on_create() override;
  // Back to where the player came from; the Back key runs it too.
  void go_back();

 protected:
  void act() override { go_back(); }
};

// "Leaderboards" or "Submit Score" on the game-over screen: the leaderboards, as the leaders icon opens
// them.
class objLeaderboardsButton : public objButton {
 public:
  const char* kind() const override { return "objLeaderboardsButton"; }
  void on_create() override;

 protected:
  void act() override;
};

// "More Games": the advert event "more_games".
class objMoreGamesButton : public objButton {
 public:
  const char* kind() const override { return "objMoreGamesButton"; }
  void on_create() override;

 protected:
  void act() override;
};

// What a shop item does when its "Activate" button is released.
class ItemActivation {
 public:
  virtual void activate_item() = 0;

 protected:
  ~ItemActivation() = default;
};

// An owner that explains itself in a pop-up when its help icon is tapped.
class InfoSource {
 public:
  virtual void show_info() = 0;

 protected:
  ~InfoSource() = default;
};

// The button of a shop item; `parent` is the item (an ItemActivation).
class objShopItemButton : public objButton {
 public:
  const char* kind() const override { return "objShopItemButton"; }
  void on_create() override;

  Handle<Entity> parent;

 protected:
  void act() override;
};

// --- icon buttons -----------------------------------------------------------------------------------

// The shop icon: the shop is not open yet.
class objShopButton : public objButton {
 public:
  const char* kind() const override { return "objShopButton"; }
  void on_create() override;
  void draw() override { draw_icon(); }

 protected:
  void act() override;
};

// The cog: the settings screen, which returns to this scene as it was left.
class objSettingsButton : public objButton {
 public:
  const char* kind() const override { return "objSettingsButton"; }
  void on_create() override;
  void draw() override { draw_icon(); }

 protected:
  void act() override;
};

// The leaders icon: the game-services leaderboards view, the device's own leaderboards screen where no
// platform exists, or a message when it cannot be reached.
class objLeadersButton : public objButton {
 public:
  const char* kind() const override { return "objLeadersButton"; }
  void on_create() override;
  void draw() override { draw_icon(); }

 protected:
  void act() override;
};

// --- help icons -------------------------------------------------------------------------------------

// The small help icon. It makes no sound, does not slide, and starts out pressed, so the first release
// over it acts even when the press began elsewhere.
class objHelpButton : public Object {
 public:
  const char* kind() const override { return "objHelpButton"; }
  void describe(FieldSink& out) const override;
  bool press_box(PressBox* out) const override;
  void on_create() override;
  void on_pressed_over() override;
  void on_released_over() override;
  void on_released() override;
  void draw() override;

  // What tapping the icon does.
  virtual void on_activate() {}

  // The icon (the help mark, the padlock, a shop tab…) and its drawn size; the hit area follows both.
  void set_image(const Sprite* s);
  void set_size(double size);
  const Sprite* image() const { return sprite_; }
  double size() const { return size_; }

  Colour col = colours::white;
  bool pressed = true;

 private:
  const Sprite* sprite_ = nullptr;
  double size_ = 1;
};

// Beside the settings screen's "Time Bar" switch.
class objTimeBarHelp : public objHelpButton {
 public:
  const char* kind() const override { return "objTimeBarHelp"; }
  void on_activate() override;
};

// Beside the "Level Alarm" switch.
class objAlarmHelp : public objHelpButton {
 public:
  const char* kind() const override { return "objAlarmHelp"; }
  void on_activate() override;
};

// Beside the "Pop Up Hints" switch.
class objMessageHelp : public objHelpButton {
 public:
  const char* kind() const override { return "objMessageHelp"; }
  void on_activate() override;
};

// Beside the "Reduce Motion" switch.
class objMotionHelp : public objHelpButton {
 public:
  const char* kind() const override { return "objMotionHelp"; }
  void on_activate() override;
};

// Beside a mode button or a shop item; `parent` (an InfoSource) explains itself.
class objShopItemHelp : public objHelpButton {
 public:
  const char* kind() const override { return "objShopItemHelp"; }
  void describe(FieldSink& out) const override;
  void on_activate() override;

  Handle<Entity> parent;
};

// The draw depth of buttons and help icons: above the pause dimmer, below the pop-ups.

}  // namespace qm
