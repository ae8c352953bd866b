// The game's renderer on SDL's 2D renderer, in one of three modes:
//   window  - draws with an SDL_Renderer the window owns, at the game's logical size;
//   surface - draws with SDL's software renderer into an ARGB surface, no window or video driver needed
//             (the simulator's screenshots); what goes onto the screen surface itself is drawn by
//             SoftwareBlit (software_blit.h), which makes the software renderer's pixels many times faster;
//   measure - draws nothing at all, but reads image sizes and opens fonts exactly like the other modes,
//             so that layout and text measuring are the same (the simulator's fast mode).
// SDL types stay out of this header: they are only declared.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/renderer.h"
#include "platform/sdl/render/sdl_handles.h"

struct SDL_Vertex;
struct SDL_Color;

namespace qm {

class SoftwareBlit;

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
  // Surface mode: the drawing is the logical screen of a wider physical one. Screenshots then show the
  // whole physical screen, the drawing at `offset_x` and the last clear colour in the bars beside it.
  // Called before anything is loaded, it holds the drawing inside one buffer of the whole screen, which
  // a screenshot then saves without a copy.
  void set_letterbox(int screen_w, int screen_h, int offset_x);
  // Surface mode: the colour and opacity (0..255) of a pixel of the screen surface as drawn so far;
  // black and 0 outside the surface or in the other modes.
  Colour pixel(int x, int y, int* alpha = nullptr) const;
  // Surface mode: whether the screen is drawn by the own pixel loops (the default with SDL 2.26, the
  // version they reproduce) or by SDL's software renderer throughout. Both give the same pixels (which
  // the tests check); SDL's way is far slower.
  void set_direct_drawing(bool on) { direct_ = on; }
  // A window draws only the cells of an image that show (on by default); off, every image is drawn as
  // its whole rectangle, which gives the same pixels (for tests).
  void set_trim_cells(bool on) { trim_cells_ = on; }
  // A window keeps still pictures where it can (on by default); off, their draws go straight onto the
  // screen each frame, which gives the same pixels (for tests).
  void set_keep_stills(bool on) { keep_stills_ = on; }
  // Window mode: the screen's pixels as drawn so far (ARGB, row by row); empty where they cannot be read
  // (or a target is drawn into). The screen surface has pixel().
  std::vector<uint32_t> read_screen();

  // A way of drawing, as the graphics card tells one from another: a card drawing in software compiles
  // a program for each the first time it draws that way, and again for each kind of surface drawn into
  // and each shape of texture drawn from (sides of a power of two or not).
  struct DrawState {
    bool into_target = false;           // into a render target, not onto the screen
    bool textured = false;              // from a texture (an image, a target, a font), not a fill
    int blend = 0;                      // SDL's blend mode
    bool filtered = false;              // sampled smoothly, not nearest
    bool pot_w = false, pot_h = false;  // the texture's width, height, a power of two
    bool operator==(const DrawState&) const = default;
  };
  // Window mode: every way the renderer has drawn so far, in the order it first drew each (warm_up's
  // drawing included); empty in the other modes.
  const std::vector<DrawState>& states_drawn() const { return states_; }

