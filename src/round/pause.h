// Pausing and resuming a round; the pause button and the dimmer.
#pragma once

#include <string>

#include "core/meanings.h"
#include "core/object.h"
#include "ui/widgets.h"

namespace qm {

class objPauseButton : public Object {
 public:
  const char* kind() const override { return "objPauseButton"; }
  bool press_box(PressBox* out) const override;
  void on_create() override;
  void on_pressed_over() override;
  void on_released_over() override;
  void on_released() override;
  void late_update() override;
  void draw() override;
  int frame = 0;
};

// The pause menu's dark veil, with the last word played and what it means over the buttons.
class objPause : public Object {
 public:
  const char* kind() const override { return "objPause"; }
  void on_create() override;
  void draw() override;

  std::string last_word;  // "" before the round's first word
  WordMeaning meaning;
  std::string lines;  // the meaning as drawn, broken into lines; made again when the meaning arrives
};

// Pauses the round; `caller` is the entity asking (suspended last), may be null.
// "Save & Exit" in the pause menu.
class objExitButton : public objButton {
 public:
  const char* kind() const override { return "objExitButton"; }
  void on_create() override;

 protected:
  void act() override;
};

void game_pause(Game& game, Entity* caller, bool with_menu);
// Said when "Save & Exit" could not write the round.
inline constexpr const char* kRoundNotSavedMessage = "The round could not be saved.";
void game_resume(Game& game);

}  // namespace qm
