#include "platform/sdl/render/software_blit.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// SDL's software renderer would draw the screenshots' pixels through its slowest paths (per-pixel
// blending in plain C, textured triangles that divide twice per pixel); these loops make the same pixels
// many times faster, on the screen and in render targets (whose pixels the renderer keeps beside SDL's).

namespace qm {

namespace {

// --- the software renderer's pixel arithmetic --------------------------------------------------------
//
// SDL's software renderer (2.26) blends a pixel in one of two ways. A copy of an unmodulated image with
// normal blending takes its fast alpha blitter, which approximates with shifts by 8 (and copies opaque
// pixels, skips clear ones). Everything else, that is a copy with a colour or opacity modulation or with
// additive blending, any textured triangle, and a blended filled rectangle, takes its general formula,
// with exact divisions by 255. Both are reproduced here to the bit, a pixel at a time and (with SSE2)
// four at a time. A source pixel whose opacity is 0 leaves the destination as it was in every case.
// The premultiplied kinds (a render target's pixels, whose colours are already multiplied by their
// opacity) are the general formula without that multiplication; SDL's software renderer has none. In
// those a pixel of no opacity can still hold colour, light that was added into the target, which they
// add; only a pixel of no colour and no opacity leaves the destination as it was.

enum class Kind { plain, blend, add, premul, premul_add };

// `mod` is the modulation as 0xAARRGGBB (0xFFFFFFFF: none).
inline uint32_t blend_pixel(uint32_t s, uint32_t d, uint32_t mod, Kind kind) {
  if (kind == Kind::plain) {
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
      const uint32_t v =
          ((((s >> sh) & 255) * (sh == 24 ? 255 : a)) >> 8) + ((((d >> sh) & 255) * (255 - a)) >> 8);
      out |= std::min<uint32_t>(v, 255) << sh;
    }
    return out;
  }
  const bool add = kind == Kind::add || kind == Kind::premul_add;
  const bool premul = kind == Kind::premul || kind == Kind::premul_add;
  const uint32_t sa = (s >> 24) * (mod >> 24) / 255, da = d >> 24;
  uint32_t out = (add ? da : sa + (255 - sa) * da / 255) << 24;
  for (int sh = 0; sh < 24; sh += 8) {
    const uint32_t tinted = ((s >> sh) & 255) * ((mod >> sh) & 255) / 255, dc = (d >> sh) & 255;
    const uint32_t sc = premul ? tinted : tinted * sa / 255;
    out |= (add ? std::min<uint32_t>(255, sc + dc) : std::min<uint32_t>(255, sc + (255 - sa) * dc / 255))
           << sh;
  }
  return out;
}

#if defined(__SSE2__)
// x / 255 for every 16-bit lane, exact for every x.
inline __m128i div255(__m128i x) {
  return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}
// Two pixels widened to 16-bit lanes (B, G, R, A each): every lane of a pixel gets its opacity.
inline __m128i spread_alpha(__m128i p) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
// Two widened pixels blended, `mod16` the widened modulation; `dark`: its colour is black, which leaves
// only the opacity to work out.
template <Kind kind, bool dark>
inline __m128i blend_two(__m128i s, __m128i d, __m128i mod16) {
  const __m128i colour_lanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i alpha_lanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  const __m128i full = _mm_set1_epi16(255);
  if constexpr (kind == Kind::plain) {
    const __m128i a = spread_alpha(s);
    const __m128i sa = _mm_or_si128(_mm_and_si128(a, colour_lanes), alpha_lanes);
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, sa), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, a)), 8));
  } else {
    s = div255(_mm_mullo_epi16(s, mod16));
    const __m128i a = spread_alpha(s);
    if constexpr (!dark)
      s = div255(_mm_mullo_epi16(s, _mm_or_si128(_mm_and_si128(a, colour_lanes), alpha_lanes)));
    if constexpr (kind == Kind::add) return _mm_add_epi16(_mm_and_si128(s, colour_lanes), d);
    return _mm_add_epi16(s, div255(_mm_mullo_epi16(d, _mm_sub_epi16(full, a))));
  }
}
#endif

