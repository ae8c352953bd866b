// SDL's software renderer, redone on its screen surface and in its render targets: the simulator's
// screenshots draw through it.
//
// Tied to SDL 2.26. What it reproduces are that version's internals, not its interface: which draws of
// SDL_RenderGeometry become copies and which triangles, how positions are truncated, the triangles'
// coverage rule and texel choice, the bilinear scaler of copies, and the two blend formulas. A newer SDL
// may change any of them; tests/platform/renderer_test.cpp draws every kind of call both ways and
// compares the pixels, so such a change shows there first. Only the simulator's screen surface and its
// targets (its screenshots) are drawn by it, never a window or the browser, and with another SDL version
// they are drawn by SDL's own software renderer instead (the same pixels, slower): an SDL upgrade changes
// how fast screenshots are made, never whether the game runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sdl/render/sdl_handles.h"

struct SDL_Vertex;
struct SDL_Rect;

namespace qm {

class SoftwareBlit {
 public:
  // Whether the SDL the program runs with is the version reproduced here.
  static bool matches_running_sdl();
  // Draws onto `screen`, which `queue` (SDL's software renderer on that surface) also draws into; SDL's
  // queued commands run first, so that draws keep their order. Both must outlive this object.
  SoftwareBlit(SDL_Renderer* queue, SDL_Surface* screen);
  ~SoftwareBlit();
  SoftwareBlit(const SoftwareBlit&) = delete;
  SoftwareBlit& operator=(const SoftwareBlit&) = delete;

  // SDL_RenderGeometry of `texture` (its pixels) with `filter` (bilinear scaling) and normal or
  // `additive` blending. False, having drawn nothing, when SDL has to draw it: a copy scaled without
  // filtering, or mirrored, which this does not reproduce (the game draws those rarely, and small).
  // `premultiplied`: the texture's colours are already multiplied by their opacity (a render target's),
  // and so are the vertices' (SDL's software renderer has no such blending; the rest is as SDL draws).
  bool geometry(SDL_Surface* texture, const std::vector<SDL_Vertex>& v, const std::vector<int>& idx,
                bool filter, bool additive, bool premultiplied = false);
  // Lays parts of a layer drawn at half the screen's resolution (`layer`, a render target's pixels, its
  // colours multiplied by their opacity) onto the screen at twice their size, normally or `additive`ly.
  // Filtered as a graphics card filters a texture drawn at twice its size: each screen pixel mixes the
  // two nearest texels each way, a quarter and three quarters, and the layer's edges hold; so a part's
  // edges mix with the texels beyond them, wherever the parts end. (No SDL draws this: its software
  // renderer has no premultiplied blending.)
  void layer(SDL_Surface* layer, const std::vector<SDL_Rect>& parts, bool additive);
  // SDL_RenderFillRectF with blending, `argb` the colour as 0xAARRGGBB.
  void fill(float x, float y, float w, float h, uint32_t argb, bool additive);
  // Draws from now on into `into`, a render target's pixels in the screen's format (the same pixels as
  // SDL's software renderer would draw there: it blends into a target as onto the screen), or onto the
  // screen again when null. Laying on a layer always goes onto the screen.
  void draw_into(SDL_Surface* into);
  // Forgets the triangles kept for drawing again: their images may go.
  void forget();
  // Forgets those taken from `src`, whose pixels are about to change.
  void forget(const SDL_Surface* src);

 private:
  struct Gathered;  // a triangle's texels, row by row

  void copy(SDL_Surface* src, int sx, int sy, int sw, int sh, float x, float y, float w, float h,
            uint32_t mod);
  void scaled_copy(SDL_Surface* src, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh, int kind,
                   uint32_t mod);
  void triangle(SDL_Surface* src, const int* s, const int* d, uint32_t mod);

  SDL_Renderer* queue_;
  SDL_Surface* screen_;
  SDL_Surface* dest_;               // what draws go into: the screen or a render target's pixels
  bool additive_ = false;           // the blending of the draw under way
  bool premultiplied_ = false;      // and whether its colours are multiplied by their opacity
  sdl::SurfacePtr scratch_;         // a scaled copy's pixels, for the smallest images
  std::vector<uint32_t> texels_;    // one row of texels, turned or scaled
  std::vector<uint64_t> columns_;   // a scaled copy's columns (texel, weights)
  std::vector<uint32_t> vertical_;  // a scaled copy's row, mixed down (16 bits a channel)
  std::vector<Gathered> gathered_;  // the texels of the last few triangles drawn
  size_t gathered_next_ = 0;
};

}  // namespace qm
