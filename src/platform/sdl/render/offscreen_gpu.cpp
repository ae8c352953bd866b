#include "platform/sdl/render/offscreen_gpu.h"

#include <SDL.h>

namespace qm {

namespace {
// The window and its renderer outlive the game renderer's textures: this base is built first and
// destroyed last.
struct GpuContext {
  sdl::WindowPtr window;
  sdl::RendererPtr renderer;
  GpuContext(int w, int h) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    }
    window.reset(SDL_CreateWindow("quillomo-offscreen", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL));
    if (window)
      renderer.reset(
          SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
  }
  // The renderer goes before its window (members go in reverse order).
};

class OffscreenGpuRenderer : private GpuContext, public SdlRenderer {
 public:
  OffscreenGpuRenderer(int w, int h)
      : GpuContext(w, h), SdlRenderer(Mode::window, w, h, GpuContext::renderer.get()) {}
  bool ready() const { return GpuContext::renderer != nullptr; }
  void finish() {
    // The card works asynchronously: reading one pixel back waits until the frame is really drawn.
    Uint32 px;
    SDL_Rect r{0, 0, 1, 1};
    SDL_RenderReadPixels(GpuContext::renderer.get(), &r, SDL_PIXELFORMAT_ARGB8888, &px, 4);
  }

 protected:
  void do_end_frame() override {
    SdlRenderer::do_end_frame();
    finish();
  }
};
}  // namespace

std::unique_ptr<SdlRenderer> create_offscreen_gpu(int width, int height) {
  auto r = std::make_unique<OffscreenGpuRenderer>(width, height);
  if (!r->ready()) return nullptr;
  return r;
}

}  // namespace qm