// Blends n source pixels (or one, `step` 0) onto n destination pixels.
template <Kind kind, bool dark>
void blend_span(const uint32_t* s, int step, uint32_t* d, int n, uint32_t mod) {
  int i = 0;
#if defined(__SSE2__)
  // Leaving out the multiplication by the opacity is what the lanes do for a black colour already.
  constexpr Kind lanes = kind == Kind::premul ? Kind::blend : kind == Kind::premul_add ? Kind::add : kind;
  constexpr bool skip_alpha = dark || kind == Kind::premul || kind == Kind::premul_add;
  const __m128i zero = _mm_setzero_si128(), amask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i mod16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(mod)), zero);
  const __m128i one = _mm_set1_epi32(static_cast<int>(s[0]));
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = step ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)) : one;
    const __m128i sa = _mm_and_si128(sv, amask);
    constexpr bool premul = kind == Kind::premul || kind == Kind::premul_add;
    const __m128i clear = _mm_cmpeq_epi32(premul ? sv : sa, zero);
    if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
    __m128i* dp = reinterpret_cast<__m128i*>(d + i);
    if constexpr (kind == Kind::plain) {
      const __m128i opaque = _mm_cmpeq_epi32(sa, amask);
      if (_mm_movemask_epi8(opaque) == 0xFFFF) {
        _mm_storeu_si128(dp, sv);
        continue;
      }
      const __m128i dv = _mm_loadu_si128(dp);
      const __m128i mixed = _mm_packus_epi16(
          blend_two<kind, dark>(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero), mod16),
          blend_two<kind, dark>(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero), mod16));
      const __m128i out = _mm_or_si128(_mm_or_si128(_mm_and_si128(clear, dv), _mm_and_si128(opaque, sv)),
                                       _mm_andnot_si128(_mm_or_si128(clear, opaque), mixed));
      _mm_storeu_si128(dp, out);
    } else {
      const __m128i dv = _mm_loadu_si128(dp);
      _mm_storeu_si128(
          dp,
          _mm_packus_epi16(
              blend_two<lanes, skip_alpha>(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero), mod16),
              blend_two<lanes, skip_alpha>(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero), mod16)));
    }
  }
#endif
  constexpr uint32_t shows = kind == Kind::premul || kind == Kind::premul_add ? 0xFFFFFFFFu : 0xFF000000u;
  for (; i < n; ++i)
    if (s[i * step] & shows) d[i] = blend_pixel(s[i * step], d[i], mod, kind);
}

void blend_span(Kind kind, const uint32_t* s, int step, uint32_t* d, int n, uint32_t mod) {
  if (n <= 0) return;
  const bool dark = (mod & 0xFFFFFFu) == 0;
  switch (kind) {
    case Kind::plain:
      return blend_span<Kind::plain, false>(s, step, d, n, mod);
    case Kind::blend:
      return dark ? blend_span<Kind::blend, true>(s, step, d, n, mod)
                  : blend_span<Kind::blend, false>(s, step, d, n, mod);
    case Kind::add:
      return dark ? blend_span<Kind::add, true>(s, step, d, n, mod)
                  : blend_span<Kind::add, false>(s, step, d, n, mod);
    case Kind::premul:
      return blend_span<Kind::premul, false>(s, step, d, n, mod);
    case Kind::premul_add:
      return blend_span<Kind::premul_add, false>(s, step, d, n, mod);
  }
}

inline uint32_t* row(SDL_Surface* s, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
}

uint32_t argb(SDL_Color c) { return uint32_t{c.a} << 24 | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b; }

