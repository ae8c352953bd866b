// The modal pop-up dialog and its OK button.
//
// Whoever opens a pop-up creates an objPopUp and sets its title, body and, if wanted, button text in
// the same step; the pop-up reads them one frame later, when it sizes itself and makes its OK button.
// It always opens at the centre of what the screen shows. In a round it pauses the round (without the
// pause menu) for as long as it is open. While any pop-up exists, buttons and help icons take no presses.
#pragma once

#include <string>

#include "core/object.h"
#include "runtime/handle.h"
#include "ui/widgets.h"

namespace qm {

// The OK button rides on its pop-up's lower edge: it does not slide, and it takes presses while pop-ups
// are open. A release over it after a press closes every pop-up.
class objOkButton : public objButton {
 public:
  const char* kind() const override { return "objOkButton"; }
  void on_create() override;
  void on_pressed_over() override;
  void on_released_over() override;
  void late_update() override {}
};

class objPopUp : public Object {
 public:
  const char* kind() const override { return "objPopUp"; }
  void describe(FieldSink& out) const override;
  void on_create() override;
  void on_timer(int index) override;
  void draw() override;
  void on_destroy() override;

  std::string title = "Message:";
  std::string body =
      "Hello, this is a message which#should pop up on the screen.#You can hit 'OK' to get rid of#this "
      "message!";
  std::string button = "OK!";
  double width = 0, height = 0;    // current half-size of the box
  double twidth = 0, theight = 0;  // the half-size it grows to
  FontId font = nullptr;
  Handle<objOkButton> buttonId;
};

}  // namespace qm
