// The desktop window: an SDL window in portrait, its events turned into the game's input, and steady
// frame pacing. SDL types stay inside this folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/sdl/desktop_device.h"
#include "platform/sdl/render/sdl_handles.h"

namespace qm {

class SdlWindow {
 public:
  // Opens the window at its first size (first_size of the display's usable area; `width` x `height`
  // when that area is unknown), which is also the game's view size.
  SdlWindow(int width, int height, const std::string& title);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  bool ok() const { return window_ != nullptr; }
  // The view size the window opened at: the game lays itself out from it.
  int width() const { return width_; }
  int height() const { return height_; }
  // The largest size of phone proportions (9 : 16) within about 90% of a display's usable area (the
  // screen less its panels), so that the window and its title bar fit; never under 90 x 160.
  static std::pair<int, int> first_size(int usable_w, int usable_h);
  // True when SDL found nothing to show a window on but its offscreen or dummy driver, which it was not
  // asked for (SDL_VIDEODRIVER unset): the window would be drawn where nobody sees it.
  bool no_display() const { return no_display_; }
  const std::string& error() const { return error_; }
  // The renderer that draws into this window, at the game's view size (scaled to the window).
  std::unique_ptr<Renderer> create_renderer();
  // Turns the events that arrived into input; false once the window is closed. The game is in the
  // background while the window is minimised or hidden, or another window has the focus, as a phone's
  // app is when another takes the screen.
  bool pump(QueuedInput& input, DesktopDevice& device, Renderer& renderer);
  // How often another copy of the game has had this window brought to the front.
  int times_raised() const { return raised_; }
  // Sleeps until the next frame is due, at a steady `fps`.
  void wait_next_frame(int fps);

  // The app's private save folder.
  static std::string save_folder();
  // A message in the system's own dialog, with or without a window open (nothing when no display).
  static void show_message(const std::string& title, const std::string& text);

 private:
  // The renderer goes before the window it draws into.
  sdl::WindowPtr window_;
  sdl::RendererPtr renderer_;
  int width_, height_;
  std::string error_;
  bool no_display_ = false;
  uint64_t next_frame_ = 0;
  bool hidden_ = false, unfocused_ = false, app_background_ = false;
  int raised_ = 0;
};

// SIGTERM and SIGINT (a desktop session ending, Ctrl+C) ask the game to stop, as closing the window
// does, instead of ending the process on the spot: the loop sees `stop_asked` and the game keeps what
// the player has before it exits.
void watch_stop_signals();
bool stop_asked();
// Asks the copy of the game with process id `pid` to bring its window to the front (it watches for
// that with the stop signals); false when there is no such process to ask.
bool ask_to_come_forward(int pid);

}  // namespace qm