// Floor of a / b for b > 0.
inline int64_t floor_div(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

// A triangle's texels as drawn, row by row, for drawing it again moved by whole pixels.
struct SoftwareBlit::Gathered {
  SDL_Surface* src = nullptr;
  int key[12] = {};            // the texel corners, and the pixel corners moved to the box's origin
  std::vector<int> lo, count;  // each row's run of covered pixels, from the box's left edge
  std::vector<size_t> at;      // where each row's texels start
  std::vector<uint32_t> texels;
};

bool SoftwareBlit::matches_running_sdl() {
  SDL_version v;
  SDL_GetVersion(&v);
  return v.major == 2 && v.minor == 26;
}

SoftwareBlit::SoftwareBlit(SDL_Renderer* queue, SDL_Surface* screen)
    : queue_(queue), screen_(screen), dest_(screen) {}

SoftwareBlit::~SoftwareBlit() = default;

void SoftwareBlit::forget() { gathered_.clear(); }

void SoftwareBlit::forget(const SDL_Surface* src) {
  std::erase_if(gathered_, [src](const Gathered& g) { return g.src == src; });
  gathered_next_ = 0;
}

void SoftwareBlit::draw_into(SDL_Surface* into) { dest_ = into ? into : screen_; }

// SDL_RenderGeometry in the software renderer: triangles taken in order, each pair that makes an upright,
// evenly coloured rectangle copied as one (a texture copy), the others drawn as triangles.
bool SoftwareBlit::geometry(SDL_Surface* src, const std::vector<SDL_Vertex>& v, const std::vector<int>& idx,
                            bool filter, bool additive, bool premultiplied) {
  additive_ = additive;
  premultiplied_ = premultiplied;
  struct Op {
    bool copy;
    int k[3];  // the triangle's vertices, or the copy's top-left and bottom-right
  };
  std::vector<Op> ops;
  ops.reserve(idx.size() / 3);
  auto same_colour = [&](int a, int b) {
    const SDL_Color &x = v[a].color, &y = v[b].color;
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  };
  int prev[3] = {-1, -1, -1};
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    const int k0 = idx[i], k1 = idx[i + 1], k2 = idx[i + 2];
    if (prev[0] == -1) {
      prev[0] = k0, prev[1] = k1, prev[2] = k2;
      continue;
    }
    // Two triangles with exactly two corners in common, that make an upright rectangle.
    int shared = 0;
    for (int p : prev) shared += p == k0 || p == k1 || p == k2;
    bool quad = shared == 2;
    int A = -1, B = -1;
    if (quad) {
      auto X = [&](int k) { return v[k].position.x; };
      auto Y = [&](int k) { return v[k].position.y; };
      if (X(k0) <= X(k1) && Y(k0) <= Y(k1))
        A = X(k0) <= X(k2) && Y(k0) <= Y(k2) ? k0 : k2;
      else
        A = X(k1) <= X(k2) && Y(k1) <= Y(k2) ? k1 : k2;
      if (X(k0) >= X(k1) && Y(k0) >= Y(k1))
        B = X(k0) >= X(k2) && Y(k0) >= Y(k2) ? k0 : k2;
      else
        B = X(k1) >= X(k2) && Y(k1) >= Y(k2) ? k1 : k2;
      const int C = k0 != A && k0 != B ? k0 : k1 != A && k1 != B ? k1 : k2;
      const int C2 = prev[0] != A && prev[0] != B   ? prev[0]
                     : prev[1] != A && prev[1] != B ? prev[1]
                                                    : prev[2];
      for (int c : {C, C2})
        if (!((X(A) == X(c) && Y(B) == Y(c)) || (Y(A) == Y(c) && X(B) == X(c)))) quad = false;
      if (quad) quad = same_colour(A, B) && same_colour(A, C) && same_colour(A, C2);
      if (quad)
        for (int c : {A, B, C, C2})
          if (!(v[c].tex_coord.x >= 0.0f && v[c].tex_coord.x <= 1.0f)) quad = false;
    }
    if (quad) {
      ops.push_back(Op{true, {A, B, k0}});
      prev[0] = -1;
    } else {
      ops.push_back(Op{false, {prev[0], prev[1], prev[2]}});
      prev[0] = k0, prev[1] = k1, prev[2] = k2;
    }
  }
  if (prev[0] != -1) ops.push_back(Op{false, {prev[0], prev[1], prev[2]}});

  const float tw = static_cast<float>(src->w), th = static_cast<float>(src->h);
  struct Copy {
    int sx, sy, sw, sh;
    float x, y, w, h;
  };
  auto copy_of = [&](const Op& op) {
    const SDL_Vertex &a = v[op.k[0]], &b = v[op.k[1]];
    const int sx = static_cast<int>(a.tex_coord.x * tw), sy = static_cast<int>(a.tex_coord.y * th);
    return Copy{sx,
                sy,
                static_cast<int>(b.tex_coord.x * tw - static_cast<float>(sx)),
                static_cast<int>(b.tex_coord.y * th - static_cast<float>(sy)),
                a.position.x,
                a.position.y,
                b.position.x - a.position.x,
                b.position.y - a.position.y};
  };
  for (const Op& op : ops) {
    if (!op.copy) continue;
    const Copy c = copy_of(op);
    if (c.sw <= 0 || c.sh <= 0) return false;  // a mirrored copy: left to SDL
    if (!filter && (static_cast<int>(c.w) != c.sw || static_cast<int>(c.h) != c.sh)) return false;
  }

  SDL_RenderFlush(queue_);
  for (const Op& op : ops) {
    const SDL_Color col = v[op.k[op.copy ? 2 : 0]].color;
    if (op.copy) {
      const Copy c = copy_of(op);
      copy(src, c.sx, c.sy, c.sw, c.sh, c.x, c.y, c.w, c.h, argb(col));
      continue;
    }
    // The triangle as the software renderer queues it: texel and pixel positions truncated, the latter
    // in its fixed point of one bit.
    int s[6], d[6];
    for (int j = 0; j < 3; ++j) {
      const SDL_Vertex& p = v[op.k[j]];
      s[2 * j] = static_cast<int>(p.tex_coord.x * static_cast<float>(src->w));
      s[2 * j + 1] = static_cast<int>(p.tex_coord.y * static_cast<float>(src->h));
      d[2 * j] = static_cast<int>(p.position.x) * 2;
      d[2 * j + 1] = static_cast<int>(p.position.y) * 2;
    }
    // The quads' corners all have one colour, which is the triangle's modulation.
    triangle(src, s, d, argb(col));
  }
  return true;
}

