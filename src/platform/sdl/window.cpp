#include "platform/sdl/window.h"

#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

#include "platform/sdl/keys.h"
#include "platform/sdl/render/sdl_renderer.h"

namespace qm {

namespace {
volatile std::sig_atomic_t stop_signal = 0;
volatile std::sig_atomic_t raise_signal = 0;
extern "C" void on_stop_signal(int) { stop_signal = 1; }
extern "C" void on_raise_signal(int) { raise_signal = 1; }
}  // namespace

void watch_stop_signals() {
  // Installed before SDL starts, which then leaves them alone.
  std::signal(SIGTERM, on_stop_signal);
  std::signal(SIGINT, on_stop_signal);
  std::signal(SIGUSR1, on_raise_signal);
}

bool stop_asked() { return stop_signal != 0; }

bool ask_to_come_forward(int pid) { return pid > 0 && ::kill(pid, SIGUSR1) == 0; }

SdlWindow::SdlWindow(int width, int height, const std::string& title) : width_(width), height_(height) {
  // Touches come as touches, never also as mouse clicks (the game has one pointer).
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const bool driver_asked = asked && *asked;
  // Without its runtime folder Wayland cannot be reached, and libwayland says so on standard error when
  // SDL tries; so it is left out of the drivers SDL tries.
  if (!driver_asked && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("XDG_RUNTIME_DIR")) {
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
      std::string d = SDL_GetVideoDriver(i);
      if (d != "wayland") drivers += (drivers.empty() ? "" : ",") + d;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    no_display_ = !driver_asked;
    error_ = SDL_GetError();
    return;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!driver_asked && (driver == "offscreen" || driver == "dummy")) {
    no_display_ = true;
    error_ = "no display";
    return;
  }
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
    std::tie(width_, height_) = first_size(usable.w, usable.h);
  sdl::WindowPtr w(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_,
                                    height_, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!w) {
    error_ = SDL_GetError();
    return;
  }
  sdl::RendererPtr r(SDL_CreateRenderer(w.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
  if (!r) r.reset(SDL_CreateRenderer(w.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!r) {
    error_ = SDL_GetError();
    return;
  }
  // The game draws at its view size; SDL scales that to the window and maps the mouse back.
  SDL_RenderSetLogicalSize(r.get(), width_, height_);
  window_ = std::move(w);
  renderer_ = std::move(r);
}

SdlWindow::~SdlWindow() {
  renderer_.reset();
  window_.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::pair<int, int> SdlWindow::first_size(int usable_w, int usable_h) {
  // Whole multiples of 9 x 16 keep the proportions exact.
  const int k = std::max(10, std::min(usable_h * 9 / 10 / 16, usable_w * 9 / 10 / 9));
  return {9 * k, 16 * k};
}

std::unique_ptr<Renderer> SdlWindow::create_renderer() {
  auto r = SdlRenderer::create_window(renderer_.get(), width_, height_);
  // A still screen (a menu at rest, a pop-up open) is drawn once, not thirty times a second.
  r->set_skip_still_frames(true);
  return r;
}

bool SdlWindow::pump(QueuedInput& input, DesktopDevice& device, Renderer& renderer) {
  SDL_Renderer* r = renderer_.get();
  auto finger = [&](const SDL_TouchFingerEvent& f, float* lx, float* ly) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_.get(), &ww, &wh);
    SDL_RenderWindowToLogical(r, static_cast<int>(f.x * ww), static_cast<int>(f.y * wh), lx, ly);
  };
  bool open = true;
  // Another copy of the game, started on this save folder, asked this one to show itself.
  if (raise_signal) {
    raise_signal = 0;
    SDL_RestoreWindow(window_.get());
    SDL_RaiseWindow(window_.get());
    raised_ += 1;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION:
        mouse_to_input(e, input);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        float lx = 0, ly = 0;
        finger(e.tfinger, &lx, &ly);
        finger_to_input(e.type, lx, ly, input);
        break;
      }
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        // Escape closes a dialog, as Back does; otherwise the desktop leaves it to the window manager.
        if (auto key = game_key(e.key.keysym.sym, /*escape_is_back=*/device.showing())) input.key(*key);
        break;
      case SDL_WINDOWEVENT:
        // What the window showed may be gone: the next frame is drawn even if it is still.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
          renderer.redraw();
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
          hidden_ = true;
        if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_EXPOSED)
          hidden_ = false;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) unfocused_ = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) unfocused_ = false;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        app_background_ = true;
        break;
      case SDL_APP_WILLENTERFOREGROUND:
      case SDL_APP_DIDENTERFOREGROUND:
        app_background_ = false;
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        renderer.mark_targets_lost();
        break;
      default:
        break;
    }
  }
  device.set_background(hidden_ || unfocused_ || app_background_);
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) device.set_display(mode.w, mode.h);
  return open && !stop_asked();
}

void SdlWindow::wait_next_frame(int fps) {
  // Frames are paced on an absolute schedule so they stay evenly spaced whatever the screen's refresh
  // rate; between them the thread sleeps. After a long stall the schedule restarts instead of racing.
  const uint64_t freq = SDL_GetPerformanceFrequency();
  const uint64_t period = freq / static_cast<uint64_t>(fps);
  uint64_t now = SDL_GetPerformanceCounter();
  if (next_frame_ == 0 || now > next_frame_ + 4 * period) next_frame_ = now;
  next_frame_ += period;
  if (next_frame_ > now) {
    auto wait = std::chrono::nanoseconds((next_frame_ - now) * 1000000000ull / freq);
    std::this_thread::sleep_for(wait);
  }
}

void SdlWindow::show_message(const std::string& title, const std::string& text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr);
}

std::string SdlWindow::save_folder() {
  char* p = SDL_GetPrefPath("Quillomo", "Quillomo");
  std::string out = p ? p : "";  // none could be made: the game keeps nothing
  SDL_free(p);
  return out;
}

}  // namespace qm
