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

// A short vibration through the browser (navigator.vibrate): phones' browsers buzz, others have no such
// call or ignore it.
void web_vibrate(int milliseconds);

class WebWindow {
 public:
  // Opens the canvas at the page's size in device pixels, kept at phone proportions (9 : 16).
  WebWindow();
  ~WebWindow();
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  bool ok() const { return window_ != nullptr; }
  const std::string& error() const { return error_; }
  // The view size the game lays itself out from: the canvas in device pixels when the page opened.
  int width() const { return width_; }
  int height() const { return height_; }
  // The canvas's backing store now: it follows the page's size and pixel ratio (a resize, a rotation, a
  // zoom), and the view is scaled into it.
  int canvas_width() const { return canvas_w_; }
  int canvas_height() const { return canvas_h_; }
  std::unique_ptr<Renderer> create_renderer();
  // Turns the events that arrived into input. A canvas whose size on the page changed gets a backing
  // store of its new size in device pixels.
  void pump(QueuedInput& input, DesktopDevice& device, Renderer& renderer);

  // Runs `frame` at `fps` frames per second on the browser's animation frames, for ever; the browser
  // owns the loop, so this never returns.
  [[noreturn]] static void run(int fps, std::function<void()> frame);

 private:
  void follow_canvas_size(Renderer& renderer);

  sdl::WindowPtr window_;
  sdl::RendererPtr renderer_;
  int width_ = 360, height_ = 640;
  int canvas_w_ = 360, canvas_h_ = 640;
  std::string error_;
};

// What the page tells the game between frames (index.html calls Module._quillomo_page_event).
enum class PageEvent {
  shown = 0,     // the tab is visible again
  hidden = 1,    // the tab was hidden or is being closed
  given_up = 2,  // another tab plays now: this one stops for good
  back = 3,      // the browser's Back (a phone's Back gesture)
};
// The game's answer to the page's events; set once, before the loop runs.
void on_page_event(std::function<void(PageEvent)> handler);
// Emscripten's OpenAL plays through Web Audio contexts: suspended, a hidden tab is silent and costs
// nothing; resumed, the sound goes on where it stopped.
void suspend_sound(bool suspend);

// The page shows a one-line message in place of the game (no WebGL, say).
void show_page_message(const std::string& text);
// Hides the page's loading indicator once the game draws.
void page_ready();
// Tells the page, after each frame, whether a round is on screen (the page's full-screen button stays
// off the board) and running (the screen is kept awake meanwhile), and whether the game asked to end
// (Back on the menu's first page: the page leaves as Back does).
void page_frame_done(bool in_round, bool round_running, bool ending);

}  // namespace qm
