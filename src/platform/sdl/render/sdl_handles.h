// Owning handles for SDL's objects: each frees its object with the matching SDL call when it goes, so
// no code frees one by hand. The SDL types are only declared here; the deleters live in the .cpp.
#pragma once

#include <memory>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
struct _TTF_Font;

namespace qm::sdl {

struct Free {
  void operator()(SDL_Renderer* p) const;
  void operator()(SDL_Surface* p) const;
  void operator()(SDL_Texture* p) const;
  void operator()(SDL_Window* p) const;
  void operator()(_TTF_Font* p) const;
};

using RendererPtr = std::unique_ptr<SDL_Renderer, Free>;
using SurfacePtr = std::unique_ptr<SDL_Surface, Free>;
using TexturePtr = std::unique_ptr<SDL_Texture, Free>;
using WindowPtr = std::unique_ptr<SDL_Window, Free>;
using FontPtr = std::unique_ptr<_TTF_Font, Free>;

// A new ARGB8888 surface of w x h (null when SDL cannot make it).
SurfacePtr argb_surface(int w, int h);

}  // namespace qm::sdl
