// The renderer drawing on the graphics card without a visible window: SDL's offscreen video driver with
// an accelerated (OpenGL through EGL) renderer. For measuring real drawing cost on machines without a
// display; null where no such driver or renderer is available.
#pragma once

#include <memory>

#include "platform/sdl/render/sdl_renderer.h"

namespace qm {

std::unique_ptr<SdlRenderer> create_offscreen_gpu(int width, int height);

}  // namespace qm
