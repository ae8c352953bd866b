// The desktop window: an SDL window in portrait, its events turned into the game's input, and steady
// frame pacing. SDL types stay inside this folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/sdl/desktop_device.h"
#include "platform/sdl/render/sdl_handles.h"

namespace qm {

class SdlWindow {
 public:
  SdlWindow(int width, int height, const std::string& title);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  bool ok() const { return window_ != nullptr; }
  // True when SDL found nothing to show a window on but its offscreen or dummy driver, which it was not
  // asked for (SDL_VIDEODRIVER unset): the window would be drawn where nobody sees it.
  bool no_display() const { return no_display_; }
  const std::string& error() const { return error_; }
  // The renderer that draws into this window, at the game's view size (scaled to the window).
  std::unique_ptr<Renderer> create_renderer();
  // Turns the events that arrived into input; false once the window is closed.
  bool pump(QueuedInput& input, DesktopDevice& device, Renderer& renderer);
  // Sleeps until the next frame is due, at a steady `fps`.
  void wait_next_frame(int fps);

  // The app's private save folder.
  static std::string save_folder();

 private:
  // The renderer goes before the window it draws into.
  sdl::WindowPtr window_;
  sdl::RendererPtr renderer_;
  int width_, height_;
  std::string error_;
  bool no_display_ = false;
  uint64_t next_frame_ = 0;
};

}  // namespace qm