// A texture copy (SDL_RenderCopyF): the destination truncated to whole pixels; at the source's size a
// clipped blit, else the source scaled bilinearly to the destination's size, then blitted.
void SoftwareBlit::copy(SDL_Surface* src, int sx, int sy, int sw, int sh, float x, float y, float w, float h,
                        uint32_t mod) {
  if (!(w > 0.0f && h > 0.0f)) return;
  const float sw_f = static_cast<float>(dest_->w), sh_f = static_cast<float>(dest_->h);
  {
    float lo = x, hi = x + w;
    if (0.0f > lo) lo = 0.0f;
    if (sw_f < hi) hi = sw_f;
    if (hi <= lo) return;
    lo = y, hi = y + h;
    if (0.0f > lo) lo = 0.0f;
    if (sh_f < hi) hi = sh_f;
    if (hi <= lo) return;
  }
  int dx = static_cast<int>(x), dy = static_cast<int>(y);
  const int dw = static_cast<int>(w), dh = static_cast<int>(h);
  const Kind kind = premultiplied_       ? (additive_ ? Kind::premul_add : Kind::premul)
                    : additive_          ? Kind::add
                    : mod == 0xFFFFFFFFu ? Kind::plain
                                         : Kind::blend;
  if (kind != Kind::plain && (mod >> 24) == 0) return;  // fully transparent: nothing changes

  SDL_Surface* from = src;
  if (dw != sw || dh != sh) {
    if (dw <= 0 || dh <= 0) return;
    if (sw >= 2 && sh >= 2) {
      scaled_copy(src, sx, sy, sw, sh, dx, dy, dw, dh, static_cast<int>(kind), mod);
      return;
    }
    // A source one texel wide or high: SDL's own scaler.
    if (!scratch_ || scratch_->w < dw || scratch_->h < dh) {
      const int keep_w = scratch_ ? scratch_->w : 0, keep_h = scratch_ ? scratch_->h : 0;
      scratch_ = sdl::argb_surface(std::max(dw, keep_w), std::max(dh, keep_h));
      if (!scratch_) return;
    }
    SDL_Rect from_rect{sx, sy, sw, sh}, to_rect{0, 0, dw, dh};
    if (SDL_SoftStretchLinear(src, &from_rect, scratch_.get(), &to_rect) != 0) return;
    from = scratch_.get();
    sx = sy = 0;
    sw = dw;
    sh = dh;
  }
  // Clipped to the screen as SDL_BlitSurface clips.
  if (dx < 0) sx -= dx, sw += dx, dx = 0;
  if (dx + sw > dest_->w) sw = dest_->w - dx;
  if (dy < 0) sy -= dy, sh += dy, dy = 0;
  if (dy + sh > dest_->h) sh = dest_->h - dy;
  if (sw <= 0 || sh <= 0) return;
  for (int j = 0; j < sh; ++j) blend_span(kind, row(from, sy + j) + sx, 1, row(dest_, dy + j) + dx, sw, mod);
}

