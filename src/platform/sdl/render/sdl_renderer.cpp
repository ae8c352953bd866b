#include "platform/sdl/render/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>

#include "platform/png_check.h"
#include "platform/sdl/render/software_blit.h"
#include "platform/sfnt.h"
#include "platform/storage.h"

namespace qm {

namespace {

constexpr double kPi = 3.14159265358979323846;
// A shift far below a pixel, that keeps a point's coordinates from equalling any other's.
constexpr float kNudge = 1.0f / 256;

// Width and height from a PNG file's header, without decoding it.
bool png_size(const std::string& file, int* w, int* h) {
  std::FILE* f = regular_file(file) ? std::fopen(file.c_str(), "rb") : nullptr;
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

// The largest font file read; the game's are under 1 MB.
constexpr size_t kMaxFontBytes = 32u << 20;

// The largest image decoded: no asset comes near it, and a damaged header cannot ask for gigabytes.
constexpr int kMaxImageSide = 8192;

// The largest image file read: the game's are under 200 KB.
constexpr size_t kMaxImageBytes = 32u << 20;

// The size of an image file that decodes, found without decoding its pixels (png_check.h); nothing when
// it would not decode, or is larger than any image decoded.
std::optional<PngSize> decodable_png(const std::string& file) {
  const auto bytes = read_file(file, kMaxImageBytes);
  const std::optional<PngSize> size = bytes ? png_whole(*bytes) : std::nullopt;
  if (!size || size->width > kMaxImageSide || size->height > kMaxImageSide) return std::nullopt;
  return size;
}

std::string pair_key(const std::string& colour_file, const std::string& mask_file) {
  return colour_file + '\n' + mask_file;
}

sdl::SurfacePtr load_argb(const std::string& file) {
  int w = 0, h = 0;
  if (!png_size(file, &w, &h) || w > kMaxImageSide || h > kMaxImageSide) return nullptr;
  sdl::SurfacePtr raw(IMG_Load(file.c_str()));
  if (!raw) return nullptr;
  return sdl::SurfacePtr(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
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

// The screen positions of the corners of `part` (a rectangle within `src`), clockwise from the top-left,
// where `src` is drawn with its point (origin_x, origin_y) on (x, y), scaled, then turned counter-clockwise
// by the angle of cosine `cs` and sine `sn` on the y-down screen. Corners that parts share come out
// equal to the last bit, so that parts drawn side by side leave no seam.
void cell_corners(const IRect& src, const IRect& part, double origin_x, double origin_y, double x, double y,
                  double xscale, double yscale, double cs, double sn, float out[8]) {
  const double l = part.x - src.x, t = part.y - src.y;
  const double lx[4] = {l, l + part.w, l + part.w, l}, ly[4] = {t, t, t + part.h, t + part.h};
  for (int k = 0; k < 4; ++k) {
    const double dx = (lx[k] - origin_x) * xscale, dy = (ly[k] - origin_y) * yscale;
    out[2 * k] = static_cast<float>(x + dx * cs + dy * sn);
    out[2 * k + 1] = static_cast<float>(y - dx * sn + dy * cs);
  }
}

// Whether every quad of a mesh (four vertices each, as add_quad makes them) copies its texels one to
// one onto whole screen pixels: upright, unscaled, at whole-pixel corners. Sampling such a copy nearest
// gives the pixels that filtering gives, without the filter's four reads a pixel.
bool whole_pixel_copies(const std::vector<SDL_Vertex>& v, int tex_w, int tex_h) {
  if (v.empty() || v.size() % 4 != 0) return false;
  auto whole = [](float f) { return std::fabs(f - std::round(f)) < 1e-3f; };
  auto same = [](float a, float b) { return std::fabs(a - b) < 1e-2f; };
  for (size_t q = 0; q < v.size(); q += 4) {
    const SDL_Vertex* c = &v[q];  // clockwise from the top-left
    for (int k = 0; k < 4; ++k)
      if (!whole(c[k].position.x) || !whole(c[k].position.y)) return false;
    if (c[0].position.y != c[1].position.y || c[1].position.x != c[2].position.x ||
        c[2].position.y != c[3].position.y || c[3].position.x != c[0].position.x)
      return false;
    if (!same(c[1].position.x - c[0].position.x, (c[1].tex_coord.x - c[0].tex_coord.x) * tex_w) ||
        !same(c[3].position.y - c[0].position.y, (c[3].tex_coord.y - c[0].tex_coord.y) * tex_h) ||
        c[1].position.x <= c[0].position.x || c[3].position.y <= c[0].position.y)
      return false;
  }
  return true;
}

uint32_t argb(SDL_Color c) { return uint32_t{c.a} << 24 | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b; }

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
  sdl::FontPtr ttf;  // kept open for the kerning of pairs not looked up yet
  int height = 0, ascent = 0;
  Glyph glyphs[kCount];
  mutable std::vector<short> kerning = std::vector<short>(kCount * kCount, kUnknown);
  // Surface mode keeps only atlas_pixels, and the texture is made the first time SDL itself draws the
  // text (into a render target); a window keeps only the texture.
  mutable sdl::TexturePtr atlas;
  sdl::SurfacePtr atlas_pixels;  // surface mode: the atlas's pixels
  int atlas_w = 0, atlas_h = 0;

  // The pen's adjustment between two glyphs (indices from kFirst), looked up once per pair.
  int kern(int a, int b) const {
    short& k = kerning[a * kCount + b];
    if (k == kUnknown)
      k = static_cast<short>(TTF_GetFontKerningSizeGlyphs32(ttf.get(), static_cast<Uint32>(kFirst + a),
                                                            static_cast<Uint32>(kFirst + b)));
    return k;
  }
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
    surface_ = sdl::argb_surface(std::max(1, width), std::max(1, height));
    if (surface_) own_renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    sdl_ = own_renderer_.get();
    if (sdl_) blit_ = std::make_unique<SoftwareBlit>(sdl_, surface_.get());
    direct_ = SoftwareBlit::matches_running_sdl();
  }
}

SdlRenderer::~SdlRenderer() {
  // The fonts close before TTF's count is given back; everything else goes with its handle.
  fonts_.clear();
  if (ttf_) TTF_Quit();
}

// --- resources -----------------------------------------------------------------------------------

int SdlRenderer::do_load_texture(const std::string& colour_file, const std::string& mask_file, int* w,
                                 int* h) {
  Image img;
  if (!drawing()) {
    // Checked as a decoder reads them, so that a damaged file is found in every mode, but not decoded:
    // only the size is kept. A pair already checked while loading is not read again.
    std::optional<PngSize> colour;
    if (auto it = checked_.find(pair_key(colour_file, mask_file)); it != checked_.end()) {
      colour = PngSize{it->second.first, it->second.second};
      checked_.erase(it);
    } else {
      colour = decodable_png(colour_file);
      if (!colour || !decodable_png(mask_file)) return -1;
    }
    img.w = colour->width;
    img.h = colour->height;
  } else {
    sdl::SurfacePtr pixels = compose(colour_file, mask_file, &img.shown, &img.opaque);
    if (!pixels) return -1;
    img.w = pixels->w;
    img.h = pixels->h;
    // The screen surface is drawn from the pixels themselves, and SDL's texture of them is made only
    // when SDL first draws the image (into a render target), so most images are held once. A window
    // has them in its texture, and reads the files again the one time it needs them (a silhouette).
    if (mode_ == Mode::surface) {
      img.pixels = std::move(pixels);
    } else {
      img.cells = shown_cells(pixels.get());
      img.texture.reset(SDL_CreateTextureFromSurface(sdl_, pixels.get()));
      if (!img.texture) return -1;
      SDL_SetTextureBlendMode(img.texture.get(), SDL_BLENDMODE_BLEND);
      img.colour_file = colour_file;
      img.mask_file = mask_file;
    }
  }
  *w = img.w;
  *h = img.h;
  images_.push_back(std::move(img));
  return static_cast<int>(images_.size()) - 1;
}

sdl::SurfacePtr SdlRenderer::compose(const std::string& colour_file, const std::string& mask_file,
                                     IRect* shown, bool* opaque) {
  const sdl::SurfacePtr colour = load_argb(colour_file);
  const sdl::SurfacePtr mask = colour ? load_argb(mask_file) : nullptr;
  if (!colour || !mask) return nullptr;
  const int w = colour->w, h = colour->h;
  sdl::SurfacePtr out = sdl::argb_surface(w, h);
  if (!out) return nullptr;
  // Opacity is the mask's brightness (its luminance when it is in colour); a mask of another size is
  // sampled to fit.
  int x0 = w, y0 = h, x1 = 0, y1 = 0;
  bool all_opaque = true;
  for (int y = 0; y < h; ++y) {
    int my = static_cast<int>(int64_t{y} * mask->h / h);
    for (int x = 0; x < w; ++x) {
      int mx = static_cast<int>(int64_t{x} * mask->w / w);
      uint32_t m = at(mask.get(), mx, my);
      uint32_t lum = (77 * ((m >> 16) & 255) + 150 * ((m >> 8) & 255) + 29 * (m & 255) + 128) >> 8;
      uint32_t a = (lum * (m >> 24) + 127) / 255;
      at(out.get(), x, y) = (a << 24) | (at(colour.get(), x, y) & 0xFFFFFFu);
      all_opaque = all_opaque && a == 255;
      if (a > 0) {
        x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
        y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
      }
    }
  }
  if (shown) *shown = x1 > x0 ? IRect{x0, y0, x1 - x0, y1 - y0} : IRect{0, 0, 0, 0};
  if (opaque) *opaque = all_opaque;
  return out;
}

std::vector<IRect> SdlRenderer::shown_cells(SDL_Surface* pixels) {
  const int w = pixels->w, h = pixels->h;
  const int cw = (w + kCell - 1) / kCell, ch = (h + kCell - 1) / kCell;
  // A cell is kept when a pixel that is not clear lies in it or within two pixels of it: filtering
  // reads the neighbours of the texel a pixel falls on.
  constexpr int reach = 2;
  std::vector<char> keep(static_cast<size_t>(cw) * ch, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if ((at(pixels, x, y) >> 24) == 0) continue;
      for (int cy = std::max(0, (y - reach) / kCell); cy <= std::min(ch - 1, (y + reach) / kCell); ++cy)
        for (int cx = std::max(0, (x - reach) / kCell); cx <= std::min(cw - 1, (x + reach) / kCell); ++cx)
          keep[static_cast<size_t>(cy) * cw + cx] = 1;
    }
  // Drawn whole unless the cells leave out a good part of it: each cell is a quad of its own to place.
  size_t kept = 0;
  for (char k : keep) kept += k != 0;
  if (kept * 5 > keep.size() * 4) return {};
  // The kept cells as few rectangles: each as wide as the kept cells from its first, then as deep as
  // the rows below keep all of that width.
  std::vector<IRect> out;
  auto kept_at = [&](int cx, int cy) -> char& { return keep[static_cast<size_t>(cy) * cw + cx]; };
  for (int cy = 0; cy < ch; ++cy)
    for (int cx = 0; cx < cw; ++cx) {
      if (!kept_at(cx, cy)) continue;
      int end = cx;
      while (end < cw && kept_at(end, cy)) ++end;
      int below = cy + 1;
      while (below < ch && std::all_of(&kept_at(cx, below), &kept_at(cx, below) + (end - cx),
                                       [](char k) { return k != 0; }))
        ++below;
      for (int y = cy; y < below; ++y) std::fill(&kept_at(cx, y), &kept_at(cx, y) + (end - cx), 0);
      const int x0 = cx * kCell, y0 = cy * kCell;
      out.push_back(IRect{x0, y0, std::min(w, end * kCell) - x0, std::min(h, below * kCell) - y0});
    }
  return out;
}

const std::vector<IRect>& SdlRenderer::cells_within(const Image& img, const IRect& src, bool upright) const {
  clipped_cells_.clear();
  if (img.cells.empty() || !trim_cells_ || !upright) {
    clipped_cells_.push_back(src);
    return clipped_cells_;
  }
  for (const IRect& c : img.cells) {
    const int x0 = std::max(c.x, src.x), y0 = std::max(c.y, src.y);
    const int x1 = std::min(c.x + c.w, src.x + src.w), y1 = std::min(c.y + c.h, src.y + src.h);
    if (x1 > x0 && y1 > y0) clipped_cells_.push_back(IRect{x0, y0, x1 - x0, y1 - y0});
  }
  return clipped_cells_;
}

double SdlRenderer::do_texels_drawn(int texture, const IRect& src, bool upright) const {
  if (texture < 0 || texture >= static_cast<int>(images_.size())) return double(src.w) * src.h;
  double n = 0;
  for (const IRect& c : cells_within(images_[texture], src, upright)) n += double(c.w) * c.h;
  return n;
}

bool SdlRenderer::do_check_texture(const std::string& colour_file, const std::string& mask_file) {
  // Every fault a decoder would find, found without decoding: the first draw decodes the files once.
  const std::optional<PngSize> colour = decodable_png(colour_file);
  if (!colour || !decodable_png(mask_file)) return false;
  // With nothing drawn the size is all a load keeps, so the load takes it from here.
  if (!drawing()) checked_[pair_key(colour_file, mask_file)] = {colour->width, colour->height};
  return true;
}

bool SdlRenderer::make_fog(Image& img) {
  if (img.fog || img.fog_pixels) return true;
  if (!img.texture && !img.pixels) return false;
  sdl::SurfacePtr read;
  SDL_Surface* pixels = img.pixels.get();
  if (!pixels) {
    read = compose(img.colour_file, img.mask_file);
    if (!read || read->w != img.w || read->h != img.h) return false;
    pixels = read.get();
  }
  sdl::SurfacePtr white = sdl::argb_surface(img.w, img.h);
  if (!white) return false;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) at(white.get(), x, y) = (at(pixels, x, y) & 0xFF000000u) | 0xFFFFFFu;
  // As for the image: the surface keeps the pixels (SDL's texture made when first needed), a window
  // the texture.
  if (mode_ == Mode::surface) {
    img.fog_pixels = std::move(white);
    return true;
  }
  img.fog.reset(SDL_CreateTextureFromSurface(sdl_, white.get()));
  if (!img.fog) return false;
  SDL_SetTextureBlendMode(img.fog.get(), SDL_BLENDMODE_BLEND);
  return true;
}

int SdlRenderer::do_load_font(const std::string& file, double size, bool bold) {
  if (!ttf_) return -1;
  // The font library reads tables lazily: a cut-short or edited file is refused here, in every mode.
  auto bytes = read_file(file, kMaxFontBytes);
  if (!bytes || !sfnt_whole(*bytes)) return -1;
  const int points = std::max(1, static_cast<int>(std::lround(size)));
  sdl::FontPtr opened(TTF_OpenFont(file.c_str(), points));
  if (!opened) return -1;
  TTF_Font* f = opened.get();
  if (bold && !face_is_bold(f)) TTF_SetFontStyle(f, TTF_STYLE_BOLD);

  auto owned = std::make_unique<FontData>();
  FontData& fd = *owned;
  fd.ttf = std::move(opened);
  fd.height = TTF_FontHeight(f);
  fd.ascent = TTF_FontAscent(f);
  // Every printable glyph must be there and load.
  bool whole = fd.height > 0;
  for (int i = 0; i < FontData::kCount; ++i) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    const Uint32 ch = static_cast<Uint32>(FontData::kFirst + i);
    if (ch > ' ' && ch < 127 && !TTF_GlyphIsProvided32(f, ch)) whole = false;
    if (TTF_GlyphMetrics32(f, ch, &minx, &maxx, &miny, &maxy, &advance) != 0) {
      whole = false;
    } else {
      fd.glyphs[i].advance = advance;
      // Where a glyph rendered on its own puts the pen: it starts left of its box or above the line
      // only when the glyph reaches out there.
      fd.glyphs[i].dx = std::min(0, minx);
      fd.glyphs[i].dy = std::min(0, fd.ascent - maxy);
    }
  }
  if (!whole) return -1;

