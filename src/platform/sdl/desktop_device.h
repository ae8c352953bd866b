// The desktop's device: the window's own size and background state, and message boxes and yes/no
// questions that the game draws itself over everything. While a dialog shows it holds the pointer; the
// frames go on underneath, and a question's answer arrives as an event between frames.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/device.h"
#include "platform/input.h"
#include "platform/renderer.h"

namespace qm {

class DesktopDevice : public Device {
 public:
  OsKind os() const override { return OsKind::desktop; }
  int display_width() const override { return display_w_; }
  int display_height() const override { return display_h_; }
  bool network_connected() const override;
  bool in_background() const override { return background_; }
  void message_box(const std::string& text) override;
  int question(const std::string& text) override;
  std::vector<AsyncEvent> take_events() override;
  void end_application() override { ending_ = true; }
  bool ending() const override { return ending_; }
  bool prefers_reduced_motion() const override { return reduced_motion_; }
  void vibrate(int milliseconds) override {
    if (vibrator_) vibrator_(milliseconds);
  }

  void set_display(int w, int h) { display_w_ = w, display_h_ = h; }
  void set_background(bool b) { background_ = b; }
  // A browser page tells what its system wants (prefers-reduced-motion) and lends its vibration motor
  // (navigator.vibrate on phones); a desktop window has neither, and a vibration does nothing.
  void set_reduced_motion(bool b) { reduced_motion_ = b; }
  void set_vibrator(std::function<void(int)> v) { vibrator_ = std::move(v); }

  // How the dialogs look: the game's own button images and fonts, read through pointers because the
  // game makes them while it loads, after the device is attached. Any that is still missing falls back
  // to plain shapes and `fallback_font`.
  struct Look {
    const Sprite* const* yes_button = nullptr;
    const Sprite* const* no_button = nullptr;
    const FontId* body_font = nullptr;
    const FontId* label_font = nullptr;
    FontId fallback_font = nullptr;
  };
  // Dialogs: drawn over the frame, in screen pixels of a view of `w` x `h`.
  void attach(Renderer* renderer, Look look, double scale, int w, int h);
  void draw_dialog(double view_x, double view_y);
  // Takes the pointer and the keys while a dialog shows: a release over a button that was pressed
  // answers it, Enter answers yes (or closes a message). Back (Backspace, or Escape while a dialog
  // shows) and a tap outside the dialog close a question unanswered, as a phone's Back does: its "no"
  // is not taken. Back closes a message too.
  bool capture(FrameInput& in);
  bool showing() const { return !dialogs_.empty(); }
  // The buttons of the dialog in front, in view pixels: yes then no, or a message's one button.
  struct Box {
    double x1, y1, x2, y2;
  };
  std::vector<Box> buttons() const;
  // The dialog's box in view pixels.
  Box frame() const;

 private:
  struct Dialog {
    int id;  // 0: a message box
    std::string text;
  };
  void answer(int button);
  // Closes the dialog in front; a question's asker hears that it was closed unanswered.
  void close_unanswered();

  std::deque<Dialog> dialogs_;
  std::vector<AsyncEvent> events_;
  int next_id_ = 1;
  int display_w_ = 0, display_h_ = 0;
  bool background_ = false;
  bool ending_ = false;
  bool reduced_motion_ = false;
  std::function<void(int)> vibrator_;
  Renderer* renderer_ = nullptr;
  Look look_;
  double scale_ = 1;
  int w_ = 0, h_ = 0;
  int pressed_button_ = -1;
  bool pressed_outside_ = false;
};

}  // namespace qm
