#include "platform/sdl/render/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qm {

namespace {

constexpr double kPi = 3.14159265358979323846;
// A shift far below a pixel, that keeps a point's coordinates from equalling any other's.
constexpr float kNudge = 1.0f / 256;

// Width and height from a PNG file's header, without decoding it.
bool png_size(const std::string& file, int* w, int* h) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  unsigned char b[24];
  size_t n = std::fread(b, 1, sizeof b, f);
  std::fclose(f);
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (n != sizeof b || !std::equal(sig, sig + 8, b) || !std::equal(b + 12, b + 16, "IHDR")) return false;
  auto be32 = [&](int at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
  };
  uint32_t pw = be32(16), ph = be32(20);
  if (pw == 0 || ph == 0 || pw > 1u << 24 || ph > 1u << 24) return false;
  *w = static_cast<int>(pw);
  *h = static_cast<int>(ph);
  return true;
}

SDL_Surface* load_argb(const std::string& file) {
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) return nullptr;
  SDL_Surface* out = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  return out;
}

inline uint32_t& at(SDL_Surface* s, int x, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
}

uint8_t to_byte(double a) { return static_cast<uint8_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255.0)); }

SDL_Color sdl_colour(Colour c, double alpha) { return SDL_Color{c.r, c.g, c.b, to_byte(alpha)}; }

// A small stable hash of (i, salt) in [0, 1): the weather's flakes and drops are placed from it.
double unit_hash(uint32_t i, uint32_t salt) {
  uint64_t z = (uint64_t{i} << 32 | salt) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) / 9007199254740992.0;
}

// --- the software renderer's pixel arithmetic --------------------------------------------------------
//
// SDL's software renderer (2.26) blends a pixel in one of two ways. A copy of an unmodulated image with
// normal blending takes its fast alpha blitter, which approximates with shifts by 8 (and copies opaque
// pixels, skips clear ones). Everything else, that is a copy with a colour or opacity modulation or with
// additive blending, any textured triangle, and a blended filled rectangle, takes its general formula,
// with exact divisions by 255. Both are reproduced here to the bit, a pixel at a time and (with SSE2)
// four at a time. A source pixel whose opacity is 0 leaves the destination as it was in every case.

enum class Kind { plain, blend, add };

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
  const uint32_t sa = (s >> 24) * (mod >> 24) / 255, da = d >> 24;
  uint32_t out = (kind == Kind::add ? da : sa + (255 - sa) * da / 255) << 24;
  for (int sh = 0; sh < 24; sh += 8) {
    const uint32_t sc = ((s >> sh) & 255) * ((mod >> sh) & 255) / 255 * sa / 255, dc = (d >> sh) & 255;
    out |= (kind == Kind::add ? std::min<uint32_t>(255, sc + dc) : sc + (255 - sa) * dc / 255) << sh;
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
  const __m128i zero = _mm_setzero_si128(), amask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i mod16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(mod)), zero);
  const __m128i one = _mm_set1_epi32(static_cast<int>(s[0]));
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = step ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)) : one;
    const __m128i sa = _mm_and_si128(sv, amask);
    const __m128i clear = _mm_cmpeq_epi32(sa, zero);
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
          dp, _mm_packus_epi16(
                  blend_two<kind, dark>(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero), mod16),
                  blend_two<kind, dark>(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero), mod16)));
    }
  }
#endif
  for (; i < n; ++i)
    if (s[i * step] >> 24) d[i] = blend_pixel(s[i * step], d[i], mod, kind);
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
  }
}

inline uint32_t* row(SDL_Surface* s, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
}

uint32_t argb(SDL_Color c) { return uint32_t{c.a} << 24 | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b; }

// Floor of a / b for b > 0.
inline int64_t floor_div(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

bool face_is_bold(TTF_Font* f) {
  const char* style = TTF_FontFaceStyleName(f);
  if (!style) return false;
  std::string s(style);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return s.find("bold") != std::string::npos || s.find("black") != std::string::npos ||
         s.find("heavy") != std::string::npos;
}

}  // namespace

struct SdlRenderer::FontData {
  static constexpr int kFirst = 32, kLast = 127, kCount = kLast - kFirst + 1;
  static constexpr short kUnknown = -32768;
  struct Glyph {
    int advance = 0;
    int x = 0, y = 0, w = 0, h = 0;  // place in the atlas (w == 0: nothing to draw)
    int dx = 0, dy = 0;              // top-left of the atlas piece from the pen at the line's top
  };
  TTF_Font* ttf = nullptr;  // kept open for the kerning of pairs not looked up yet
  int height = 0, ascent = 0;
  Glyph glyphs[kCount];
  mutable std::vector<short> kerning = std::vector<short>(kCount * kCount, kUnknown);
  SDL_Texture* atlas = nullptr;
  SDL_Surface* atlas_pixels = nullptr;  // surface mode: the atlas's pixels
  int atlas_w = 0, atlas_h = 0;