 protected:
  int do_load_texture(const std::string& colour_file, const std::string& mask_file, int* w, int* h) override;
  bool do_check_texture(const std::string& colour_file, const std::string& mask_file) override;
  int do_load_font(const std::string& file, double size, bool bold) override;
  void do_free_font(int handle) override;
  double do_line_width(int font, const std::string& line) const override;
  double do_line_height(int font) const override;
  void do_clear(Colour c, double alpha) override;
  void do_texture(int texture, const IRect& src, const Quad& q, Colour c, double alpha, bool fog) override;
  void do_texture_batch(int texture, const IRect& src, double origin_x, double origin_y,
                        const std::vector<QuadCopy>& copies) override;
  void do_glyphs(int font, double x, double y, const std::string& line, double xscale, double yscale,
                 double angle, Colour c, double alpha) override;
  void do_polygon(const std::vector<double>& xy, Colour c, double alpha, bool outline) override;
  void do_weather(bool snow, long frame) override;
  int do_target_create(int w, int h) override;
  void do_target_free(int id) override;
  void do_target_set(int id) override;
  bool do_target_regions() const override { return mode_ == Mode::window; }
  void do_target_region(const IRect& r) override;
  void do_target_draw(int id, double x, double y, Colour c, double alpha) override;
  void do_target_part(int id, const IRect& src, const Quad& q, Colour c, double alpha) override;
  void do_target_parts(int id, const std::vector<PartQuad>& parts) override;
  bool do_keeps_stills() const override;
  void do_target_opaque(int id) override;
  void do_glyph_batch(int font, const std::vector<GlyphRun>& runs) override;
  IRect do_shown_box(int texture, const IRect& frame) const override;
  double do_texels_drawn(int texture, const IRect& src, bool upright) const override;
  void do_clear_parts(const std::vector<IRect>& parts) override;
  void do_layer(int id, const IRect& region, const std::vector<PartQuad>& parts) override;
  void do_end_frame() override;
  // Window mode: draws the next of the ways in kFrameStates not drawn yet, tiny, onto the screen (which
  // the next frame clears whole before it draws) or into a small target of its own.
  bool do_warm_up() override;

 private:
  struct Image {
    sdl::TexturePtr texture;             // surface mode: made when SDL first draws the image
    sdl::TexturePtr fog;                 // white silhouette with the same opacity, made on first use
    sdl::SurfacePtr pixels;              // surface mode: the composed RGBA image
    sdl::SurfacePtr fog_pixels;          // surface mode: the silhouette's pixels
    std::string colour_file, mask_file;  // window mode: read again for the silhouette
    int w = 0, h = 0;
    IRect shown;          // the box of the pixels that are not fully clear
    bool opaque = false;  // no pixel is even partly clear
    // Rectangles that hold every pixel not fully clear and every pixel filtering reads one from, made of
    // a grid of kCell-pixel squares: a window draws only these of an upright copy of the image.
    std::vector<IRect> cells;
  };
  static constexpr int kCell = 16;
  struct FontData;  // a font's glyph metrics and atlas
  struct Target {
    sdl::TexturePtr texture;
    sdl::SurfacePtr copy;  // surface mode: its pixels, read back when drawn after a change
    bool stale = true;     // SDL drew into the texture since its pixels were read back
    bool ahead = false;    // its pixels were drawn into directly since the texture last had them
    bool opaque = false;   // it holds no pixel that is not opaque
    int w = 0, h = 0;
  };