  if (drawing()) {
    // Every glyph, rendered white, cropped to its ink and packed in rows into one atlas.
    sdl::SurfacePtr pieces[FontData::kCount];
    int crop_x[FontData::kCount] = {}, crop_y[FontData::kCount] = {};
    const int gap = 1;
    int widest = 0;
    long area = 0;
    for (int i = 0; i < FontData::kCount; ++i) {
      FontData::Glyph& g = fd.glyphs[i];
      Uint32 code = static_cast<Uint32>(FontData::kFirst + i);
      if (code == ' ' || code == 127) continue;
      const sdl::SurfacePtr s(TTF_RenderGlyph32_Blended(f, code, SDL_Color{255, 255, 255, 255}));
      if (!s) continue;
      sdl::SurfacePtr c(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
      if (!c) continue;
      int x0 = c->w, y0 = c->h, x1 = -1, y1 = -1;
      for (int y = 0; y < c->h; ++y)
        for (int x = 0; x < c->w; ++x)
          if (at(c.get(), x, y) >> 24) {
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
          }
      if (x1 < 0) continue;
      pieces[i] = std::move(c);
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
    sdl::SurfacePtr atlas = sdl::argb_surface(fd.atlas_w, fd.atlas_h);
    if (atlas) SDL_FillRect(atlas.get(), nullptr, 0x00FFFFFFu);
    for (int i = 0; i < FontData::kCount; ++i) {
      if (!pieces[i]) continue;
      const FontData::Glyph& g = fd.glyphs[i];
      if (atlas)
        for (int y = 0; y < g.h; ++y)
          for (int x = 0; x < g.w; ++x)
            at(atlas.get(), g.x + x, g.y + y) = at(pieces[i].get(), crop_x[i] + x, crop_y[i] + y);
    }
    if (atlas && mode_ == Mode::surface) {
      fd.atlas_pixels = std::move(atlas);
    } else if (atlas) {
      fd.atlas.reset(SDL_CreateTextureFromSurface(sdl_, atlas.get()));
      if (fd.atlas) SDL_SetTextureBlendMode(fd.atlas.get(), SDL_BLENDMODE_BLEND);
    }
    if (!fd.atlas && !fd.atlas_pixels)
      for (auto& g : fd.glyphs) g.w = 0;
    // The font library keeps every glyph it rendered for the atlas (megabytes for a large font) while
    // the font is open; setting the same size again empties that cache. Only kerning is asked of the
    // font from here on, which needs no rendered glyph.
    TTF_SetFontSize(f, points);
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
  if (blit_) blit_->forget();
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

void SdlRenderer::apply_filter(SDL_Texture* t, const std::vector<SDL_Vertex>& mesh) const {
  int tex_w = 0, tex_h = 0;
  const bool exact = filter_ && SDL_QueryTexture(t, nullptr, nullptr, &tex_w, &tex_h) == 0 &&
                     whole_pixel_copies(mesh, tex_w, tex_h);
  const SDL_ScaleMode want = filter_ && !exact ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
  SDL_ScaleMode now = want;
  if (SDL_GetTextureScaleMode(t, &now) == 0 && now == want) return;
  // The filtering belongs to the texture, not to a draw: the draws of it that SDL still holds in its
  // batch would take the new one.
  SDL_RenderFlush(sdl_);
  SDL_SetTextureScaleMode(t, want);
}

namespace {

// SDL's own modes with the source's colour taken as it is, not times its opacity: for the colours of a
// render target, already multiplied by their opacity.
const int kPremultiplied = SDL_ComposeCustomBlendMode(
    SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
    SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
const int kPremultipliedAdded =
    SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                               SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);

}  // namespace

int SdlRenderer::sdl_blend(bool premultiplied) const {
  if (!premultiplied) return blend_ == Blend::additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  return blend_ == Blend::additive ? kPremultipliedAdded : kPremultiplied;
}

std::vector<float> SdlRenderer::corners(const IRect& src, const Quad& q) {
  // Corners relative to the origin, scaled, then turned counter-clockwise on the y-down screen.
  const double a = q.angle * kPi / 180.0, cs = std::cos(a), sn = std::sin(a);
  const double lx[4] = {0, 1.0 * src.w, 1.0 * src.w, 0}, ly[4] = {0, 0, 1.0 * src.h, 1.0 * src.h};
  std::vector<float> out(8);
  for (int k = 0; k < 4; ++k) {
    double x = (lx[k] - q.origin_x) * q.xscale, y = (ly[k] - q.origin_y) * q.yscale;
    out[2 * k] = static_cast<float>(q.x + x * cs + y * sn);
    out[2 * k + 1] = static_cast<float>(q.y - x * sn + y * cs);
  }
  return out;
}

void SdlRenderer::add_quad(std::vector<SDL_Vertex>& v, std::vector<int>& idx, const float* corners,
                           const IRect& r, int tex_w, int tex_h, SDL_Color col, bool upright) const {
  // Texture coordinates lean into each texel, so that the software renderer, which turns an upright
  // quad back into a whole-pixel copy by truncating them, finds exactly the source rectangle. A GPU
  // may place a coordinate only to a sixteenth of a texel (the browser's WebGL does, through
  // SwiftShader): an unfiltered draw leans that far, or a frame stretched from its sheet picks up its
  // neighbour's last column at its first pixel (the board frame's fill beside a corner's gold rail
  // drew a gold line down the screen's edges). A filtered draw leans a hair, where a sixteenth would
  // blend that much of the next texel into a whole-pixel copy. SDL refuses coordinates past the
  // texture's edge.
  const double lean = filter_ ? 1.0 / 256 : 1.0 / 16;
  auto tu = [&](int x) { return static_cast<float>(std::min(1.0, (x + lean) / tex_w)); };
  auto tv = [&](int y) { return static_cast<float>(std::min(1.0, (y + lean) / tex_h)); };
  const float u0 = tu(r.x), v0 = tv(r.y), u1 = tu(r.x + r.w), v1 = tv(r.y + r.h);
  const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
  const int base = static_cast<int>(v.size());
  for (int k = 0; k < 4; ++k)
    v.push_back(SDL_Vertex{SDL_FPoint{corners[2 * k], corners[2 * k + 1]}, col,
                           SDL_FPoint{uv[2 * k], uv[2 * k + 1]}});
  if (!upright) {
    // The software renderer takes two triangles that make an upright rectangle for a plain copy,
    // which would lose a turn by a right angle or a mirroring: a corner moved by a hair prevents it.
    v[base + 2].position.x += kNudge;
    v[base + 2].position.y += kNudge;
  }
  for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
}

void SdlRenderer::quads(sdl::TexturePtr& texture, SDL_Surface* pixels, int tex_w, int tex_h,
                        const std::vector<float>& corners, const std::vector<IRect>& src, Colour c,
                        double alpha, bool upright, bool premultiplied, bool covers) {
  if (src.empty() || tex_w <= 0 || tex_h <= 0) return;
  SDL_Color col = sdl_colour(c, alpha);
  if (premultiplied) {
    // The opacity scales the colours as well.
    for (Uint8* ch : {&col.r, &col.g, &col.b})
      *ch = static_cast<Uint8>(std::lround(*ch * std::min(1.0, alpha)));
  }
  batch_vertices_.clear();
  batch_indices_.clear();
  for (size_t q = 0; q < src.size(); ++q)
    add_quad(batch_vertices_, batch_indices_, &corners[q * 8], src[q], tex_w, tex_h, col, upright);
  mesh(texture, pixels, premultiplied, covers);
}

void SdlRenderer::mesh(sdl::TexturePtr& texture, SDL_Surface* pixels, bool premultiplied, bool covers) {
  const std::vector<SDL_Vertex>& v = batch_vertices_;
  const std::vector<int>& idx = batch_indices_;
  if (v.empty()) return;
  // A target's premultiplied pixels go directly onto the screen only: into a target, SDL blends them as
  // plain ones, which the loops do not.
  if (SDL_Surface* into = !pixels         ? nullptr
                          : premultiplied ? (blit_ && current_target_ < 0 ? surface_.get() : nullptr)
                                          : direct_surface()) {
    blit_->draw_into(into);
    if (blit_->geometry(pixels, v, idx, filter_, blend_ == Blend::additive, premultiplied))
      return drew_directly();
  }
  sdl_draws();
  if (!texture && pixels) texture.reset(SDL_CreateTextureFromSurface(sdl_, pixels));
  SDL_Texture* t = texture.get();
  if (!t) return;
  apply_filter(t, v);
  // Where the renderer has no custom blending (SDL's software renderer, drawing into a target), a
  // premultiplied image is blended as a plain one: exact where it is opaque or black.
  if (covers) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
  } else if (SDL_SetTextureBlendMode(t, static_cast<SDL_BlendMode>(sdl_blend(premultiplied))) != 0) {
    SDL_SetTextureBlendMode(t, static_cast<SDL_BlendMode>(sdl_blend()));
  }
  meet(t);
  SDL_RenderGeometry(sdl_, t, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

void SdlRenderer::do_clear(Colour c, double alpha) {
  if (current_target_ < 0) bars_ = c;
  if (!drawing()) return;
  sdl_draws();
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, to_byte(alpha));
  SDL_RenderClear(sdl_);
}

void SdlRenderer::do_texture(int texture, const IRect& src, const Quad& q, Colour c, double alpha, bool fog) {
  if (!drawing() || texture < 0 || texture >= static_cast<int>(images_.size())) return;
  Image& img = images_[texture];
  if (fog ? !make_fog(img) : !img.texture && !img.pixels) return;
  if (src.w <= 0 || src.h <= 0) return;
  // An image with no clear pixels, drawn at full opacity, covers what is beneath: it goes on unblended.
  const bool covers = !fog && img.opaque && blend_ == Blend::normal && to_byte(alpha) == 255;
  // Upright, only the cells that show, each placed as its part of the whole quad is (do_texture_batch).
  const bool upright = q.upright();
  const std::vector<IRect>& parts = cells_within(img, src, upright);
  std::vector<float> at(parts.size() * 8);
  const double a = q.angle * kPi / 180.0, cs = std::cos(a), sn = std::sin(a);
  for (size_t i = 0; i < parts.size(); ++i)
    cell_corners(src, parts[i], q.origin_x, q.origin_y, q.x, q.y, q.xscale, q.yscale, cs, sn, &at[i * 8]);
  quads(fog ? img.fog : img.texture, (fog ? img.fog_pixels : img.pixels).get(), img.w, img.h, at, parts, c,
        alpha, upright, false, covers);
}

void SdlRenderer::do_texture_batch(int texture, const IRect& src, double origin_x, double origin_y,
                                   const std::vector<QuadCopy>& copies) {
  if (!drawing() || texture < 0 || texture >= static_cast<int>(images_.size())) return;
  Image& img = images_[texture];
  if ((!img.texture && !img.pixels) || src.w <= 0 || src.h <= 0 || img.w <= 0 || img.h <= 0) return;
  // Each copy's corners as corners() places a single quad's, the turn given by its cosine and sine.
  // A window draws an upright copy by the cells of the image that show (the screen surface, drawn byte
  // for byte as SDL draws, the whole rectangle): each a quad of its own, placed and sampled as its part
  // of the whole quad is. Their edges run along whole rows and columns of texels, so where one meets two
  // others the card rounds all three alike; a turned copy's would not, and it is drawn whole.
  const std::span<const IRect> trimmed = cells_within(img, src, true), whole(&src, 1);
  batch_vertices_.clear();
  batch_indices_.clear();
  for (const QuadCopy& q : copies) {
    const SDL_Color col = sdl_colour(q.c, q.alpha);
    const bool upright = q.upright();
    for (const IRect& p : upright ? trimmed : whole) {
      float at[8];
      cell_corners(src, p, origin_x, origin_y, q.x, q.y, q.xscale, q.yscale, q.cos_a, q.sin_a, at);
      add_quad(batch_vertices_, batch_indices_, at, p, img.w, img.h, col, upright);
    }
  }
  if (batch_vertices_.empty()) return;
  if (SDL_Surface* into = img.pixels ? direct_surface() : nullptr) {
    blit_->draw_into(into);
    if (blit_->geometry(img.pixels.get(), batch_vertices_, batch_indices_, filter_, blend_ == Blend::additive,
                        false))
      return drew_directly();
  }
  sdl_draws();
  if (!img.texture) img.texture.reset(SDL_CreateTextureFromSurface(sdl_, img.pixels.get()));
  SDL_Texture* t = img.texture.get();
  if (!t) return;
  apply_filter(t, batch_vertices_);
  SDL_SetTextureBlendMode(t, static_cast<SDL_BlendMode>(sdl_blend()));
  meet(t);
  SDL_RenderGeometry(sdl_, t, batch_vertices_.data(), static_cast<int>(batch_vertices_.size()),
                     batch_indices_.data(), static_cast<int>(batch_indices_.size()));
}

void SdlRenderer::do_glyphs(int font, double x, double y, const std::string& line, double xscale,
                            double yscale, double angle, Colour c, double alpha) {
  const FontData* fdp = font_data(font);
  if (!drawing() || !fdp || (!fdp->atlas && !fdp->atlas_pixels)) return;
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
  quads(fd.atlas, fd.atlas_pixels.get(), fd.atlas_w, fd.atlas_h, corners, src, c, alpha,
        std::fmod(angle, 360.0) == 0 && xscale > 0 && yscale > 0);
}

void SdlRenderer::do_glyph_batch(int font, const std::vector<GlyphRun>& runs) {
  const FontData* fdp = font_data(font);
  if (!drawing() || !fdp || (!fdp->atlas && !fdp->atlas_pixels)) return;
  const FontData& fd = *fdp;
  batch_vertices_.clear();
  batch_indices_.clear();
  for (const GlyphRun& run : runs) {
    const SDL_Color col = sdl_colour(run.c, run.alpha);
    int pen = 0, prev = -1;
    for (unsigned char ch : run.line) {
      if (ch < FontData::kFirst || ch > FontData::kLast) continue;
      const int i = ch - FontData::kFirst;
      if (prev >= 0) pen += fd.kern(prev, i);
      prev = i;
      const FontData::Glyph& g = fd.glyphs[i];
      if (g.w > 0) {
        const float x0 = static_cast<float>(run.x + pen + g.dx), y0 = static_cast<float>(run.y + g.dy);
        const float x1 = x0 + static_cast<float>(g.w), y1 = y0 + static_cast<float>(g.h);
        const float at[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
        add_quad(batch_vertices_, batch_indices_, at, IRect{g.x, g.y, g.w, g.h}, fd.atlas_w, fd.atlas_h, col,
                 true);
      }
      pen += g.advance;
    }
  }
  mesh(fd.atlas, fd.atlas_pixels.get(), false);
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
    sdl_draws();
    meet(nullptr);
    SDL_RenderDrawLinesF(sdl_, pts.data(), n + 1);
    return;
  }
  if (n == 4 && xy[0] == xy[6] && xy[2] == xy[4] && xy[1] == xy[3] && xy[5] == xy[7]) {
    // An upright rectangle: filled as one, which keeps the blend mode in the software renderer too.
    const double l = std::min(xy[0], xy[2]), t = std::min(xy[1], xy[5]);
    // An empty one covers nothing (SDL would fill at least one pixel's row or column).
    if (xy[0] == xy[2] || xy[1] == xy[5]) return;
    SDL_FRect rect{static_cast<float>(l), static_cast<float>(t),
                   static_cast<float>(std::max(xy[0], xy[2]) - l),
                   static_cast<float>(std::max(xy[1], xy[5]) - t)};
    if (SDL_Surface* into = direct_surface()) {
      blit_->draw_into(into);
      blit_->fill(rect.x, rect.y, rect.w, rect.h, argb(sdl_colour(c, alpha)), blend_ == Blend::additive);
      return drew_directly();
    }
    SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, to_byte(alpha));
    sdl_draws();
    meet(nullptr);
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
  sdl_draws();
  meet(nullptr);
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
  sdl_draws();
  meet(nullptr);
  SDL_RenderGeometry(sdl_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                     static_cast<int>(idx.size()));
}

void SdlRenderer::meet(SDL_Texture* t) {
  if (mode_ != Mode::window) return;
  DrawState st;
  st.into_target = SDL_GetRenderTarget(sdl_) != nullptr;
  SDL_BlendMode b = SDL_BLENDMODE_NONE;
  if (t) {
    int w = 0, h = 0;
    SDL_ScaleMode sm = SDL_ScaleModeNearest;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    SDL_GetTextureBlendMode(t, &b);
    SDL_GetTextureScaleMode(t, &sm);
    st.textured = true;
    st.filtered = sm != SDL_ScaleModeNearest;
    st.pot_w = (w & (w - 1)) == 0;
    st.pot_h = (h & (h - 1)) == 0;
  } else {
    SDL_GetRenderDrawBlendMode(sdl_, &b);
  }
  st.blend = static_cast<int>(b);
  if (std::find(states_.begin(), states_.end(), st) == states_.end()) states_.push_back(st);
}

namespace {

constexpr bool kScreen = false, kTarget = true, kImage = true, kFill = false, kSmooth = true,
               kNearest = false;
constexpr bool kPow2 = true, kOther = false;

// The ways of drawing a round's frames use beyond the loading screen's and the menu's, those its first
// frames meet first: the board frame's pieces composed into their targets (opaque images copied, then
// their outlines blended as premultiplied colours), the backdrop and the opaque images, the frame's
// pieces and the tiles from their atlas, whole-pixel copies; then the particles' half-resolution
// layers (cleared in parts, sprites drawn in, laid on normally and added), the tiles' outlined images
// composed into their atlas; last, the same drawn whole-pixel or smoothly at other screen sizes.
const SdlRenderer::DrawState kFrameStates[] = {
    {kTarget, kImage, SDL_BLENDMODE_NONE, kNearest, kOther, kOther},
    {kTarget, kImage, SDL_BLENDMODE_NONE, kSmooth, kOther, kOther},
    {kTarget, kImage, kPremultiplied, kNearest, kOther, kOther},
    {kScreen, kImage, SDL_BLENDMODE_NONE, kSmooth, kOther, kOther},
    {kScreen, kImage, kPremultiplied, kNearest, kOther, kOther},
    {kScreen, kImage, SDL_BLENDMODE_BLEND, kNearest, kPow2, kPow2},
    {kScreen, kImage, kPremultiplied, kSmooth, kPow2, kPow2},
    {kScreen, kImage, SDL_BLENDMODE_BLEND, kNearest, kOther, kOther},
    {kTarget, kFill, SDL_BLENDMODE_NONE, kNearest, kOther, kOther},
    {kTarget, kImage, SDL_BLENDMODE_ADD, kSmooth, kPow2, kPow2},
    {kTarget, kImage, SDL_BLENDMODE_BLEND, kSmooth, kPow2, kPow2},
    {kScreen, kImage, kPremultiplied, kSmooth, kOther, kOther},
    {kScreen, kImage, kPremultipliedAdded, kSmooth, kOther, kOther},
    {kScreen, kImage, kPremultiplied, kNearest, kPow2, kPow2},
    {kScreen, kImage, SDL_BLENDMODE_NONE, kNearest, kOther, kOther},
};

}  // namespace

bool SdlRenderer::do_warm_up() {
  if (mode_ != Mode::window || !sdl_) return false;
  const DrawState* next = nullptr;
  while (!next && warm_next_ < std::size(kFrameStates)) {
    const DrawState& s = kFrameStates[warm_next_++];
    if (std::find(states_.begin(), states_.end(), s) == states_.end()) next = &s;
  }
  if (!next) return false;
  auto texture = [&](sdl::TexturePtr& t, int side, int access) {
    if (!t) t.reset(SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, access, side, side));
    return t.get();
  };
  SDL_Texture* into = next->into_target ? texture(warm_target_, 4, SDL_TEXTUREACCESS_TARGET) : nullptr;
  // Every way listed draws from a square texture: sides of a power of two both, or neither.
  SDL_Texture* from = !next->textured ? nullptr
                      : next->pot_w   ? texture(warm_even_, 2, SDL_TEXTUREACCESS_STATIC)
                                      : texture(warm_odd_, 3, SDL_TEXTUREACCESS_STATIC);
  if ((next->into_target && !into) || (next->textured && !from)) return true;
  SDL_Texture* was = SDL_GetRenderTarget(sdl_);
  SDL_SetRenderTarget(sdl_, into);
  const auto blend = static_cast<SDL_BlendMode>(next->blend);
  // Clear, and at the top-left corner: on the screen the next frame's clear covers it.
  const SDL_Color clear{0, 0, 0, 0};
  const SDL_Vertex v[3] = {{SDL_FPoint{0.25f, 0.25f}, clear, SDL_FPoint{0, 0}},
                           {SDL_FPoint{2.75f, 0.5f}, clear, SDL_FPoint{1, 0}},
                           {SDL_FPoint{0.5f, 2.75f}, clear, SDL_FPoint{0, 1}}};
  if (from) {
    SDL_SetTextureBlendMode(from, blend);
    SDL_SetTextureScaleMode(from, next->filtered ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    meet(from);
    SDL_RenderGeometry(sdl_, from, v, 3, nullptr, 0);
  } else {
    SDL_SetRenderDrawBlendMode(sdl_, blend);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
    const SDL_FRect r{0, 0, 2, 2};
    meet(nullptr);
    SDL_RenderFillRectF(sdl_, &r);
  }
  // Made now, not with the next frame's draws.
  SDL_RenderFlush(sdl_);
  SDL_SetRenderTarget(sdl_, was);
  return true;
}

// --- render targets ------------------------------------------------------------------------------

int SdlRenderer::do_target_create(int w, int h) {
  Target t;
  t.w = w;
  t.h = h;
  if (drawing()) {
    t.texture.reset(SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
    if (!t.texture) return -1;
    SDL_SetTextureBlendMode(t.texture.get(), SDL_BLENDMODE_BLEND);
    // A new target starts fully transparent.
    SDL_Texture* was = SDL_GetRenderTarget(sdl_);
    SDL_SetRenderTarget(sdl_, t.texture.get());
    do_clear(colours::black, 0);
    SDL_SetRenderTarget(sdl_, was);
    if (mode_ == Mode::surface) t.copy = sdl::argb_surface(w, h);
  }
  for (size_t i = 0; i < targets_.size(); ++i) {
    if (!targets_[i].texture && targets_[i].w == 0) {
      targets_[i] = std::move(t);
      return static_cast<int>(i);
    }
  }
  targets_.push_back(std::move(t));
  return static_cast<int>(targets_.size()) - 1;
}

void SdlRenderer::do_target_free(int id) {
  if (id < 0 || id >= static_cast<int>(targets_.size())) return;
  Target& t = targets_[id];
  if (t.texture && drawing() && SDL_GetRenderTarget(sdl_) == t.texture.get())
    SDL_SetRenderTarget(sdl_, nullptr);
  if (current_target_ == id) current_target_ = -1;
  t = Target{};
}

void SdlRenderer::do_target_set(int id) {
  if (!drawing()) return;
  SDL_Texture* t = id >= 0 && id < static_cast<int>(targets_.size()) ? targets_[id].texture.get() : nullptr;
  SDL_SetRenderTarget(sdl_, t);
  current_target_ = t ? id : -1;
}

void SdlRenderer::do_target_region(const IRect& r) {
  if (!drawing() || current_target_ < 0) return;
  // The card clips to the viewport and places from its corner.
  const SDL_Rect viewport{r.x, r.y, r.w, r.h};
  SDL_RenderSetViewport(sdl_, &viewport);
}

void SdlRenderer::do_target_draw(int id, double x, double y, Colour c, double alpha) {
  if (!drawing() || id < 0 || id >= static_cast<int>(targets_.size())) return;
  Target& t = targets_[id];
  if (!t.texture) return;
  catch_up(t);
  const float x0 = static_cast<float>(x), y0 = static_cast<float>(y);
  const float x1 = x0 + static_cast<float>(t.w), y1 = y0 + static_cast<float>(t.h);
  quads(t.texture, direct_ && blit_ ? target_pixels(t) : nullptr, t.w, t.h, {x0, y0, x1, y0, x1, y1, x0, y1},
        {IRect{0, 0, t.w, t.h}}, c, alpha, true);
}

void SdlRenderer::do_target_part(int id, const IRect& src, const Quad& q, Colour c, double alpha) {
  if (!drawing() || id < 0 || id >= static_cast<int>(targets_.size())) return;
  Target& t = targets_[id];
  if (!t.texture || src.w <= 0 || src.h <= 0) return;
  catch_up(t);
  // An opaque target's copy at full opacity, blended normally, covers what is beneath.
  const bool covers = t.opaque && blend_ == Blend::normal && to_byte(alpha) == 255;
  quads(t.texture, blit_ && current_target_ < 0 ? target_pixels(t) : nullptr, t.w, t.h, corners(src, q),
        {src}, c, alpha, q.upright(), true, covers);
}

bool SdlRenderer::do_keeps_stills() const {
  // A copy of a target goes on exactly as what was drawn into it where the game is drawn one to one
  // and the card blends into a target as onto the screen (the screen surface's loops do not, and a
  // window scaled to another size would draw the picture at the game's size and stretch it).
  if (mode_ != Mode::window || !sdl_ || !keep_stills_) return false;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(sdl_, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED)) return false;
  float sx = 0, sy = 0;
  SDL_RenderGetScale(sdl_, &sx, &sy);
  int ow = 0, oh = 0;
  return sx == 1 && sy == 1 && SDL_GetRendererOutputSize(sdl_, &ow, &oh) == 0 && ow == width() &&
         oh == height();
}

std::vector<uint32_t> SdlRenderer::read_screen() {
  if (mode_ != Mode::window || !sdl_ || current_target_ >= 0) return {};
  std::vector<uint32_t> px(static_cast<size_t>(width()) * height());
  SDL_RenderFlush(sdl_);
  if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), width() * 4) != 0) return {};
  return px;
}

void SdlRenderer::do_target_opaque(int id) {
  if (id >= 0 && id < static_cast<int>(targets_.size())) targets_[id].opaque = true;
}

void SdlRenderer::do_target_parts(int id, const std::vector<PartQuad>& parts) {
  if (!drawing() || id < 0 || id >= static_cast<int>(targets_.size())) return;
  Target& t = targets_[id];
  if (!t.texture) return;
  catch_up(t);
  batch_vertices_.clear();
  batch_indices_.clear();
  const SDL_Color white = sdl_colour(colours::white, 1);
  for (const PartQuad& p : parts) {
    if (p.src.w <= 0 || p.src.h <= 0) continue;
    const std::vector<float> at = corners(p.src, p.q);
    add_quad(batch_vertices_, batch_indices_, at.data(), p.src, t.w, t.h, white, p.q.upright());
  }
  mesh(t.texture, blit_ && current_target_ < 0 ? target_pixels(t) : nullptr, true);
}

void SdlRenderer::do_clear_parts(const std::vector<IRect>& parts) {
  if (!drawing() || parts.empty()) return;
  std::vector<SDL_Rect> rects;
  rects.reserve(parts.size());
  for (const IRect& p : parts) rects.push_back(SDL_Rect{p.x, p.y, p.w, p.h});
  // What SDL's software renderer does for these rectangles with no blending.
  if (SDL_Surface* into = direct_surface()) {
    SDL_RenderFlush(sdl_);
    SDL_FillRects(into, rects.data(), static_cast<int>(rects.size()), SDL_MapRGBA(into->format, 0, 0, 0, 0));
    return drew_directly();
  }
  sdl_draws();
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
  meet(nullptr);
  SDL_RenderFillRects(sdl_, rects.data(), static_cast<int>(rects.size()));
}

void SdlRenderer::do_layer(int id, const IRect& region, const std::vector<PartQuad>& parts) {
  if (!drawing() || id < 0 || id >= static_cast<int>(targets_.size()) || !targets_[id].texture) return;
  Target& t = targets_[id];
  const bool whole = region.x == 0 && region.y == 0 && region.w == t.w && region.h == t.h;
  // The screen surface has it from its own loops, which blend premultiplied colours.
  if (blit_ && current_target_ < 0 && whole) {
    SDL_Surface* pixels = target_pixels(t);
    if (!pixels) return;
    std::vector<SDL_Rect> rects;
    rects.reserve(parts.size());
    for (const PartQuad& p : parts) rects.push_back(SDL_Rect{p.src.x, p.src.y, p.src.w, p.src.h});
    return blit_->layer(pixels, rects, blend_ == Blend::additive);
  }
  if (blit_) return Renderer::do_layer(id, region, parts);
  // A window's card: each part at twice its size, filtered. Where an edge of the region is not an edge
  // of the texture, the row or column of screen pixels along it would mix in the texel beyond it, which
  // belongs to something else; it is drawn from the edge's texels alone (their centres), as the card
  // clamps at a texture's edge. Along one axis a part is up to three bands of screen pixels, each with
  // the texel coordinates at its ends, as add_quad leans them.
  struct Band {
    float d0, d1;  // screen pixels
    float t0, t1;  // texture coordinates
  };
  auto bands = [](int s0, int n, int off, int len, int tex, Band* out) {
    const bool lo = s0 == 0 && off > 0, hi = s0 + n == len && off + len < tex;
    const double lean = 1.0 / 256;
    auto at = [&](int d) { return static_cast<float>(std::min(1.0, (off + 0.5 * d + lean) / tex)); };
    int k = 0;
    const int d0 = 2 * s0, d1 = 2 * (s0 + n);
    if (lo) {
      const float c = static_cast<float>((off + 0.5) / tex);
      out[k++] = Band{float(d0), float(d0 + 1), c, c};
    }
    const int m0 = lo ? d0 + 1 : d0, m1 = hi ? d1 - 1 : d1;
    if (m1 > m0) out[k++] = Band{float(m0), float(m1), at(m0), at(m1)};
    if (hi) {
      const float c = static_cast<float>((off + len - 0.5) / tex);
      out[k++] = Band{float(d1 - 1), float(d1), c, c};
    }
    return k;
  };
  batch_vertices_.clear();
  batch_indices_.clear();
  const SDL_Color white = sdl_colour(colours::white, 1);
  for (const PartQuad& p : parts) {
    if (p.src.w <= 0 || p.src.h <= 0) continue;
    Band xs[3], ys[3];
    const int nx = bands(p.src.x, p.src.w, region.x, region.w, t.w, xs);
    const int ny = bands(p.src.y, p.src.h, region.y, region.h, t.h, ys);
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const Band &x = xs[i], &y = ys[j];
        const int base = static_cast<int>(batch_vertices_.size());
        batch_vertices_.push_back(SDL_Vertex{SDL_FPoint{x.d0, y.d0}, white, SDL_FPoint{x.t0, y.t0}});
        batch_vertices_.push_back(SDL_Vertex{SDL_FPoint{x.d1, y.d0}, white, SDL_FPoint{x.t1, y.t0}});
        batch_vertices_.push_back(SDL_Vertex{SDL_FPoint{x.d1, y.d1}, white, SDL_FPoint{x.t1, y.t1}});
        batch_vertices_.push_back(SDL_Vertex{SDL_FPoint{x.d0, y.d1}, white, SDL_FPoint{x.t0, y.t1}});
        for (int k : {0, 1, 2, 0, 2, 3}) batch_indices_.push_back(base + k);
      }
  }
  mesh(t.texture, nullptr, true);
}

IRect SdlRenderer::do_shown_box(int texture, const IRect& frame) const {
  if (texture < 0 || texture >= static_cast<int>(images_.size())) return frame;
  const Image& img = images_[texture];
  // Measuring reads no pixels: the whole frame.
  if (!img.texture && !img.pixels) return frame;
  const IRect& b = img.shown;
  const int x0 = std::max(frame.x, b.x), y0 = std::max(frame.y, b.y);
  const int x1 = std::min(frame.x + frame.w, b.x + b.w), y1 = std::min(frame.y + frame.h, b.y + b.h);
  return x1 > x0 && y1 > y0 ? IRect{x0, y0, x1 - x0, y1 - y0} : IRect{frame.x, frame.y, 0, 0};
}

// What goes onto the screen surface or into a render target is drawn by SoftwareBlit where it can; a
// target's pixels are then its copy, which SDL's texture gets before SDL draws into it or from it.
SDL_Surface* SdlRenderer::direct_surface() {
  if (!direct_ || !blit_) return nullptr;
  if (current_target_ < 0) return surface_.get();
  Target& t = targets_[current_target_];
  SDL_Surface* pixels = target_pixels(t);
  // Triangles kept from these pixels would be drawn again as they were.
  if (pixels) blit_->forget(pixels);
  return pixels;
}

void SdlRenderer::drew_directly() {
  if (current_target_ >= 0) targets_[current_target_].ahead = true;
}

void SdlRenderer::catch_up(Target& t) {
  if (!t.ahead) return;
  if (SDL_UpdateTexture(t.texture.get(), nullptr, t.copy->pixels, t.copy->pitch) != 0) return;
  t.ahead = false;
}

void SdlRenderer::sdl_draws() {
  if (current_target_ < 0) return;
  Target& t = targets_[current_target_];
  catch_up(t);
  t.stale = true;
}

SDL_Surface* SdlRenderer::target_pixels(Target& t) {
  if (!t.copy) return nullptr;
  if (t.stale && !t.ahead) {
    SDL_Texture* was = SDL_GetRenderTarget(sdl_);
    SDL_SetRenderTarget(sdl_, t.texture.get());
    const bool read =
        SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, t.copy->pixels, t.copy->pitch) == 0;
    SDL_SetRenderTarget(sdl_, was);
    if (!read) return nullptr;
    t.stale = false;
  }
  return t.copy.get();
}

