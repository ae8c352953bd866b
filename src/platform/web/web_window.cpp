#include "platform/web/web_window.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/keys.h"
#include "platform/sdl/render/sdl_renderer.h"

namespace qm {

namespace {

// The canvas's size in device pixels: the page's largest 9 : 16 rectangle (letterboxed on wider screens,
// as on a phone held upright), times the screen's pixel ratio so that it is sharp on dense screens.
std::pair<int, int> canvas_size() {
  double css_w = 360, css_h = 640;
  emscripten_get_element_css_size("#canvas", &css_w, &css_h);
  double ratio = emscripten_get_device_pixel_ratio();
  if (!(ratio > 0)) ratio = 1;
  int w = std::max(90, static_cast<int>(std::lround(css_w * ratio)));
  int h = std::max(160, static_cast<int>(std::lround(css_h * ratio)));
  return {w, h};
}

}  // namespace

void web_vibrate(int milliseconds) {
  EM_ASM(
      {
        if (navigator.vibrate) navigator.vibrate($0);
      },
      milliseconds);
}

WebWindow::WebWindow() {
  // Touches come as touches, never also as mouse clicks (the game has one pointer).
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // Keys go to the page only while it has focus, and the browser keeps its own shortcuts.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error_ = SDL_GetError();
    return;
  }
  std::tie(width_, height_) = canvas_size();
  canvas_w_ = width_;
  canvas_h_ = height_;
  sdl::WindowPtr w(
      SDL_CreateWindow("Quillomo", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width_, height_, 0));
  if (!w) {
    error_ = SDL_GetError();
    return;
  }
  sdl::RendererPtr r(SDL_CreateRenderer(w.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
  if (!r) {
    error_ = SDL_GetError();
    return;
  }
  // The canvas's backing store is in device pixels; the page's style sheet gives its size on screen.
  // The game's view keeps the size it was laid out for; SDL scales it to the backing store, with bars
  // where the proportions differ, and maps the pointer back to the view.
  SDL_RenderSetLogicalSize(r.get(), width_, height_);
  EM_ASM({
    var c = Module['canvas'];
    c.style.removeProperty("width");
    c.style.removeProperty("height");
  });
  window_ = std::move(w);
  renderer_ = std::move(r);
}

WebWindow::~WebWindow() {
  renderer_.reset();
  window_.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::unique_ptr<Renderer> WebWindow::create_renderer() {
  return SdlRenderer::create_window(renderer_.get(), width_, height_);
}

void WebWindow::follow_canvas_size(Renderer& renderer) {
  auto [w, h] = canvas_size();
  if (w == canvas_w_ && h == canvas_h_) return;
  canvas_w_ = w;
  canvas_h_ = h;
  // The window is the canvas: its new size is the backing store's, and SDL's renderer fits the view
  // into it again (the resize event it sends on the way sets the new viewport).
  SDL_SetWindowSize(window_.get(), w, h);
  EM_ASM({
    var c = Module['canvas'];
    c.style.removeProperty("width");
    c.style.removeProperty("height");
  });
  // A resized canvas starts out blank.
  renderer.redraw();
}

void WebWindow::pump(QueuedInput& input, DesktopDevice& device, Renderer& renderer) {
  follow_canvas_size(renderer);
  // SDL maps the mouse from the canvas's size on the page to the game's view.
  SDL_Event e;
  float lx = 0, ly = 0;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION:
        mouse_to_input(e, input);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION:
        // Fingers arrive as fractions of the canvas: through its pixels to the view.
        SDL_RenderWindowToLogical(renderer_.get(),
                                  static_cast<int>(e.tfinger.x * static_cast<float>(canvas_w_)),
                                  static_cast<int>(e.tfinger.y * static_cast<float>(canvas_h_)), &lx, &ly);
        finger_to_input(e.type, lx, ly, input);
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (auto key = game_key(e.key.keysym.sym, /*escape_is_back=*/true)) input.key(*key);
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        renderer.mark_targets_lost();
        break;
      default:
        break;
    }
  }
  // The page around the canvas (its bars on a wide screen) takes the scene's backdrop colour, as the
  // window's bars do. Looked at every frame: the browser's own full-screen code paints it black at times.
  const Colour c = renderer.screen_colour();
  EM_ASM(
      {
        var colour = 'rgb(' + $0 + ', ' + $1 + ', ' + $2 + ')';
        if (!(document.body.style.backgroundColor == colour)) document.body.style.backgroundColor = colour;
      },
      int{c.r}, int{c.g}, int{c.b});
  // The system's wish for less motion can change while the page is open.
  device.set_reduced_motion(
      EM_ASM_INT({
        return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
      }) != 0);
  device.set_display(EM_ASM_INT({ return screen.width * (window.devicePixelRatio || 1); }),
                     EM_ASM_INT({ return screen.height * (window.devicePixelRatio || 1); }));
}

namespace {
struct Loop {
  std::function<void()> frame;
  double period_ms = 1000.0 / 30;
  double next_ms = 0;
};

// Called on every animation frame (60 or more a second): runs the game's frames that are due, on an
// absolute schedule so they stay evenly spaced; after a long stall (a hidden tab) the schedule restarts
// instead of racing to catch up.
void on_animation_frame(void* arg) {
  auto* loop = static_cast<Loop*>(arg);
  double now = emscripten_get_now();
  if (loop->next_ms == 0 || now > loop->next_ms + 4 * loop->period_ms) loop->next_ms = now;
  // Half a screen refresh early counts as due, so 30 frames fit into 60 refreshes without beating.
  if (now + 4 < loop->next_ms) return;
  loop->next_ms += loop->period_ms;
  loop->frame();
}
}  // namespace

void WebWindow::run(int fps, std::function<void()> frame) {
  static Loop loop;
  loop.frame = std::move(frame);
  loop.period_ms = 1000.0 / fps;
  emscripten_set_main_loop_arg(on_animation_frame, &loop, 0, 1);
  __builtin_unreachable();
}

void show_page_message(const std::string& text) {
  EM_ASM(
      {
        if (Module['showMessage']) Module['showMessage'](UTF8ToString($0));
      },
      text.c_str());
}

void page_ready() {
  EM_ASM({
    if (Module['ready']) Module['ready']();
  });
}

namespace {
std::function<void(PageEvent)>& page_event_handler() {
  static std::function<void(PageEvent)> handler;
  return handler;
}
}  // namespace

void on_page_event(std::function<void(PageEvent)> handler) { page_event_handler() = std::move(handler); }

void suspend_sound(bool suspend) {
  EM_ASM(
      {
        if (typeof AL != 'object' || !AL.contexts) return;
        for (var id in AL.contexts) {
          var c = AL.contexts[id];
          if (c && c.audioCtx) $0 ? c.audioCtx.suspend() : c.audioCtx.resume();
        }
      },
      suspend);
}

void page_frame_done(bool in_round, bool round_running, bool ending) {
  static int last = -1;
  const int now = (in_round ? 1 : 0) | (round_running ? 2 : 0) | (ending ? 4 : 0);
  if (now == last) return;
  last = now;
  EM_ASM(
      {
        if (Module['gameChanged']) Module['gameChanged']($0 != 0, $1 != 0, $2 != 0);
      },
      in_round, round_running, ending);
}

}  // namespace qm

extern "C" EMSCRIPTEN_KEEPALIVE void quillomo_page_event(int event) {
  auto& handler = qm::page_event_handler();
  if (handler && event >= 0 && event <= 3) handler(static_cast<qm::PageEvent>(event));
}
