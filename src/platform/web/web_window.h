// The game in a browser page: SDL2 built for the web draws into the page's canvas with WebGL and turns
// the page's mouse, touch and key events into SDL events; this class sizes the canvas, turns those
// events into the game's input and paces the frames on the browser's animation frames.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/sdl/desktop_device.h"
#include "platform/sdl/render/sdl_handles.h"

namespace qm {

class WebWindow {
 public:
  // Opens the canvas at the page's size in device pixels, kept at phone proportions (9 : 16).
  WebWindow();
  ~WebWindow();
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  bool ok() const { return window_ != nullptr; }
  const std::string& error() const { return error_; }
  // The view size the game lays itself out from: the canvas in device pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  std::unique_ptr<Renderer> create_renderer();
  // Turns the events that arrived into input, and the page's visibility into the background switch.
  void pump(QueuedInput& input, DesktopDevice& device, Renderer& renderer);

  // Runs `frame` at `fps` frames per second on the browser's animation frames, for ever; the browser
  // owns the loop, so this never returns.
  [[noreturn]] static void run(int fps, std::function<void()> frame);

 private:
  sdl::WindowPtr window_;
  sdl::RendererPtr renderer_;
  int width_ = 360, height_ = 640;
  std::string error_;
};

// The page shows a one-line message in place of the game (no WebGL, say).
void show_page_message(const std::string& text);
// Hides the page's loading indicator once the game draws.
void page_ready();

// A hook for the browser test: the page's script calls Module._quillomo_test_state() and gets the text
// `hook` returns (the game's scene and the controls' places, as JSON).
void set_test_hook(std::function<std::string()> hook);

}  // namespace qm