// --- frames --------------------------------------------------------------------------------------

void SdlRenderer::do_end_frame() {
  // The software renderer queues its commands; the surface holds the frame once they have run.
  if (mode_ == Mode::surface && sdl_) SDL_RenderFlush(sdl_);
  if (blit_) blit_->forget();  // its images may go before the next frame
}

void SdlRenderer::present() {
  if (mode_ == Mode::window && sdl_ && !frame_skipped()) SDL_RenderPresent(sdl_);
}

void SdlRenderer::set_letterbox(int screen_w, int screen_h, int offset_x) {
  screen_w_ = screen_w;
  screen_h_ = screen_h;
  offset_x_ = offset_x;
  // With nothing made by the drawing renderer yet, it can start again on a view into a buffer of the
  // whole screen: the screen then needs no second copy of itself to be saved with its bars.
  if (mode_ != Mode::surface || !sdl_ || whole_ || !images_.empty() || !fonts_.empty() || !targets_.empty())
    return;
  const int w = surface_->w, h = surface_->h;
  if (offset_x < 0 || offset_x + w > screen_w || h > screen_h) return;
  sdl::SurfacePtr whole = sdl::argb_surface(screen_w, screen_h);
  if (!whole) return;
  sdl::SurfacePtr view(SDL_CreateRGBSurfaceWithFormatFrom(static_cast<uint8_t*>(whole->pixels) + 4 * offset_x,
                                                          w, h, 32, whole->pitch, SDL_PIXELFORMAT_ARGB8888));
  if (!view) return;
  sdl::RendererPtr renderer(SDL_CreateSoftwareRenderer(view.get()));
  if (!renderer) return;
  blit_.reset();
  own_renderer_ = std::move(renderer);
  surface_ = std::move(view);
  whole_ = std::move(whole);
  sdl_ = own_renderer_.get();
  blit_ = std::make_unique<SoftwareBlit>(sdl_, surface_.get());
}