// SDL's bilinear scaler (SDL_SoftStretchLinear, as its SSE2 and NEON versions compute), for the visible
// part of the destination only, each row blended as soon as it is made. Fixed point of 16 bits for the
// positions, weights of 7 bits, one rounding after both directions; the first and last destination
// pixels that would sample outside the source take its edge.
void SoftwareBlit::scaled_copy(SDL_Surface* src, int sx, int sy, int sw, int sh, int dx, int dy, int dw,
                               int dh, int kind_, uint32_t mod) {
  const Kind kind = static_cast<Kind>(kind_);
  struct Axis {
    int start, step, left, right;
  };
  auto axis = [](int n_src, int n_dst) {
    Axis a{};
    a.step = static_cast<int>((int64_t{n_src} << 16) / n_dst);
    a.start = static_cast<int>((int64_t{a.step} * 0x8000 + 0x8000) >> 16) - 0x8000;
    int64_t fp = a.start;
    for (int i = 0; i < n_dst; ++i, fp += a.step) {
      if (fp < 0)
        ++a.left;
      else if ((static_cast<uint32_t>(fp) >> 16) > static_cast<uint32_t>(n_src - 2))
        ++a.right;
    }
    return a;
  };
  const Axis ax = axis(sw, dw), ay = axis(sh, dh);
  const int x0 = std::max(dx, 0), x1 = std::min(dx + dw, dest_->w);
  const int y0 = std::max(dy, 0), y1 = std::min(dy + dh, dest_->h);
  if (x0 >= x1 || y0 >= y1) return;
  const int n = x1 - x0;
  // Each visible column: its left texel and the two weights (left in the low half).
  columns_.resize(n);
  for (int i = 0; i < n; ++i) {
    const int c = x0 - dx + i;
    int texel = 0, frac = 0;
    if (c >= dw - ax.right) {
      texel = sw - 2, frac = 128;
    } else if (c >= ax.left) {
      const uint32_t fp = static_cast<uint32_t>(ax.start + c * ax.step);
      texel = static_cast<int>(fp >> 16), frac = static_cast<int>((fp >> 9) & 127);
    }
    columns_[i] = uint64_t(static_cast<uint32_t>(texel)) << 32 | uint32_t(frac) << 16 | uint32_t(128 - frac);
  }
  if (texels_.size() < static_cast<size_t>(n)) texels_.resize(n);
  const int pitch = src->pitch / 4;
  const uint32_t* base = static_cast<const uint32_t*>(src->pixels) + static_cast<ptrdiff_t>(sy) * pitch + sx;
  for (int y = y0; y < y1; ++y) {
    const int r = y - dy;
    int top = 0, frac = 0, next = 0;
    if (r >= ay.left && r <= dh - 1 - ay.right) {
      const uint32_t fp = static_cast<uint32_t>(ay.start + r * ay.step);
      top = static_cast<int>(fp >> 16), frac = static_cast<int>((fp >> 9) & 127), next = pitch;
    } else {
      top = r < ay.left ? 0 : sh - 1;
    }
    const uint32_t* row0 = base + static_cast<ptrdiff_t>(top) * pitch;
    const uint32_t* row1 = row0 + next;
#if defined(__SSE2__)
    // First down, once for each source column the row needs (16 bits a channel), then across.
    const __m128i zero = _mm_setzero_si128();
    const __m128i wt = _mm_set1_epi16(static_cast<short>(128 - frac)),
                  wb = _mm_set1_epi16(static_cast<short>(frac));
    const int t0 = static_cast<int>(columns_[0] >> 32), t1 = static_cast<int>(columns_[n - 1] >> 32) + 1;
    if (vertical_.size() < static_cast<size_t>(2 * (t1 - t0 + 1))) vertical_.resize(2 * (t1 - t0 + 1));
    __m128i* v = reinterpret_cast<__m128i*>(vertical_.data());
    int t = t0;
    for (; t + 1 <= t1; t += 2)
      _mm_storeu_si128(
          v + (t - t0) / 2,
          _mm_add_epi16(
              _mm_mullo_epi16(
                  _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + t)), zero), wt),
              _mm_mullo_epi16(
                  _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1 + t)), zero), wb)));
    if (t == t1)
      _mm_storel_epi64(
          reinterpret_cast<__m128i*>(vertical_.data() + 2 * (t - t0)),
          _mm_add_epi16(
              _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(row0[t])), zero), wt),
              _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(row1[t])), zero), wb)));
    auto across = [&](int i) {
      const uint64_t col = columns_[i];
      const __m128i k = _mm_loadu_si128(
          reinterpret_cast<const __m128i*>(vertical_.data() + 2 * (static_cast<int>(col >> 32) - t0)));
      return _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(k, _mm_srli_si128(k, 8)),
                                           _mm_set1_epi32(static_cast<int>(col & 0xFFFFFFFFu))),
                            14);
    };
    int i = 0;
    for (; i + 2 <= n; i += 2) {
      const __m128i two = _mm_packs_epi32(across(i), across(i + 1));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(texels_.data() + i), _mm_packus_epi16(two, two));
    }
    if (i < n) {
      const __m128i one = _mm_packs_epi32(across(i), across(i));
      texels_[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(one, one)));
    }
    const bool any = true;
#else
    bool any = false;
    for (int i = 0; i < n; ++i) {
      const uint64_t col = columns_[i];
      const int t = static_cast<int>(col >> 32);
      const uint32_t* a = row0 + t;
      const uint32_t* b = row1 + t;
      if (((a[0] | a[1] | b[0] | b[1]) >> 24) == 0) {  // four clear texels make a clear pixel
        texels_[i] = 0;
        continue;
      }
      any = true;
      const uint32_t fl = col & 0xFFFF, fr = (col >> 16) & 0xFFFF;
      uint32_t out = 0;
      for (int sh8 = 0; sh8 < 32; sh8 += 8) {
#if defined(__ARM_NEON)
        const uint32_t l = ((a[0] >> sh8) & 255) * (128 - frac) + ((b[0] >> sh8) & 255) * frac;
        const uint32_t rr = ((a[1] >> sh8) & 255) * (128 - frac) + ((b[1] >> sh8) & 255) * frac;
        out |= ((l * fl + rr * fr) >> 14) << sh8;
#else
        // SDL's plain C scaler rounds after each direction.
        const uint32_t l = (((a[0] >> sh8) & 255) * (128 - frac) + ((b[0] >> sh8) & 255) * frac) >> 7;
        const uint32_t rr = (((a[1] >> sh8) & 255) * (128 - frac) + ((b[1] >> sh8) & 255) * frac) >> 7;
        out |= ((l * fl + rr * fr) >> 7) << sh8;
#endif
      }
      texels_[i] = out;
    }
