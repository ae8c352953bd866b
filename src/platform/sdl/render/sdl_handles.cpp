/*
 * Overload resolution on the pointer type picks the SDL release call, so one stateless deleter
 * serves every handle.
 */
#include "platform/sdl/render/sdl_handles.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace qm::sdl {

void Free::operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
void Free::operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
void Free::operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
void Free::operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
void Free::operator()(_TTF_Font* p) const { TTF_CloseFont(p); }

SurfacePtr argb_surface(int w, int h) {
  // SDL zeroes the new pixels, so the surface starts fully transparent.
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
}

}  // namespace qm::sdl