// Swaps the red and blue bytes of every pixel: ARGB8888 read as ABGR8888, and back.
static void swap_red_blue(SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    uint32_t* p = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      p[x] = (p[x] & 0xFF00FF00u) | ((p[x] >> 16) & 0xFFu) | ((p[x] & 0xFFu) << 16);
  }
}

bool SdlRenderer::screenshot(const std::string& file) {
  if (mode_ != Mode::surface || !sdl_) return false;
  SDL_RenderFlush(sdl_);
  // The PNG writer takes bytes in R, G, B, A order and converts any other surface into a whole new
  // copy first; at 8192 x 8192 that copy alone is a quarter of a gigabyte. So the screen is written
  // in that order: swapped in place and back, or composed with its bars straight into that order.
  if (whole_) {
    // The bars are the whole screen's pixels outside the drawing, which nothing else touches.
    const Uint32 bar = SDL_MapRGBA(whole_->format, bars_.r, bars_.g, bars_.b, 255);
    const SDL_Rect bars[] = {{0, 0, offset_x_, whole_->h},
                             {offset_x_ + surface_->w, 0, whole_->w - offset_x_ - surface_->w, whole_->h},
                             {offset_x_, surface_->h, surface_->w, whole_->h - surface_->h}};
    for (const SDL_Rect& r : bars)
      if (r.w > 0 && r.h > 0) SDL_FillRect(whole_.get(), &r, bar);
    sdl::SurfacePtr view(SDL_CreateRGBSurfaceWithFormatFrom(whole_->pixels, whole_->w, whole_->h, 32,
                                                            whole_->pitch, SDL_PIXELFORMAT_ABGR8888));
    if (!view) return false;
    swap_red_blue(whole_.get());
    const bool saved = IMG_SavePNG(view.get(), file.c_str()) == 0;
    swap_red_blue(whole_.get());
    return saved;
  }
  if (screen_w_ <= surface_->w && screen_h_ <= surface_->h) {
    sdl::SurfacePtr view(SDL_CreateRGBSurfaceWithFormatFrom(surface_->pixels, surface_->w, surface_->h, 32,
                                                            surface_->pitch, SDL_PIXELFORMAT_ABGR8888));
    if (!view) return false;
    swap_red_blue(surface_.get());
    const bool saved = IMG_SavePNG(view.get(), file.c_str()) == 0;
    swap_red_blue(surface_.get());
    return saved;
  }
  sdl::SurfacePtr full(SDL_CreateRGBSurfaceWithFormat(
      0, std::max(screen_w_, surface_->w), std::max(screen_h_, surface_->h), 32, SDL_PIXELFORMAT_ABGR8888));
  if (!full) return false;
  SDL_FillRect(full.get(), nullptr, SDL_MapRGBA(full->format, bars_.r, bars_.g, bars_.b, 255));
  SDL_BlendMode was;
  SDL_GetSurfaceBlendMode(surface_.get(), &was);
  SDL_SetSurfaceBlendMode(surface_.get(), SDL_BLENDMODE_NONE);
  SDL_Rect at{offset_x_, 0, surface_->w, surface_->h};
  const bool copied = SDL_BlitSurface(surface_.get(), nullptr, full.get(), &at) == 0;
  SDL_SetSurfaceBlendMode(surface_.get(), was);
  return copied && IMG_SavePNG(full.get(), file.c_str()) == 0;
}

Colour SdlRenderer::pixel(int x, int y, int* alpha) const {
  if (alpha) *alpha = 0;
  if (mode_ != Mode::surface || !sdl_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h)
    return colours::black;
  SDL_RenderFlush(sdl_);
  uint32_t p = at(surface_.get(), x, y);
  if (alpha) *alpha = static_cast<int>(p >> 24);
  return Colour::rgb((p >> 16) & 255, (p >> 8) & 255, p & 255);
}

}  // namespace qm