  ~FontData() {
    if (atlas) SDL_DestroyTexture(atlas);
    if (atlas_pixels) SDL_FreeSurface(atlas_pixels);
    if (ttf) TTF_CloseFont(ttf);
  }
  // The pen's adjustment between two glyphs (indices from kFirst), looked up once per pair.
  int kern(int a, int b) const {
    short& k = kerning[a * kCount + b];
    if (k == kUnknown)
      k = static_cast<short>(TTF_GetFontKerningSizeGlyphs32(ttf, static_cast<Uint32>(kFirst + a),
                                                            static_cast<Uint32>(kFirst + b)));
    return k;
  }
};

// A triangle's texels as drawn, row by row (surface mode), for drawing it again moved by whole pixels.
struct SdlRenderer::Gathered {
  SDL_Surface* src = nullptr;
  int key[12] = {};            // the texel corners, and the pixel corners moved to the box's origin
  std::vector<int> lo, count;  // each row's run of covered pixels, from the box's left edge
  std::vector<size_t> at;      // where each row's texels start
  std::vector<uint32_t> texels;
};

std::unique_ptr<SdlRenderer> SdlRenderer::create_window(SDL_Renderer* renderer, int width, int height) {
  return std::make_unique<SdlRenderer>(Mode::window, width, height, renderer);
}

std::unique_ptr<SdlRenderer> SdlRenderer::create_surface(int width, int height) {
  return std::make_unique<SdlRenderer>(Mode::surface, width, height);
}

std::unique_ptr<SdlRenderer> SdlRenderer::create_measure(int width, int height) {
  return std::make_unique<SdlRenderer>(Mode::measure, width, height);
}

SdlRenderer::SdlRenderer(Mode mode, int width, int height, SDL_Renderer* window_renderer)
    : Renderer(width, height), mode_(mode) {
  // Both libraries count their initialisations; each renderer holds one of TTF's.
  ttf_ = TTF_Init() == 0;
  IMG_Init(IMG_INIT_PNG);
  if (mode == Mode::window) {
    sdl_ = window_renderer;
  } else if (mode == Mode::surface) {
    // Smooth scaling and rotation in the software renderer too.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    if (surface_) {
      sdl_ = SDL_CreateSoftwareRenderer(surface_);
      own_renderer_ = sdl_ != nullptr;
    }
  }
}

SdlRenderer::~SdlRenderer() {
  fonts_.clear();
  for (auto& img : images_) {
    if (img.texture) SDL_DestroyTexture(img.texture);
    if (img.fog) SDL_DestroyTexture(img.fog);
    if (img.pixels) SDL_FreeSurface(img.pixels);
    if (img.fog_pixels) SDL_FreeSurface(img.fog_pixels);
  }
  for (auto& t : targets_) {
    if (t.texture) SDL_DestroyTexture(t.texture);
    if (t.copy) SDL_FreeSurface(t.copy);
  }
  if (scratch_) SDL_FreeSurface(scratch_);
  if (own_renderer_) SDL_DestroyRenderer(sdl_);
  if (surface_) SDL_FreeSurface(surface_);
  if (ttf_) TTF_Quit();
}

// --- resources -----------------------------------------------------------------------------------

int SdlRenderer::do_load_texture(const std::string& colour_file, const std::string& mask_file, int* w,
                                 int* h) {
  Image img;
  if (!drawing()) {
    int mw = 0, mh = 0;
    if (!png_size(colour_file, &img.w, &img.h) || !png_size(mask_file, &mw, &mh)) return -1;
  } else {
    SDL_Surface* colour = load_argb(colour_file);
    SDL_Surface* mask = colour ? load_argb(mask_file) : nullptr;
    if (!colour || !mask) {
      if (colour) SDL_FreeSurface(colour);
      return -1;
    }
    img.w = colour->w;
    img.h = colour->h;
    img.pixels = SDL_CreateRGBSurfaceWithFormat(0, img.w, img.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (img.pixels) {
      // Opacity is the mask's brightness (its luminance when it is in colour); a mask of another size
      // is sampled to fit.
      for (int y = 0; y < img.h; ++y) {
        int my = static_cast<int>(int64_t{y} * mask->h / img.h);
        for (int x = 0; x < img.w; ++x) {
          int mx = static_cast<int>(int64_t{x} * mask->w / img.w);
          uint32_t m = at(mask, mx, my);
          uint32_t lum = (77 * ((m >> 16) & 255) + 150 * ((m >> 8) & 255) + 29 * (m & 255) + 128) >> 8;
          uint32_t a = (lum * (m >> 24) + 127) / 255;
          at(img.pixels, x, y) = (a << 24) | (at(colour, x, y) & 0xFFFFFFu);
        }
      }
      img.texture = SDL_CreateTextureFromSurface(sdl_, img.pixels);
      if (img.texture) SDL_SetTextureBlendMode(img.texture, SDL_BLENDMODE_BLEND);
    }
    SDL_FreeSurface(colour);
    SDL_FreeSurface(mask);
    if (!img.texture) {
      if (img.pixels) SDL_FreeSurface(img.pixels);
      return -1;
    }
  }
  *w = img.w;
  *h = img.h;
  images_.push_back(img);
  return static_cast<int>(images_.size()) - 1;
}

SDL_Texture* SdlRenderer::fog_texture(Image& img) {
  if (img.fog || !img.pixels) return img.fog;
  SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, img.w, img.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!white) return nullptr;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) at(white, x, y) = (at(img.pixels, x, y) & 0xFF000000u) | 0xFFFFFFu;
  img.fog = SDL_CreateTextureFromSurface(sdl_, white);
  if (img.fog && mode_ == Mode::surface)
    img.fog_pixels = white;
  else
    SDL_FreeSurface(white);
  if (img.fog) SDL_SetTextureBlendMode(img.fog, SDL_BLENDMODE_BLEND);
  return img.fog;
}