#endif
    if (any) blend_span(kind, texels_.data(), 1, row(dest_, y) + x0, n, mod);
  }
}

// A textured triangle (SDL_SW_BlitTriangle): `s` its corners' texels, `d` its corners in the fixed point
// of one bit. Pixels whose centres pass the top-left coverage rule take the texel that barycentric
// interpolation truncates to; the two divisions per pixel are done by stepping quotient and remainder.
// Which texels a triangle takes does not change when it moves by whole pixels, so those of the last few
// triangles are kept: an image drawn several times over at small offsets (a tile and its outline) takes
// them once.
void SoftwareBlit::triangle(SDL_Surface* src, const int* s_in, const int* d, uint32_t mod) {
  struct P {
    int64_t x, y;
  };
  const int64_t minx = std::min({d[0], d[2], d[4]}), maxx = std::max({d[0], d[2], d[4]});
  const int64_t miny = std::min({d[1], d[3], d[5]}), maxy = std::max({d[1], d[3], d[5]});
  const SDL_Rect box{static_cast<int>(minx >> 1), static_cast<int>(miny >> 1),
                     static_cast<int>((maxx - minx) >> 1), static_cast<int>((maxy - miny) >> 1)};
  // The corners from the box's top-left pixel, which changes nothing of what follows.
  const int64_t ox = int64_t{box.x} * 2, oy = int64_t{box.y} * 2;
  const P d0{d[0] - ox, d[1] - oy}, d1{d[2] - ox, d[3] - oy}, d2{d[4] - ox, d[5] - oy};
  P s0{s_in[0], s_in[1]}, s1{s_in[2], s_in[3]}, s2{s_in[4], s_in[5]};
  auto cross = [](P a, P b, int64_t cx, int64_t cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
  };
  int64_t area = cross(d0, d1, d2.x, d2.y);
  if (area == 0) return;
  // Interpolation reaches the largest texel coordinates, so those are taken one less.
  {
    const int64_t sminx = std::min({s0.x, s1.x, s2.x}), smaxx = std::max({s0.x, s1.x, s2.x});
    const int64_t sminy = std::min({s0.y, s1.y, s2.y}), smaxy = std::max({s0.y, s1.y, s2.y});
    for (P* p : {&s0, &s1, &s2}) {
      if (smaxx > sminx && p->x == smaxx) --p->x;
      if (smaxy > sminy && p->y == smaxy) --p->y;
    }
  }
  for (P* p : {&s0, &s1, &s2}) {  // never past the image (only a degenerate source could reach there)
    p->x = std::clamp<int64_t>(p->x, 0, src->w - 1);
    p->y = std::clamp<int64_t>(p->y, 0, src->h - 1);
  }
  const SDL_Rect clip{0, 0, dest_->w, dest_->h};
  SDL_Rect r;
  if (!SDL_IntersectRect(&box, &clip, &r)) return;
  // The rows and columns of the box on the screen.
  const int row0 = r.y - box.y, row1 = row0 + r.h, col0 = r.x - box.x, col1 = col0 + r.w;
  const Kind kind = premultiplied_ ? (additive_ ? Kind::premul_add : Kind::premul)
                    : additive_    ? Kind::add
                                   : Kind::blend;

  const int key[12] = {static_cast<int>(s0.x), static_cast<int>(s0.y), static_cast<int>(s1.x),
                       static_cast<int>(s1.y), static_cast<int>(s2.x), static_cast<int>(s2.y),
                       static_cast<int>(d0.x), static_cast<int>(d0.y), static_cast<int>(d1.x),
                       static_cast<int>(d1.y), static_cast<int>(d2.x), static_cast<int>(d2.y)};
  auto blend_rows = [&](const Gathered& g) {
    for (int y = row0; y < row1; ++y) {
      const int lo = std::max(g.lo[y], col0), hi = std::min(g.lo[y] + g.count[y], col1);
      if (lo < hi)
        blend_span(kind, g.texels.data() + g.at[y] + (lo - g.lo[y]), 1, row(dest_, box.y + y) + box.x + lo,
                   hi - lo, mod);
    }
  };
  for (const Gathered& g : gathered_)
    if (g.src == src && std::equal(key, key + 12, g.key)) {
      blend_rows(g);
      return;
    }

  const bool clockwise = area > 0;
  if (area < 0) area = -area;
  int64_t d2d1_y = (d1.y - d2.y) * 2, d0d2_y = (d2.y - d0.y) * 2, d1d0_y = (d0.y - d1.y) * 2;
  int64_t d1d2_x = (d2.x - d1.x) * 2, d2d0_x = (d0.x - d2.x) * 2, d0d1_x = (d1.x - d0.x) * 2;
  const int64_t s2s0_x = s0.x - s2.x, s2s1_x = s1.x - s2.x, s2s0_y = s0.y - s2.y, s2s1_y = s1.y - s2.y;
  // The edge functions at the centre of the box's first visible row's left pixel.
  const int64_t py = int64_t{row0} * 2 + 1;
  int64_t w0_row = cross(d1, d2, 1, py), w1_row = cross(d2, d0, 1, py), w2_row = cross(d0, d1, 1, py);
  if (!clockwise) {
    d2d1_y = -d2d1_y, d0d2_y = -d0d2_y, d1d0_y = -d1d0_y;
    d1d2_x = -d1d2_x, d2d0_x = -d2d0_x, d0d1_x = -d0d1_x;
    w0_row = -w0_row, w1_row = -w1_row, w2_row = -w2_row;
  }
  auto top_left = [clockwise](P a, P b) {
    return clockwise ? (a.y == b.y && a.x < b.x) || b.y < a.y : (a.y == b.y && b.x < a.x) || a.y < b.y;
  };
  const int64_t bias0 = top_left(d1, d2) ? 0 : -1, bias1 = top_left(d2, d0) ? 0 : -1,
                bias2 = top_left(d0, d1) ? 0 : -1;
  const int64_t s2ax = s2.x * area, s2ay = s2.y * area;
  // Texel coordinates step by a fixed quotient and remainder from one pixel to the next.
  const int64_t step_x = d2d1_y * s2s0_x + d0d2_y * s2s1_x, step_y = d2d1_y * s2s0_y + d0d2_y * s2s1_y;
  const int64_t qx_step = floor_div(step_x, area), rx_step = step_x - qx_step * area;
  const int64_t qy_step = floor_div(step_y, area), ry_step = step_y - qy_step * area;
  const int64_t pitch = src->pitch / 4, at_step = qx_step + qy_step * pitch;
  const uint32_t* texels = static_cast<const uint32_t*>(src->pixels);

  // A triangle wholly on the screen, and not too big, is kept (in the slot used longest ago); another
  // is only drawn, its visible part.
  const bool keep = r.w == box.w && r.h == box.h && int64_t{box.w} * box.h <= 512 * 512;
  Gathered* g = nullptr;
  if (keep) {
    if (gathered_.size() < 4) gathered_.emplace_back();
    g = &gathered_[gathered_next_++ % gathered_.size()];
    g->src = src;
    std::copy(key, key + 12, g->key);
    g->lo.assign(box.h, 0);
    g->count.assign(box.h, 0);
    g->at.assign(box.h, 0);
    g->texels.clear();
  }
  for (int y = row0; y < row1; ++y, w0_row += d1d2_x, w1_row += d2d0_x, w2_row += d0d1_x) {
    // The run of pixels where all three edge functions (with their biases) are at least 0.
    int64_t lo = col0, hi = col1 - 1;
    auto edge = [&](int64_t w, int64_t step, int64_t bias) {
      if (step > 0)
        lo = std::max(lo, -floor_div(w + bias, step));
      else if (step < 0)
        hi = std::min(hi, floor_div(w + bias, -step));
      else if (w + bias < 0)
        hi = -1;
    };
    edge(w0_row, d2d1_y, bias0);
    edge(w1_row, d0d2_y, bias1);
    edge(w2_row, d1d0_y, bias2);
    if (lo > hi) continue;
    const int64_t w0 = w0_row + lo * d2d1_y, w1 = w1_row + lo * d0d2_y;
    const int64_t nx = w0 * s2s0_x + w1 * s2s1_x + s2ax, ny = w0 * s2s0_y + w1 * s2s1_y + s2ay;
    int64_t rx = nx % area, ry = ny % area, at = ny / area * pitch + nx / area;
    const int n = static_cast<int>(hi - lo + 1);
    uint32_t* out;
    if (g) {
      g->lo[y] = static_cast<int>(lo);
      g->count[y] = n;
      g->at[y] = g->texels.size();
      g->texels.resize(g->texels.size() + n);
      out = g->texels.data() + g->at[y];
    } else {
      if (texels_.size() < static_cast<size_t>(n)) texels_.resize(n);
      out = texels_.data();
    }
    for (int i = 0; i < n; ++i) {
      out[i] = texels[at];
      rx += rx_step, ry += ry_step;
      const int64_t cx = rx >= area, cy = ry >= area;
      rx -= area & -cx, ry -= area & -cy;
      at += at_step + cx + (pitch & -cy);
    }
    if (!g) blend_span(kind, out, 1, row(dest_, box.y + y) + box.x + lo, n, mod);
  }
  if (g) blend_rows(*g);
}