  bool drawing() const { return sdl_ != nullptr; }
  // The surface SoftwareBlit draws the next draw into: the screen's, or the target drawn into's pixels,
  // read back first if SDL drew there since; null where SDL draws. After a draw SoftwareBlit made, call
  // drew_directly(); before any draw SDL makes, sdl_draws().
  SDL_Surface* direct_surface();
  void drew_directly();
  void sdl_draws();
  // Gives the target's texture what was drawn into its pixels directly, for SDL to draw into or from.
  void catch_up(Target& t);
  // Sets the texture's sampling for a draw of `mesh` from it: filtered when filtering is on, unless each
  // of the mesh's quads copies texels one to one onto whole pixels, where nearest gives the same pixels.
  void apply_filter(SDL_Texture* t, const std::vector<SDL_Vertex>& mesh) const;
  // `premultiplied`: for colours already multiplied by their opacity (a render target's).
  int sdl_blend(bool premultiplied = false) const;
  // The screen positions of a quad's source rectangle's corners, clockwise from the top-left.
  static std::vector<float> corners(const IRect& src, const Quad& q);
  // Makes the image's white silhouette once (its pixels on the surface, its texture in a window); false
  // when it cannot.
  bool make_fog(Image& img);
  // The colour image with the mask's brightness as its opacity; null when either cannot be read.
  // `shown`, when given, gets the box of the pixels that are not fully clear.
  // `opaque`, when given, whether every pixel is fully opaque.
  static sdl::SurfacePtr compose(const std::string& colour_file, const std::string& mask_file,
                                 IRect* shown = nullptr, bool* opaque = nullptr);
  // The image's cells (Image::cells) from its pixels.
  static std::vector<IRect> shown_cells(SDL_Surface* pixels);
  // The image's cells within `src`, clipped to it, for a copy drawn upright or not; `src` itself for a
  // copy drawn whole.
  const std::vector<IRect>& cells_within(const Image& img, const IRect& src, bool upright) const;
  const FontData* font_data(int handle) const;
  // Draws textured quads, each given by the screen positions of its source rectangle's four corners
  // (clockwise from the top-left). `upright`: none is turned or mirrored. `pixels`: the texture's
  // pixels, for drawing directly (null: SDL draws); when SDL draws and there is no texture yet, it is
  // made from them here. `premultiplied`: the texture's colours are already
  // multiplied by their opacity; SDL's software renderer cannot blend such, so on the surface's screen
  // they are always drawn directly.
  void quads(sdl::TexturePtr& texture, SDL_Surface* pixels, int tex_w, int tex_h,
             const std::vector<float>& corners, const std::vector<IRect>& src, Colour c, double alpha,
             bool upright, bool premultiplied = false, bool covers = false);
  // Draws a mesh of quads made by add_quad from the texture (or its pixels, as quads() does).
  // `covers`: every pixel drawn is opaque and replaces what is beneath, so the draw needs no blending.
  void mesh(sdl::TexturePtr& texture, SDL_Surface* pixels, bool premultiplied, bool covers = false);
  // Appends one such quad (its corners, clockwise from the top-left) in one colour, for SDL_RenderGeometry,
  // its texture coordinates set for the current filtering.
  void add_quad(std::vector<SDL_Vertex>& v, std::vector<int>& idx, const float* corners, const IRect& r,
                int tex_w, int tex_h, SDL_Color col, bool upright) const;
  SDL_Surface* target_pixels(Target& t);
  // Notes the way of the draw about to be made from `t` (null: a fill), in window mode.
  void meet(SDL_Texture* t);
  std::vector<DrawState> states_;
  // warm_up's own: a texture with sides of three pixels, one of two, and the target it draws into.
  sdl::TexturePtr warm_odd_, warm_even_, warm_target_;
  size_t warm_next_ = 0;  // the first way in kFrameStates that warm_up has not looked at

  Mode mode_;
  // Declared in the order they must go in: the renderer after every texture, the surface after the
  // renderer that draws into it.
  sdl::SurfacePtr whole_;  // surface mode, letterboxed: the whole screen; surface_ is a view into it
  sdl::SurfacePtr surface_;
  sdl::RendererPtr own_renderer_;
  SDL_Renderer* sdl_ = nullptr;  // own_renderer_, or the window's
  bool ttf_ = false;
  std::vector<Image> images_;
  // Measure mode: the sizes of the image pairs checked while loading and not loaded yet, by their files.
  std::unordered_map<std::string, std::pair<int, int>> checked_;
  std::vector<std::unique_ptr<FontData>> fonts_;  // by handle; null once freed
  std::vector<Target> targets_;
  mutable std::vector<IRect> clipped_cells_;  // cells_within()'s answer, kept for its storage
  std::vector<SDL_Vertex> batch_vertices_;    // a batch's mesh, kept for its storage
  std::vector<int> batch_indices_;
  std::unique_ptr<SoftwareBlit> blit_;              // surface mode
  int current_target_ = -1;                         // what draws go into: a target, or -1 for the screen
  bool direct_ = true;                              // surface mode: draw the screen with SoftwareBlit
  bool keep_stills_ = true;                         // window mode: keep still pictures
  bool trim_cells_ = true;                          // window mode: draw images' shown cells only
  int screen_w_ = 0, screen_h_ = 0, offset_x_ = 0;  // the physical screen around the drawing
  Colour bars_ = colours::black;                    // the screen's last clear colour
};

}  // namespace qm