int SdlRenderer::do_load_font(const std::string& file, double size, bool bold) {
  if (!ttf_) return -1;
  TTF_Font* f = TTF_OpenFont(file.c_str(), std::max(1, static_cast<int>(std::lround(size))));
  if (!f) return -1;
  if (bold && !face_is_bold(f)) TTF_SetFontStyle(f, TTF_STYLE_BOLD);

  auto owned = std::make_unique<FontData>();
  FontData& fd = *owned;
  fd.ttf = f;
  fd.height = TTF_FontHeight(f);
  fd.ascent = TTF_FontAscent(f);
  for (int i = 0; i < FontData::kCount; ++i) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(f, static_cast<Uint32>(FontData::kFirst + i), &minx, &maxx, &miny, &maxy,
                           &advance) == 0) {
      fd.glyphs[i].advance = advance;
      // Where a glyph rendered on its own puts the pen: it starts left of its box or above the line
      // only when the glyph reaches out there.
      fd.glyphs[i].dx = std::min(0, minx);
      fd.glyphs[i].dy = std::min(0, fd.ascent - maxy);
    }
  }

  if (drawing()) {
    // Every glyph, rendered white, cropped to its ink and packed in rows into one atlas.
    SDL_Surface* pieces[FontData::kCount] = {};
    int crop_x[FontData::kCount] = {}, crop_y[FontData::kCount] = {};
    const int gap = 1;
    int widest = 0;
    long area = 0;
    for (int i = 0; i < FontData::kCount; ++i) {
      FontData::Glyph& g = fd.glyphs[i];
      Uint32 code = static_cast<Uint32>(FontData::kFirst + i);
      if (code == ' ' || code == 127) continue;
      SDL_Surface* s = TTF_RenderGlyph32_Blended(f, code, SDL_Color{255, 255, 255, 255});
      if (!s) continue;
      SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(s);
      if (!c) continue;
      int x0 = c->w, y0 = c->h, x1 = -1, y1 = -1;
      for (int y = 0; y < c->h; ++y)
        for (int x = 0; x < c->w; ++x)
          if (at(c, x, y) >> 24) {
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
          }
      if (x1 < 0) {
        SDL_FreeSurface(c);
        continue;
      }
      pieces[i] = c;
      crop_x[i] = x0;
      crop_y[i] = y0;
      g.dx += x0;
      g.dy += y0;
      g.w = x1 - x0 + 1;
      g.h = y1 - y0 + 1;
      widest = std::max(widest, g.w);
      area += static_cast<long>(g.w + gap) * (g.h + gap);
    }
    int row_w = std::max(widest, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area)) * 1.15)));
    int px = 0, py = 0, row_h = 0;
    for (int i = 0; i < FontData::kCount; ++i) {
      if (!pieces[i]) continue;
      FontData::Glyph& g = fd.glyphs[i];
      if (px > 0 && px + g.w > row_w) {
        px = 0;
        py += row_h + gap;
        row_h = 0;
      }
      g.x = px;
      g.y = py;
      px += g.w + gap;
      row_h = std::max(row_h, g.h);
    }
    fd.atlas_w = std::max(1, row_w);
    fd.atlas_h = std::max(1, py + row_h);
    SDL_Surface* atlas =
        SDL_CreateRGBSurfaceWithFormat(0, fd.atlas_w, fd.atlas_h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (atlas) SDL_FillRect(atlas, nullptr, 0x00FFFFFFu);
    for (int i = 0; i < FontData::kCount; ++i) {
      if (!pieces[i]) continue;
      const FontData::Glyph& g = fd.glyphs[i];
      if (atlas)
        for (int y = 0; y < g.h; ++y)
          for (int x = 0; x < g.w; ++x)
            at(atlas, g.x + x, g.y + y) = at(pieces[i], crop_x[i] + x, crop_y[i] + y);
      SDL_FreeSurface(pieces[i]);
    }
    if (atlas) {
      fd.atlas = SDL_CreateTextureFromSurface(sdl_, atlas);
      if (fd.atlas) SDL_SetTextureBlendMode(fd.atlas, SDL_BLENDMODE_BLEND);
      if (fd.atlas && mode_ == Mode::surface)
        fd.atlas_pixels = atlas;
      else
        SDL_FreeSurface(atlas);
    }
    if (!fd.atlas)
      for (auto& g : fd.glyphs) g.w = 0;
  }
  for (size_t i = 0; i < fonts_.size(); ++i) {
    if (!fonts_[i]) {
      fonts_[i] = std::move(owned);
      return static_cast<int>(i);
    }
  }
  fonts_.push_back(std::move(owned));
  return static_cast<int>(fonts_.size()) - 1;
}

