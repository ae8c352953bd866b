// The game's renderer on SDL's 2D renderer, in one of three modes:
//   window  - draws with an SDL_Renderer the window owns, at the game's logical size;
//   surface - draws with SDL's software renderer into an ARGB surface, no window or video driver needed
//             (the simulator's screenshots); what goes onto the screen surface itself is drawn by this
//             renderer's own pixel loops, which reproduce the software renderer's arithmetic exactly
//             but run many times faster;
//   measure - draws nothing at all, but reads image sizes and opens fonts exactly like the other modes,
//             so that layout and text measuring are the same (the simulator's fast mode).
// SDL types stay out of this header except the window's renderer handle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

namespace qm {

class SdlRenderer : public Renderer {
 public:
  enum class Mode { window, surface, measure };

  // Draws with `renderer` (owned by the caller, who must keep it alive longer than this object).
  static std::unique_ptr<SdlRenderer> create_window(SDL_Renderer* renderer, int width, int height);
  static std::unique_ptr<SdlRenderer> create_surface(int width, int height);
  static std::unique_ptr<SdlRenderer> create_measure(int width, int height);

  SdlRenderer(Mode mode, int width, int height, SDL_Renderer* window_renderer = nullptr);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  Mode mode() const { return mode_; }
  // False when the drawing surface could not be made (surface mode) or no renderer was given.
  bool ok() const { return mode_ == Mode::measure || sdl_ != nullptr; }

  void present() override;
  // Surface mode: saves the frame as a PNG. Other modes: false.
  bool screenshot(const std::string& file) override;
  // Surface mode: the colour and opacity (0..255) of a pixel of the screen surface as drawn so far;
  // black and 0 outside the surface or in the other modes.
  Colour pixel(int x, int y, int* alpha = nullptr) const;
  // Surface mode: whether the screen is drawn by the own pixel loops (the default) or by SDL's software
  // renderer throughout. Both give the same pixels (which the tests check); SDL's way is far slower.
  void set_direct_drawing(bool on) { direct_ = on; }

 protected:
  int do_load_texture(const std::string& colour_file, const std::string& mask_file, int* w, int* h) override;
  int do_load_font(const std::string& file, double size, bool bold) override;
  void do_free_font(int handle) override;
  double do_line_width(int font, const std::string& line) const override;
  double do_line_height(int font) const override;
  void do_clear(Colour c, double alpha) override;
  void do_texture(int texture, const IRect& src, const Quad& q, Colour c, double alpha, bool fog) override;
  void do_glyphs(int font, double x, double y, const std::string& line, double xscale, double yscale,
                 double angle, Colour c, double alpha) override;
  void do_polygon(const std::vector<double>& xy, Colour c, double alpha, bool outline) override;
  void do_weather(bool snow, long frame) override;
  int do_target_create(int w, int h) override;
  void do_target_free(int id) override;
  void do_target_set(int id) override;
  void do_target_draw(int id, double x, double y, Colour c, double alpha) override;
  void do_end_frame() override;

 private:
  struct Image {
    SDL_Texture* texture = nullptr;
    SDL_Texture* fog = nullptr;         // white silhouette with the same opacity, made on first use
    SDL_Surface* pixels = nullptr;      // the composed RGBA image, kept for the silhouette
    SDL_Surface* fog_pixels = nullptr;  // surface mode: the silhouette's pixels
    int w = 0, h = 0;
  };
  struct FontData;  // a font's glyph metrics and atlas
  struct Target {
    SDL_Texture* texture = nullptr;
    SDL_Surface* copy = nullptr;  // surface mode: its pixels, read back when drawn after a change
    bool stale = true;
    int w = 0, h = 0;
  };

  bool drawing() const { return sdl_ != nullptr; }
  // Whether the next draw goes onto the screen surface through the own pixel loops.
  bool direct() const;
  void apply_filter(SDL_Texture* t) const;
  int sdl_blend() const;
  SDL_Texture* fog_texture(Image& img);
  const FontData* font_data(int handle) const;
  // Draws textured quads, each given by the screen positions of its source rectangle's four corners
  // (clockwise from the top-left). `upright`: none is turned or mirrored. `pixels`: the texture's
  // pixels, for drawing directly (null: SDL draws).
  void quads(SDL_Texture* t, SDL_Surface* pixels, int tex_w, int tex_h, const std::vector<float>& corners,
             const std::vector<IRect>& src, Colour c, double alpha, bool upright);

  // The software renderer's own drawing, reproduced on the screen surface (see the .cpp).
  bool direct_geometry(SDL_Surface* src, const std::vector<SDL_Vertex>& v, const std::vector<int>& idx);
  void direct_copy(SDL_Surface* src, int sx, int sy, int sw, int sh, float x, float y, float w, float h,
                   uint32_t mod);
  void scaled_copy(SDL_Surface* src, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh, int kind,
                   uint32_t mod);
  void direct_triangle(SDL_Surface* src, const int* s, const int* d, uint32_t mod);
  void direct_fill(float x, float y, float w, float h, uint32_t argb);
  SDL_Surface* target_pixels(Target& t);

  Mode mode_;
  SDL_Renderer* sdl_ = nullptr;
  bool own_renderer_ = false;
  SDL_Surface* surface_ = nullptr;
  bool ttf_ = false;
  std::vector<Image> images_;
  std::vector<std::unique_ptr<FontData>> fonts_;  // by handle; null once freed
  std::vector<Target> targets_;
  int current_target_ = -1;         // what draws go into: a target, or -1 for the screen
  bool direct_ = true;              // surface mode: draw the screen with the own loops
  SDL_Surface* scratch_ = nullptr;  // surface mode: a scaled copy's pixels, for the smallest images
  std::vector<uint32_t> texels_;    // surface mode: one row of texels, turned or scaled
  std::vector<uint64_t> columns_;   // surface mode: a scaled copy's columns (texel, weights)
  std::vector<uint32_t> vertical_;  // surface mode: a scaled copy's row, mixed down (16 bits a channel)
  struct Gathered;                  // a triangle's texels, row by row
  std::vector<Gathered> gathered_;  // surface mode: those of the last few triangles drawn
  size_t gathered_next_ = 0;
};

}  // namespace qm
