// The main menu: the statistics page, the main page and the mode page, side by side; the camera eases
// between them. The menu opens on the main page and is built afresh whenever the scene starts, except
// on the way back from the settings screen, which finds it as it was left.
#pragma once

#include <string>

#include "effects/feedback.h"
#include "ui/widgets.h"

namespace qm {

class objPopUp;

// Its camera x eases to `target_xview`: 0 (statistics), W (main page) or 2 x W (modes). It also fades
// the screen in from black over its first ten frames and writes the version on the main page.
class objMenu : public PagedScreen {
 public:
  const char* kind() const override { return "objMenu"; }
  void describe(FieldSink& out) const override;
  void on_create() override;
  void late_update() override;
  void draw() override;

  double a = 1;  // opacity of the black fade-in
};

// The title stamp: falls and lands as a star does, but shakes the screen only when the main page is
// what the menu shows at that moment (a player already on another page is not shaken).
class objTitle : public objStar {
 public:
  const char* kind() const override { return "objTitle"; }
  void on_create() override;

 protected:
  bool shakes_on_landing() const override;
};

// The longest word on the statistics page, which the player can tap for what it means (in a pop-up).
// The page places it over the word as it draws it.
class objLongestWord : public Object {
 public:
  const char* kind() const override { return "objLongestWord"; }
  void describe(FieldSink& out) const override;
  bool press_box(PressBox* out) const override;
  bool hit_test(double px, double py) const override;
  void on_pressed_over() override { pressed = true; }
  void on_released_over() override;
  void on_released() override { pressed = false; }
  // A pop-up opened while the meaning was still on its way (in the browser) gets it when it comes.
  void late_update() override;

  std::string word;
  Handle<objPopUp> waiting;
  double w = 0, h = 0;  // the word's box, centred on (x, y)
  bool pressed = false;
};

// The statistics page: the lifetime statistics as read when the menu was built.
class objStats : public Object {
 public:
  const char* kind() const override { return "objStats"; }
  void on_create() override;
  void draw() override;

  std::string timeformatted;
  Handle<objLongestWord> longest;
};

// A mode of the mode page: purple, and grey reading "Locked" from its third frame on when the mode is
// locked, with what opens it in a short line under that, with its help icon beside it and, when the mode has
// a saved round, the saved-game icon. Picking an open mode starts the round loader, after asking whether to
// continue a saved round.
class objModeButton : public objButton, public InfoSource {
 public:
  const char* kind() const override { return "objModeButton"; }
  void describe(FieldSink& out) const override;
  void on_create() override;
  void on_timer(int index) override;
  void on_async(const AsyncEvent& event) override;
  void draw() override;
  void show_info() override;

  std::string description = "This is a mode!";
  std::string savefile = "mode.dat";
  Mode mode = Mode::normal;
  bool locked = true;
  std::string lockedText = "This is locked!";
  std::string unlock_hint;  // while locked, a short line under "Locked": what opens the mode
  int msg = -1;             // the continue question asked, -1 while none is pending
  bool draw_save_icon = false;
  Handle<objShopItemHelp> help;

 protected:
  void act() override;
};

// The version written on the main page: the build's own, as --version prints it.
inline constexpr const char* kVersionText = "v" QUILLOMO_VERSION;
inline constexpr const char* kContinueQuestion = "Do you want to continue your previous game?";

}  // namespace qm