const SdlRenderer::FontData* SdlRenderer::font_data(int handle) const {
  return handle >= 0 && handle < static_cast<int>(fonts_.size()) ? fonts_[handle].get() : nullptr;
}

void SdlRenderer::do_free_font(int handle) {
  gathered_.clear();
  if (handle >= 0 && handle < static_cast<int>(fonts_.size())) fonts_[handle].reset();
}

double SdlRenderer::do_line_width(int font, const std::string& line) const {
  const FontData* fd = font_data(font);
  if (!fd) return 0;
  int w = 0, prev = -1;
  for (unsigned char ch : line) {
    if (ch < FontData::kFirst || ch > FontData::kLast) continue;
    int i = ch - FontData::kFirst;
    if (prev >= 0) w += fd->kern(prev, i);
    w += fd->glyphs[i].advance;
    prev = i;
  }
  return w;
}

double SdlRenderer::do_line_height(int font) const {
  const FontData* fd = font_data(font);
  return fd ? fd->height : 0;
}

// --- drawing -------------------------------------------------------------------------------------

void SdlRenderer::apply_filter(SDL_Texture* t) const {
  SDL_SetTextureScaleMode(t, filter_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

int SdlRenderer::sdl_blend() const {
  return blend_ == Blend::additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

void SdlRenderer::quads(SDL_Texture* t, SDL_Surface* pixels, int tex_w, int tex_h,
                        const std::vector<float>& corners, const std::vector<IRect>& src, Colour c,
                        double alpha, bool upright) {
  if (src.empty() || tex_w <= 0 || tex_h <= 0) return;
  SDL_Color col = sdl_colour(c, alpha);
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  v.reserve(src.size() * 4);
  idx.reserve(src.size() * 6);
  // Texture coordinates lean a hair into each texel, so that the software renderer, which turns an
  // upright quad back into a whole-pixel copy by truncating them, finds exactly the source rectangle.
  // SDL refuses coordinates past the texture's edge.
  auto tu = [&](int x) { return static_cast<float>(std::min(1.0, (x + 1.0 / 256) / tex_w)); };
  auto tv = [&](int y) { return static_cast<float>(std::min(1.0, (y + 1.0 / 256) / tex_h)); };
  for (size_t q = 0; q < src.size(); ++q) {
    const IRect& r = src[q];
    const float u0 = tu(r.x), v0 = tv(r.y), u1 = tu(r.x + r.w), v1 = tv(r.y + r.h);
    const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
    int base = static_cast<int>(v.size());
    for (int k = 0; k < 4; ++k)
      v.push_back(SDL_Vertex{SDL_FPoint{corners[q * 8 + 2 * k], corners[q * 8 + 2 * k + 1]}, col,
                             SDL_FPoint{uv[2 * k], uv[2 * k + 1]}});
    if (!upright) {
      // The software renderer takes two triangles that make an upright rectangle for a plain copy,
      // which would lose a turn by a right angle or a mirroring: a corner moved by a hair prevents it.
      v[base + 2].position.x += kNudge;
      v[base + 2].position.y += kNudge;
    }
    for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
  }
  if (pixels && direct() && direct_geometry(pixels, v, idx)) return;
  apply_filter(t);
  SDL_SetTextureBlendMode(t, static_cast<SDL_BlendMode>(sdl_blend()));
  SDL_RenderGeometry(sdl_, t, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

void SdlRenderer::do_clear(Colour c, double alpha) {
  if (!drawing()) return;
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, to_byte(alpha));
  SDL_RenderClear(sdl_);
}

void SdlRenderer::do_texture(int texture, const IRect& src, const Quad& q, Colour c, double alpha, bool fog) {
  if (!drawing() || texture < 0 || texture >= static_cast<int>(images_.size())) return;
  Image& img = images_[texture];
  SDL_Texture* t = fog ? fog_texture(img) : img.texture;
  if (!t || src.w <= 0 || src.h <= 0) return;
  // Corners relative to the origin, scaled, then turned counter-clockwise on the y-down screen.
  const double a = q.angle * kPi / 180.0, cs = std::cos(a), sn = std::sin(a);
  const double lx[4] = {0, 1.0 * src.w, 1.0 * src.w, 0}, ly[4] = {0, 0, 1.0 * src.h, 1.0 * src.h};
  std::vector<float> corners(8);
  for (int k = 0; k < 4; ++k) {
    double x = (lx[k] - q.origin_x) * q.xscale, y = (ly[k] - q.origin_y) * q.yscale;
    corners[2 * k] = static_cast<float>(q.x + x * cs + y * sn);
    corners[2 * k + 1] = static_cast<float>(q.y - x * sn + y * cs);
  }
  quads(t, fog ? img.fog_pixels : img.pixels, img.w, img.h, corners, {src}, c, alpha,
        std::fmod(q.angle, 360.0) == 0 && q.xscale > 0 && q.yscale > 0);
}

void SdlRenderer::do_glyphs(int font, double x, double y, const std::string& line, double xscale,
                            double yscale, double angle, Colour c, double alpha) {
  const FontData* fdp = font_data(font);
  if (!drawing() || !fdp || !fdp->atlas) return;
  const FontData& fd = *fdp;
  const double a = angle * kPi / 180.0, cs = std::cos(a), sn = std::sin(a);
  std::vector<float> corners;
  std::vector<IRect> src;
  int pen = 0, prev = -1;
  for (unsigned char ch : line) {
    if (ch < FontData::kFirst || ch > FontData::kLast) continue;
    int i = ch - FontData::kFirst;
    if (prev >= 0) pen += fd.kern(prev, i);
    prev = i;
    const FontData::Glyph& g = fd.glyphs[i];
    if (g.w > 0) {
      const double lx[4] = {0, 1.0 * g.w, 1.0 * g.w, 0}, ly[4] = {0, 0, 1.0 * g.h, 1.0 * g.h};
      for (int k = 0; k < 4; ++k) {
        double gx = (pen + g.dx + lx[k]) * xscale, gy = (g.dy + ly[k]) * yscale;
        corners.push_back(static_cast<float>(x + gx * cs + gy * sn));
        corners.push_back(static_cast<float>(y - gx * sn + gy * cs));
      }
      src.push_back(IRect{g.x, g.y, g.w, g.h});
    }
    pen += g.advance;
  }
  quads(fd.atlas, fd.atlas_pixels, fd.atlas_w, fd.atlas_h, corners, src, c, alpha,
        std::fmod(angle, 360.0) == 0 && xscale > 0 && yscale > 0);
}

void SdlRenderer::do_polygon(const std::vector<double>& xy, Colour c, double alpha, bool outline) {
  if (!drawing() || xy.size() < 6) return;
  const int n = static_cast<int>(xy.size() / 2);
  SDL_SetRenderDrawBlendMode(sdl_, static_cast<SDL_BlendMode>(sdl_blend()));
  if (outline) {
    std::vector<SDL_FPoint> pts;
    pts.reserve(n + 1);
    for (int i = 0; i <= n; ++i)
      pts.push_back(SDL_FPoint{static_cast<float>(xy[2 * (i % n)]), static_cast<float>(xy[2 * (i % n) + 1])});
    SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, to_byte(alpha));
    SDL_RenderDrawLinesF(sdl_, pts.data(), n + 1);
    return;
  }
  if (n == 4 && xy[0] == xy[6] && xy[2] == xy[4] && xy[1] == xy[3] && xy[5] == xy[7]) {
    // An upright rectangle: filled as one, which keeps the blend mode in the software renderer too.
    const double l = std::min(xy[0], xy[2]), t = std::min(xy[1], xy[5]);
    SDL_FRect rect{static_cast<float>(l), static_cast<float>(t),
                   static_cast<float>(std::max(xy[0], xy[2]) - l),
                   static_cast<float>(std::max(xy[1], xy[5]) - t)};
    if (direct()) {
      direct_fill(rect.x, rect.y, rect.w, rect.h, argb(sdl_colour(c, alpha)));
      return;
    }
    SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, to_byte(alpha));
    SDL_RenderFillRectF(sdl_, &rect);
    return;
  }
  SDL_Color col = sdl_colour(c, alpha);
  std::vector<SDL_Vertex> v;
  v.reserve(n);
  for (int i = 0; i < n; ++i)
    v.push_back(SDL_Vertex{SDL_FPoint{static_cast<float>(xy[2 * i]), static_cast<float>(xy[2 * i + 1])}, col,
                           SDL_FPoint{0, 0}});
  // The fan's hub moved by a hair, so that no two of its triangles pass for an upright rectangle in
  // the software renderer (which would fill that rectangle instead, and always blending normally).
  v[0].position.x += kNudge;
  v[0].position.y += kNudge;
  std::vector<int> idx;
  idx.reserve(3 * (n - 2));
  for (int i = 1; i + 1 < n; ++i) idx.insert(idx.end(), {0, i, i + 1});
  SDL_RenderGeometry(sdl_, nullptr, v.data(), n, idx.data(), static_cast<int>(idx.size()));
}

void SdlRenderer::do_weather(bool snow, long frame) {
  if (!drawing()) return;
  const double w = width(), h = height();
  // Sizes and speeds follow the screen's short side (360 pixels is the reference phone), so a larger
  // screen shows the same picture, and the count follows its aspect.
  const double u = std::max(0.25, std::min(w, h) / 360.0);
  const double area = (w / u) * (h / u) / (360.0 * 640.0);
  const int count = std::clamp(static_cast<int>(std::lround((snow ? 90 : 80) * area)), 1, 2000);
  const double f = static_cast<double>(frame);
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  auto wrap = [](double p, double span) { return p - span * std::floor(p / span); };
  for (int i = 0; i < count; ++i) {
    const uint32_t id = static_cast<uint32_t>(i);
    const double h0 = unit_hash(id, 1), h1 = unit_hash(id, 2), h2 = unit_hash(id, 3), h3 = unit_hash(id, 4);
    const int base = static_cast<int>(v.size());
    if (snow) {
      // Flakes drift from side to side as they fall; the big ones are nearer, so they fall faster.
      const double r = (1.5 + 2.5 * h2) * u, margin = 8 * u;
      const double speed = (0.6 + 1.4 * h2) * u;
      const double sway = (3 + 9 * h3) * u * std::sin(f * (0.02 + 0.03 * h1) + 6.283 * h0);
      const double cy = wrap(h1 * (h + 2 * margin) + f * speed, h + 2 * margin) - margin;
      const double cx = wrap(h0 * (w + 2 * margin) + sway + f * 0.15 * u, w + 2 * margin) - margin;
      SDL_Color col{255, 255, 255, to_byte(0.55 + 0.4 * h3)};
      v.push_back(SDL_Vertex{SDL_FPoint{static_cast<float>(cx) + kNudge, static_cast<float>(cy) + kNudge},
                             col, SDL_FPoint{0, 0}});
      const int sides = 6;
      for (int k = 0; k < sides; ++k) {
        double t = 2 * kPi * k / sides;
        v.push_back(SDL_Vertex{
            SDL_FPoint{static_cast<float>(cx + r * std::cos(t)), static_cast<float>(cy + r * std::sin(t))},
            col, SDL_FPoint{0, 0}});
        idx.insert(idx.end(), {base, base + 1 + k, base + 1 + (k + 1) % sides});
      }
    } else {
      // Thin streaks, slanted along the way they fall.
      const double len = (10 + 12 * h2) * u, speed = (9 + 7 * h2) * u, slant = 0.22;
      const double half = std::max(0.5, 0.75 * u);
      const double span_y = h + len + 16 * u;
      const double travel = h1 * span_y + f * speed;
      const double y0 = wrap(travel, span_y) - len;
      const double x0 = wrap(h0 * (w + h * slant) - slant * travel, w + h * slant);
      const double x1 = x0 - slant * len, y1 = y0 + len;
      const double n = std::hypot(slant, 1.0);
      const double nx = 1.0 / n * half, ny = slant / n * half;
      SDL_Color col{170, 200, 255, to_byte(0.35 + 0.35 * h3)};
      const double pts[8] = {x0 - nx, y0 - ny, x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny};
      for (int k = 0; k < 4; ++k)
        v.push_back(SDL_Vertex{SDL_FPoint{static_cast<float>(pts[2 * k]), static_cast<float>(pts[2 * k + 1])},
                               col, SDL_FPoint{0, 0}});
      idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  }
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(sdl_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                     static_cast<int>(idx.size()));
}

// --- render targets ------------------------------------------------------------------------------

int SdlRenderer::do_target_create(int w, int h) {
  Target t;
  t.w = w;
  t.h = h;
  if (drawing()) {
    t.texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t.texture) return -1;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    // A new target starts fully transparent.
    SDL_Texture* was = SDL_GetRenderTarget(sdl_);
    SDL_SetRenderTarget(sdl_, t.texture);
    do_clear(colours::black, 0);
    SDL_SetRenderTarget(sdl_, was);
    if (mode_ == Mode::surface)
      t.copy = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  }
  for (size_t i = 0; i < targets_.size(); ++i) {
    if (!targets_[i].texture && targets_[i].w == 0) {
      targets_[i] = t;
      return static_cast<int>(i);
    }
  }
  targets_.push_back(t);
  return static_cast<int>(targets_.size()) - 1;
}

void SdlRenderer::do_target_free(int id) {
  if (id < 0 || id >= static_cast<int>(targets_.size())) return;
  Target& t = targets_[id];
  if (t.texture) {
    if (drawing() && SDL_GetRenderTarget(sdl_) == t.texture) SDL_SetRenderTarget(sdl_, nullptr);
    SDL_DestroyTexture(t.texture);
  }
  if (t.copy) SDL_FreeSurface(t.copy);
  if (current_target_ == id) current_target_ = -1;
  t = Target{};
}

void SdlRenderer::do_target_set(int id) {
  if (!drawing()) return;
  SDL_Texture* t = id >= 0 && id < static_cast<int>(targets_.size()) ? targets_[id].texture : nullptr;
  SDL_SetRenderTarget(sdl_, t);
  current_target_ = t ? id : -1;
  // Whatever is drawn into it next makes its read-back pixels out of date.
  if (t) targets_[id].stale = true;
}

void SdlRenderer::do_target_draw(int id, double x, double y, Colour c, double alpha) {
  if (!drawing() || id < 0 || id >= static_cast<int>(targets_.size())) return;
  Target& t = targets_[id];
  if (!t.texture) return;
  const float x0 = static_cast<float>(x), y0 = static_cast<float>(y);
  const float x1 = x0 + static_cast<float>(t.w), y1 = y0 + static_cast<float>(t.h);
  quads(t.texture, direct() ? target_pixels(t) : nullptr, t.w, t.h, {x0, y0, x1, y0, x1, y1, x0, y1},
        {IRect{0, 0, t.w, t.h}}, c, alpha, true);
}

// --- drawing the screen surface directly -----------------------------------------------------------
//
// In surface mode the software renderer would draw by far the most pixels through its slowest paths:
// per-pixel blending in plain C, textured triangles that divide twice per pixel. What goes onto the
// screen surface is drawn here instead, following the software renderer step by step (which draws of
// SDL_RenderGeometry become copies and which triangles, how positions are truncated, the triangles'
// coverage rules and texel choice, the scaling of copies, the blend formulas), so that every pixel
// comes out exactly as SDL would make it. Drawing into render targets stays with SDL.

bool SdlRenderer::direct() const { return direct_ && mode_ == Mode::surface && sdl_ && current_target_ < 0; }

SDL_Surface* SdlRenderer::target_pixels(Target& t) {
  if (!t.copy) return nullptr;
  if (t.stale) {
    SDL_Texture* was = SDL_GetRenderTarget(sdl_);
    SDL_SetRenderTarget(sdl_, t.texture);
    const bool read =
        SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, t.copy->pixels, t.copy->pitch) == 0;
    SDL_SetRenderTarget(sdl_, was);
    if (!read) return nullptr;
    t.stale = false;
  }
  return t.copy;
}

// SDL_RenderGeometry in the software renderer: triangles taken in order, each pair that makes an upright,
// evenly coloured rectangle copied as one (a texture copy), the others drawn as triangles. False when
// SDL has to draw it: a copy scaled without filtering, or mirrored, which the own loops do not reproduce
// (and the game draws rarely, and small).
bool SdlRenderer::direct_geometry(SDL_Surface* src, const std::vector<SDL_Vertex>& v,
                                  const std::vector<int>& idx) {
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
    if (!filter_ && (static_cast<int>(c.w) != c.sw || static_cast<int>(c.h) != c.sh)) return false;
  }

  SDL_RenderFlush(sdl_);
  for (const Op& op : ops) {
    const SDL_Color col = v[op.k[op.copy ? 2 : 0]].color;
    if (op.copy) {
      const Copy c = copy_of(op);
      direct_copy(src, c.sx, c.sy, c.sw, c.sh, c.x, c.y, c.w, c.h, argb(col));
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
    direct_triangle(src, s, d, argb(col));
  }
  return true;
}

// A texture copy (SDL_RenderCopyF): the destination truncated to whole pixels; at the source's size a
// clipped blit, else the source scaled bilinearly to the destination's size, then blitted.
void SdlRenderer::direct_copy(SDL_Surface* src, int sx, int sy, int sw, int sh, float x, float y, float w,
                              float h, uint32_t mod) {
  if (!(w > 0.0f && h > 0.0f)) return;
  const float sw_f = static_cast<float>(surface_->w), sh_f = static_cast<float>(surface_->h);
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
  const Kind kind = blend_ == Blend::additive ? Kind::add : mod == 0xFFFFFFFFu ? Kind::plain : Kind::blend;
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
      if (scratch_) SDL_FreeSurface(scratch_);
      scratch_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(dw, keep_w), std::max(dh, keep_h), 32,
                                                SDL_PIXELFORMAT_ARGB8888);
      if (!scratch_) return;
    }
    SDL_Rect from_rect{sx, sy, sw, sh}, to_rect{0, 0, dw, dh};
    if (SDL_SoftStretchLinear(src, &from_rect, scratch_, &to_rect) != 0) return;
    from = scratch_;
    sx = sy = 0;
    sw = dw;
    sh = dh;
  }
  // Clipped to the screen as SDL_BlitSurface clips.
  if (dx < 0) sx -= dx, sw += dx, dx = 0;
  if (dx + sw > surface_->w) sw = surface_->w - dx;
  if (dy < 0) sy -= dy, sh += dy, dy = 0;
  if (dy + sh > surface_->h) sh = surface_->h - dy;
  if (sw <= 0 || sh <= 0) return;
  for (int j = 0; j < sh; ++j)
    blend_span(kind, row(from, sy + j) + sx, 1, row(surface_, dy + j) + dx, sw, mod);
}