void SoftwareBlit::layer(SDL_Surface* src, const std::vector<SDL_Rect>& parts, bool additive) {
  if (!src || src->w <= 0 || src->h <= 0) return;
  SDL_RenderFlush(queue_);
  const Kind kind = additive ? Kind::premul_add : Kind::premul;
  // A screen pixel's two texels along one axis and their weights in quarters: pixel 2m samples the
  // layer at m - 1/4, pixel 2m + 1 at m + 1/4 (in texel centres).
  struct Pair {
    int a, b;
    uint32_t wa, wb;
  };
  auto pair = [](int p, int n) {
    const int m = p >> 1;
    Pair q = p & 1 ? Pair{m, m + 1, 3, 1} : Pair{m - 1, m, 1, 3};
    q.a = std::clamp(q.a, 0, n - 1);
    q.b = std::clamp(q.b, 0, n - 1);
    return q;
  };
  constexpr uint32_t kLow = 0x00FF00FFu;
  for (const SDL_Rect& part : parts) {
    const int x0 = std::max(0, 2 * part.x), x1 = std::min(screen_->w, 2 * (part.x + part.w));
    const int y0 = std::max(0, 2 * part.y), y1 = std::min(screen_->h, 2 * (part.y + part.h));
    if (x0 >= x1 || y0 >= y1) continue;
    const int n = x1 - x0;
    if (texels_.size() < static_cast<size_t>(n)) texels_.resize(n);
    for (int y = y0; y < y1; ++y) {
      const Pair v = pair(y, src->h);
      const uint32_t* r0 = row(src, v.a);
      const uint32_t* r1 = row(src, v.b);
      bool any = false;
      for (int i = 0; i < n; ++i) {
        const Pair h = pair(x0 + i, src->w);
        const uint32_t p00 = r0[h.a], p01 = r0[h.b], p10 = r1[h.a], p11 = r1[h.b];
        if ((p00 | p01 | p10 | p11) == 0) {
          texels_[i] = 0;
          continue;
        }
        any = true;
        // Two channels at once, each in 16 bits (at most 16 x 255).
        const uint32_t lo = v.wa * (h.wa * (p00 & kLow) + h.wb * (p01 & kLow)) +
                            v.wb * (h.wa * (p10 & kLow) + h.wb * (p11 & kLow));
        const uint32_t hi = v.wa * (h.wa * ((p00 >> 8) & kLow) + h.wb * ((p01 >> 8) & kLow)) +
                            v.wb * (h.wa * ((p10 >> 8) & kLow) + h.wb * ((p11 >> 8) & kLow));
        texels_[i] = (((lo + 0x00080008u) >> 4) & kLow) | ((((hi + 0x00080008u) >> 4) & kLow) << 8);
      }
      if (any) blend_span(kind, texels_.data(), 1, row(screen_, y) + x0, n, 0xFFFFFFFFu);
    }
  }
}

// A filled rectangle with blending (SDL_RenderFillRectF): truncated to whole pixels, at least one wide
// and high, clipped; the general formula with the colour as the source.
void SoftwareBlit::fill(float x, float y, float w, float h, uint32_t colour, bool additive) {
  additive_ = additive;
  premultiplied_ = false;
  SDL_RenderFlush(queue_);
  const SDL_Rect box{static_cast<int>(x), static_cast<int>(y), std::max(static_cast<int>(w), 1),
                     std::max(static_cast<int>(h), 1)};
  const SDL_Rect clip{0, 0, dest_->w, dest_->h};
  SDL_Rect r;
  if (!SDL_IntersectRect(&box, &clip, &r)) return;
  const Kind kind = additive_ ? Kind::add : Kind::blend;
  for (int j = 0; j < r.h; ++j) blend_span(kind, &colour, 0, row(dest_, r.y + j) + r.x, r.w, 0xFFFFFFFFu);
}

}  // namespace qm