// SDL's bilinear scaler (SDL_SoftStretchLinear, as its SSE2 and NEON versions compute), for the visible
// part of the destination only, each row blended as soon as it is made. Fixed point of 16 bits for the
// positions, weights of 7 bits, one rounding after both directions; the first and last destination
// pixels that would sample outside the source take its edge.
void SdlRenderer::scaled_copy(SDL_Surface* src, int sx, int sy, int sw, int sh, int dx, int dy, int dw,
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
  const int x0 = std::max(dx, 0), x1 = std::min(dx + dw, surface_->w);
  const int y0 = std::max(dy, 0), y1 = std::min(dy + dh, surface_->h);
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
    if (any) blend_span(kind, texels_.data(), 1, row(surface_, y) + x0, n, mod);
  }
}

// A textured triangle (SDL_SW_BlitTriangle): `s` its corners' texels, `d` its corners in the fixed point
// of one bit. Pixels whose centres pass the top-left coverage rule take the texel that barycentric
// interpolation truncates to; the two divisions per pixel are done by stepping quotient and remainder.
// Which texels a triangle takes does not change when it moves by whole pixels, so those of the last few
// triangles are kept: an image drawn several times over at small offsets (a tile and its outline) takes
// them once.
void SdlRenderer::direct_triangle(SDL_Surface* src, const int* s_in, const int* d, uint32_t mod) {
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
  const SDL_Rect clip{0, 0, surface_->w, surface_->h};
  SDL_Rect r;
  if (!SDL_IntersectRect(&box, &clip, &r)) return;
  // The rows and columns of the box on the screen.
  const int row0 = r.y - box.y, row1 = row0 + r.h, col0 = r.x - box.x, col1 = col0 + r.w;
  const Kind kind = blend_ == Blend::additive ? Kind::add : Kind::blend;

  const int key[12] = {static_cast<int>(s0.x), static_cast<int>(s0.y), static_cast<int>(s1.x),
                       static_cast<int>(s1.y), static_cast<int>(s2.x), static_cast<int>(s2.y),
                       static_cast<int>(d0.x), static_cast<int>(d0.y), static_cast<int>(d1.x),
                       static_cast<int>(d1.y), static_cast<int>(d2.x), static_cast<int>(d2.y)};
  auto blend_rows = [&](const Gathered& g) {
    for (int y = row0; y < row1; ++y) {
      const int lo = std::max(g.lo[y], col0), hi = std::min(g.lo[y] + g.count[y], col1);
      if (lo < hi)
        blend_span(kind, g.texels.data() + g.at[y] + (lo - g.lo[y]), 1, row(surface_, box.y + y) + box.x + lo,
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
    if (!g) blend_span(kind, out, 1, row(surface_, box.y + y) + box.x + lo, n, mod);
  }
  if (g) blend_rows(*g);
}

// A filled rectangle with blending (SDL_RenderFillRectF): truncated to whole pixels, at least one wide
// and high, clipped; the general formula with the colour as the source.
void SdlRenderer::direct_fill(float x, float y, float w, float h, uint32_t colour) {
  SDL_RenderFlush(sdl_);
  const SDL_Rect box{static_cast<int>(x), static_cast<int>(y), std::max(static_cast<int>(w), 1),
                     std::max(static_cast<int>(h), 1)};
  const SDL_Rect clip{0, 0, surface_->w, surface_->h};
  SDL_Rect r;
  if (!SDL_IntersectRect(&box, &clip, &r)) return;
  const Kind kind = blend_ == Blend::additive ? Kind::add : Kind::blend;
  for (int j = 0; j < r.h; ++j) blend_span(kind, &colour, 0, row(surface_, r.y + j) + r.x, r.w, 0xFFFFFFFFu);
}

// --- frames --------------------------------------------------------------------------------------

void SdlRenderer::do_end_frame() {
  // The software renderer queues its commands; the surface holds the frame once they have run.
  if (mode_ == Mode::surface && sdl_) SDL_RenderFlush(sdl_);
  gathered_.clear();  // their images may go before the next frame
}

void SdlRenderer::present() {
  if (mode_ == Mode::window && sdl_) SDL_RenderPresent(sdl_);
}

bool SdlRenderer::screenshot(const std::string& file) {
  if (mode_ != Mode::surface || !sdl_) return false;
  SDL_RenderFlush(sdl_);
  return IMG_SavePNG(surface_, file.c_str()) == 0;
}

Colour SdlRenderer::pixel(int x, int y, int* alpha) const {
  if (alpha) *alpha = 0;
  if (mode_ != Mode::surface || !sdl_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h)
    return colours::black;
  SDL_RenderFlush(sdl_);
  uint32_t p = at(surface_, x, y);
  if (alpha) *alpha = static_cast<int>(p >> 24);
  return Colour::rgb((p >> 16) & 255, (p >> 8) & 255, p & 255);
}

}  // namespace qm
