// The 2D renderer the game draws with.
//
// The renderer keeps the draw state the game code assumes (colour, opacity, alignment, font, blend mode,
// texture filtering) and the view offset of the current scene. Positions passed to draw calls are scene
// coordinates; the view offset is subtracted here, except while drawing into a render target.
//
// Whoever needs to see a frame's draw calls (the simulator's record of them, tests) installs a
// DrawWatcher, which is told each call as the game made it; the game itself installs none and pays only a
// test of a null pointer a call. The same holds for counting the pixels a frame covers (FillMeter), which
// only benchmarks and tests read. Backends only implement the protected primitives.
#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace qm {

struct IRect {
  int x = 0, y = 0, w = 0, h = 0;
};

enum class HitShape { rectangle, ellipse };

// How an image file is cut into frames and where its origin and hit area lie.
struct SpriteLayout {
  int frames = 1;                   // equal horizontal frames
  std::vector<IRect> extra_frames;  // frames appended after the equal ones (explicit rects)
  int equal_frame_width = 0;        // 0: image width / frames
  bool origin_centre = true;        // else top-left
  // Image pixels per drawn pixel at scale 1: an icon drawn from a 4x source image, so it stays sharp
  // on large screens, keeps the size, origin and hit area of its 1x drawing.
  double density = 1;
  // Hit area in image pixels, [left, right) x [top, bottom). Empty: the whole frame.
  std::optional<HitShape> hit_shape;
  double hit_left = 0, hit_top = 0, hit_right = 0, hit_bottom = 0;
  // Draw only the part of each frame that shows (where the image is not fully clear, and a little
  // more), for an image mostly clear: its pixels look the same, at a fraction of the fill.
  bool trim = false;
};

struct Sprite {
  std::string name;
  int texture = -1;           // backend handle
  int width = 1, height = 1;  // size of frame 0, in drawn pixels at scale 1
  std::vector<IRect> frames;  // in image pixels
  std::vector<IRect> shown;   // trimmed images: the part of each frame drawn (else empty)
  double density = 1;         // image pixels per drawn pixel
  // The origin and hit area are in drawn pixels at scale 1, like width and height.
  double origin_x = 0, origin_y = 0;
  HitShape hit_shape = HitShape::rectangle;
  double hit_left = 0, hit_top = 0, hit_right = 1, hit_bottom = 1;
  int frame_count() const { return static_cast<int>(frames.size()); }

  // Whether a point in scene coordinates lies in the hit area of the sprite drawn at (x, y) with the
  // given scale and rotation (degrees counter-clockwise on screen).
  bool hit(double px, double py, double x, double y, double xscale, double yscale, double angle) const;
};

struct Font {
  std::string name;
  int handle = -1;
  double size = 0;
};

// A draw call as the game made it, told to the renderer's DrawWatcher: the position in scene coordinates,
// the colour and opacity in force, and what it draws. It owns nothing: what it points at lives only
// while it is told.
struct DrawNote {
  const char* op = "";
  double x = 0, y = 0;
  Colour colour;
  double alpha = 1;
  const Sprite* sprite = nullptr;  // the image drawn, or the one composed into a target part drawn
  int frame = 0;
  std::string_view text;
  const Font* font = nullptr;    // text only
  std::span<const double> args;  // corners, radius, width, scale … depending on op
  bool target = false;           // drawn into a render target
};

class DrawWatcher {
 public:
  virtual ~DrawWatcher() = default;
  virtual void drawn(const DrawNote& note) = 0;
  // After the last call of a frame, whether or not the frame was drawn again.
  virtual void frame_ended() = 0;
};

// The pixels a frame's draws cover (clears included, into targets too, before clipping to what they are
// drawn on): the fill work a frame asks of the graphics card.
struct FillMeter {
  double frame = 0;  // of the frame being drawn
  double last = 0;   // of the last frame ended
};

// One copy of an image in a batch (Renderer::sprite_batch), placed, scaled, turned and tinted on its own.
struct SpriteCopy {
  double x = 0, y = 0;  // where the origin lands, in scene coordinates
  double xscale = 1, yscale = 1;
  // The turn, counter-clockwise on screen, as its cosine and sine: a copy whose turn is already known
  // as a direction, or stays the same for many frames, is drawn without any trigonometry.
  double cos_a = 1, sin_a = 0;
  // The same turn in degrees, which only the record shows: a caller may leave it unset while the
  // renderer is not recording.
  double angle = 0;
  Colour colour = colours::white;
  double alpha = 1;

  // Sets the turn from degrees, as sprite() turns.
  void turn(double degrees);
};

// One copy in a batch of parts of a render target (Renderer::draw_target_parts): the part's point
// (origin_x, origin_y) lands on (x, y), scaled by `scale`, then turned `angle` degrees.
struct TargetPartCopy {
  IRect part;
  double x = 0, y = 0, origin_x = 0, origin_y = 0;
  double scale = 1, angle = 0;
  // The image composed into the part, for the draw list.
  const Sprite* shows = nullptr;
  int frame = 0;
};

// One line of text in a batch (Renderer::text_batch), in its own colour and opacity.
struct TextCopy {
  double x = 0, y = 0;
  std::string text;
  Colour colour = colours::black;
  double alpha = 1;
};

class Renderer {
 public:
  virtual ~Renderer();

  // --- resources ---------------------------------------------------------------------------------
  // A copy of the colour image whose opacity is the mask's brightness. Never null: a missing file gives
  // a 1x1 placeholder so the game still runs.
  const Sprite* sprite_from_alpha(const std::string& name, const std::string& colour_file,
                                  const std::string& mask_file, const SpriteLayout& layout = {});
  // A font whose file is missing or damaged is listed in failed_files() and takes the first of the
  // fallback files that loads, so its text still shows.
  FontId font_add(const std::string& name, const std::string& file, double size, bool bold);
  void font_delete(FontId font);
  void set_fallback_fonts(std::vector<std::string> files);
  // Whether an image pair decodes, without keeping it (images the game loads only when first drawn are
  // checked this way while loading). A pair that does not is added to failed_files().
  bool check_image(const std::string& colour_file, const std::string& mask_file);
  // The image and font files that could not be read or decoded so far, in the order they were tried.
  const std::vector<std::string>& failed_files() const { return failed_; }

  // --- frame -------------------------------------------------------------------------------------
  void begin_frame(Colour clear, double view_x, double view_y);
  void end_frame();
  // The colour the last frame was cleared with: the scene's backdrop, which also fills the bars beside
  // a screen wider than the game.
  Colour screen_colour() const { return screen_colour_; }
  virtual void present() {}
  virtual bool screenshot(const std::string& /*file*/) { return false; }
  int width() const { return width_; }
  int height() const { return height_; }
  // How many frames have begun: tells one frame's drawing from the next.
  long frames_begun() const { return frames_begun_; }

  // --- draw state --------------------------------------------------------------------------------
  void set_colour(Colour c) { colour_ = c; }
  void set_alpha(double a) { alpha_ = a; }
  void set_halign(HAlign h) { halign_ = h; }
  void set_valign(VAlign v) { valign_ = v; }
  void set_font(FontId f) { font_ = f; }
  void set_blend(Blend b) { blend_ = b; }
  void set_filter(bool on) { filter_ = on; }
  Colour colour() const { return colour_; }
  double alpha() const { return alpha_; }
  HAlign halign() const { return halign_; }
  VAlign valign() const { return valign_; }
  FontId font() const { return font_; }
  Blend blend() const { return blend_; }
  bool filter() const { return filter_; }

  // --- drawing (scene coordinates) ---------------------------------------------------------------
  void sprite(const Sprite* s, int frame, double x, double y, double xscale = 1, double yscale = 1,
              double angle = 0, Colour c = colours::white, double alpha = 1);
  // Copies of one frame of the sprite, drawn in order as a single draw in the current blend mode and
  // filtering; recorded as one "sprite" call a copy, exactly as sprite() records them.
  void sprite_batch(const Sprite* s, int frame, std::span<const SpriteCopy> copies);
  // The sprite as a one-colour silhouette.
  void sprite_fog(const Sprite* s, int frame, double x, double y, double xscale, double yscale, double angle,
                  Colour fog, double alpha);
  // Frame drawn from its top-left corner into a w x h box.
  void sprite_stretched(const Sprite* s, int frame, double x, double y, double w, double h,
                        Colour c = colours::white, double alpha = 1);
  // Text in the current font, colour, opacity and alignment; '#' is a line break.
  void text(double x, double y, const std::string& str);
  void text_transformed(double x, double y, const std::string& str, double xscale, double yscale,
                        double angle);
  // Lines of text in the current font and alignment, each upright at scale 1 in its own colour and
  // opacity, drawn in order as a single draw; recorded as one "text" call a line, as text() records.
  void text_batch(std::span<const TextCopy> copies);
  double text_width(const std::string& str) const;
  double text_height(const std::string& str) const;
  void rect(double x1, double y1, double x2, double y2, bool outline = false);
  void roundrect(double x1, double y1, double x2, double y2, bool outline = false);
  void circle(double x, double y, double r, bool outline = false);
  void triangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline = false);
  void line(double x1, double y1, double x2, double y2, double width);
  // A bar filled from the left to `percent` of its width, in `fill`, no background, no border.
  void bar(double x1, double y1, double x2, double y2, double percent, Colour fill);
  // Full-screen weather, started every frame it should show.
  void snow();
  void rain();

  // --- render targets ----------------------------------------------------------------------------
  int target_create(int w, int h);
  void target_free(int id);
  // False once the platform has lost the target's contents (or it never existed).
  bool target_exists(int id) const;
  void target_set(int id);  // draws go into the target, in its own pixel coordinates
  void target_reset();
  void target_clear(Colour c, double alpha);
  void draw_target(int id, double x, double y, Colour c = colours::white, double alpha = 1);
  // Part of a target (`part`, in its pixels) drawn like a sprite: the part's point (origin_x, origin_y)
  // lands on (x, y), scaled, then turned `angle` degrees counter-clockwise. Blending into a cleared
  // target leaves each colour multiplied by its opacity, and this draws it as such: where the target is
  // partly clear, what shows is what was drawn into it (draw_target takes it for a plain image, which
  // darkens those pixels; it is exact only where the target is opaque or black).
  void draw_target_part(int id, const IRect& part, double x, double y, double origin_x = 0,
                        double origin_y = 0, double xscale = 1, double yscale = 1, double angle = 0,
                        Colour c = colours::white, double alpha = 1);
  // Parts of one target drawn in order as a single draw, each as draw_target_part draws it (in white,
  // opaque); recorded as one "target_part" call a copy, naming the image of the copy.
  void draw_target_parts(int id, std::span<const TargetPartCopy> copies);
  // Names the image a target holds (frame `frame` of `s`, composed into it), so that the draw list
  // tells which image its parts show, as it does for sprites drawn straight.
  void target_shows(int id, const Sprite* s, int frame);
  // The platform dropped every target's contents (a lost graphics device).
  void mark_targets_lost();

  // --- still pictures ----------------------------------------------------------------------------
  // A picture that covers the screen and stays as it is from frame to frame (a board's backdrop and
  // frame): the frame's clear colour with the draws made between still_begin() and still_end() over it,
  // drawn first in a frame. A window that draws the game one to one keeps it in a render target of the
  // screen's size, and later frames lay that on in one unblended copy: draw_still() does, and says
  // whether it did. It does while the picture is kept, the frame is cleared with the colour the picture
  // was made on and the view rests on whole pixels (still_possible()). Elsewhere nothing is kept:
  // still_begin() returns -1 and the draws go straight onto the screen, each frame. Where the view does
  // not rest on whole pixels, draw straight without still_begin().
  bool draw_still(int still);
  // Starts a picture, in place of `old` (freed): its id, or -1 where none is kept. Draws then go into
  // it, in the screen's own pixels, until still_end(), which lays it on as draw_still() does.
  int still_begin(int old);
  void still_end();
  // Whether a picture could be begun now: the view rests on whole pixels, outside any target.
  bool still_possible() const;

  // --- half-resolution layers ----------------------------------------------------------------------
  // Sprites drawn between layer_begin() and layer_end() go into a layer at half the screen's resolution
  // (a quarter of the pixels to fill), which is then laid over what was drawn before in one draw, with
  // the blend mode `composite`, in the same place and size. For draws blended normally that is normal:
  // the layer holds their colours times their opacity and the opacity they cover with, which goes on as
  // the draws themselves would have gone (up to the resolution). For draws added it is additive: the
  // layer holds only the light they add, with no opacity at all, and it is added. Draws of the two kinds
  // go into layers of their own, or the light added under a draw blended normally would go on at its
  // brightness as added in the layer, not as it was once the screen beneath capped it.
  //
  // Only the cells of the layer that its sprites touched are laid on, and those are cleared before the
  // layer is next drawn into, so that everything else in it is always clear. A layer nothing was drawn
  // into costs nothing (and a still frame stays still). Any draw other than a sprite lays what the layer
  // holds first and then goes straight onto the screen, so the order of draws always holds; while a
  // render target is drawn into, the layer is not used. The layer is made at first use, sized from the
  // screen, and made again when the platform lost it. The watcher is told "layer" (args: 1 when added)
  // where a layer with sprites goes on.
  //
  // Two layers one straight after the other, nothing drawn between them, share one render target where
  // the backend can draw into a part of one: the first in its upper half, the second in its lower, each
  // clipped to its half and read as if its half were all there is, and both laid on together, in order,
  // at the second's end. The target is then switched to and from once, not twice, which a graphics card
  // that finishes what it has been given at each switch pays for; what goes on is the same. Where the
  // frame's draws wait for its end (skipping still frames), the frame's first layer, or pair of layers,
  // is drawn into its target before anything else of the frame (what it holds depends on nothing drawn
  // before it), so that the screen is not left and taken up again in the middle of its drawing.
  void layer_begin(Blend composite);
  void layer_end();
  // Whether two layers one after the other may share a target (on by default); off, each layer has the
  // whole target to itself and is laid on at its end (the same pixels: for tests and benchmarks).
  void set_layers_share_target(bool on) { share_layers_ = on; }
  // The layer's render target (-1 before its first use), whether it was last made for two, and a layer's
  // size, in pixels; a target shared by two is twice as high, with kLayerGap clear rows between halves.
  int layer_target() const { return layer_.target; }
  bool layer_shared() const { return layer_.shared; }  // its target holds two halves
  int layer_width() const { return (width_ + 1) / 2; }
  int layer_height() const { return (height_ + 1) / 2; }
  static constexpr int kLayerGap = 2;

  // --- still frames ------------------------------------------------------------------------------
  // When on, a frame's backend work waits for its end; a frame whose draws (calls and arguments, summed
  // in a running hash) equal those of the last frame drawn is not drawn, and frame_skipped() says so,
  // so that the window does not present it either. A frame that draws into a render target is always
  // drawn. Off by default (the window and the simulator's --render turn it on).
  void set_skip_still_frames(bool on);
  bool frame_skipped() const { return skipped_; }
  // The next frame is drawn whatever it holds (the window was uncovered, resized, or lost its targets).
  void redraw() { drawn_hash_.reset(); }

  // --- making ready ------------------------------------------------------------------------------
  // Draws, where nothing shows, the next of the ways of drawing the game's frames use that the
  // graphics card has not drawn in yet, so that the card makes ready for it now (a card drawing in
  // software compiles a program for each, tens of milliseconds) and not on the first frame that draws
  // that way. One way a call, between frames only (false within one); false too once every way is
  // ready, or where the backend has nothing to make ready. Nothing drawn is recorded or counted.
  bool warm_up() { return !in_frame_ && do_warm_up(); }

  // --- watching ----------------------------------------------------------------------------------
  // Tells `watcher` (kept by the caller, null for none) every draw call from now on.
  void watch_draws(DrawWatcher* watcher) { watcher_ = watcher; }
  bool recording() const { return watcher_ != nullptr; }
  // Counts the fill of every frame into `meter` (kept by the caller, null for none) from the next one on.
  void count_fill(FillMeter* meter) { fill_ = meter; }
  long frames_drawn() const { return frames_drawn_; }

 protected:
  explicit Renderer(int width, int height) : width_(width), height_(height) {}

  // Backend primitives. Coordinates are pixels of the surface drawn into (view already applied).
  virtual int do_load_texture(const std::string& colour_file, const std::string& mask_file, int* w,
                              int* h) = 0;
  virtual int do_load_font(const std::string& file, double size, bool bold) = 0;
  virtual void do_free_font(int handle) = 0;
  // Decodes both files of an image pair and drops them.
  virtual bool do_check_texture(const std::string& colour_file, const std::string& mask_file) = 0;
  // Width of one line, and the height of one line, in pixels.
  virtual double do_line_width(int font, const std::string& line) const = 0;
  virtual double do_line_height(int font) const = 0;
  virtual void do_clear(Colour c, double alpha) = 0;
  struct Quad {
    double x, y;  // where the origin lands
    double xscale, yscale, angle;
    double origin_x, origin_y;  // in source pixels
    // Neither turned nor mirrored.
    bool upright() const;
  };
  virtual void do_texture(int texture, const IRect& src, const Quad& q, Colour c, double alpha, bool fog) = 0;
  // One copy of a texture rectangle in a batch.
  struct QuadCopy {
    double x, y;  // where the origin lands
    double xscale, yscale;
    double cos_a, sin_a;  // of the turn
    Colour c;
    double alpha;
    // Neither turned nor mirrored.
    bool upright() const { return sin_a == 0 && cos_a > 0 && xscale > 0 && yscale > 0; }
  };
  // The copies of one rectangle of a texture, drawn in order as one draw; `origin_x`, `origin_y` in
  // source pixels.
  virtual void do_texture_batch(int texture, const IRect& src, double origin_x, double origin_y,
                                const std::vector<QuadCopy>& copies) = 0;
  virtual void do_glyphs(int font, double x, double y, const std::string& line, double xscale, double yscale,
                         double angle, Colour c, double alpha) = 0;
  // Upright lines at scale 1, each from its top-left corner in its own colour, drawn as one draw. The
  // default draws them one by one.
  struct GlyphRun {
    double x, y;
    std::string line;
    Colour c;
    double alpha;
  };
  virtual void do_glyph_batch(int font, const std::vector<GlyphRun>& runs);
  // Filled polygon (convex, in order), or its outline when `outline` is set.
  virtual void do_polygon(const std::vector<double>& xy, Colour c, double alpha, bool outline) = 0;
  virtual void do_weather(bool snow, long frame) = 0;
  virtual int do_target_create(int w, int h) = 0;
  virtual void do_target_free(int id) = 0;
  virtual void do_target_set(int id) = 0;  // -1: the screen
  // Whether the backend can draw into a part of a render target (do_target_region); the default cannot.
  virtual bool do_target_regions() const { return false; }
  // Draws from now on into `r` of the target set last (never the screen): positions are taken from r's
  // top-left corner, and nothing drawn goes outside it (no clear of a whole target is asked for there).
  // Set again with each target.
  virtual void do_target_region(const IRect& /*r*/) {}
  virtual void do_target_draw(int id, double x, double y, Colour c, double alpha) = 0;
  // `src` of a target as a quad; its colours are already multiplied by their opacity (as a whole,
  // `alpha` multiplies them and the opacity alike).
  virtual void do_target_part(int id, const IRect& src, const Quad& q, Colour c, double alpha) = 0;
  // Parts of one target as one draw, each as do_target_part draws it in white; the default draws them
  // one by one.
  struct PartQuad {
    IRect src;
    Quad q;
  };
  virtual void do_target_parts(int id, const std::vector<PartQuad>& parts);
  // Whether the backend keeps still pictures (it draws a target's copy exactly as the draws it holds
  // were drawn); the default does not.
  virtual bool do_keeps_stills() const { return false; }
  // The target holds no pixel that is not opaque: a copy of it at full opacity, blended normally, may go
  // on unblended.
  virtual void do_target_opaque(int /*id*/) {}
  // The box of an image's pixels that are not fully clear, in its pixels; the default (which cannot
  // tell) the whole `frame`.
  virtual IRect do_shown_box(int /*texture*/, const IRect& frame) const { return frame; }
  // How many of `src`'s pixels a draw of it fills, upright (not turned or mirrored) or not: a backend
  // that leaves out the parts of an image that are clear fills fewer than the whole rectangle (the
  // default).
  virtual double do_texels_drawn(int /*texture*/, const IRect& src, bool /*upright*/) const {
    return double(src.w) * src.h;
  }
  // Sets these parts of the target drawn into now to fully clear; the default clears all of it.
  virtual void do_clear_parts(const std::vector<IRect>& /*parts*/) { do_clear(colours::black, 0); }
  // Lays parts of a half-resolution layer (`region` of target `id`, its colours multiplied by their
  // opacity) on the screen at twice their size, filtered, in the current blend mode. The parts' sources
  // are within the region, from its corner, and filtering reads nothing outside it: at the region's
  // edges the edge's texels hold, as at a texture's. The default draws them as do_target_parts does
  // (from the region's corner, reading across its edges).
  virtual void do_layer(int id, const IRect& region, const std::vector<PartQuad>& parts);
  virtual void do_end_frame() {}
  virtual bool do_warm_up() { return false; }

  Blend blend_ = Blend::normal;
  bool filter_ = true;

 private:
  // The backend's drawing calls, each of its kind (which the still-frame sum takes in with its
  // arguments), run now or (skipping still frames) at the frame's end.
  enum class Op : uint8_t {
    texture = 1,
    glyphs,
    polygon,
    snow,
    rain,
    target_set,
    clear,
    target_draw,
    texture_batch,
    target_part,
    target_parts,
    glyph_batch,
    clear_parts,
    layer,
    target_region,
  };
  // One backend call waiting for the frame's end, in plain numbers with the blend mode and filtering it
  // was made in. What a call has more of (a polygon's points, a batch's copies, a line of text) is the
  // entry `more` of the list of its kind below.
  struct Command {
    Op op = Op::clear;
    Blend blend = Blend::normal;
    bool filter = true;
    bool flag = false;  // fog, an outline, or snow
    int id = 0;         // the texture, font or target
    IRect src{};
    Quad q{};  // a texture batch's origin in q.origin_x, q.origin_y
    Colour c{};
    double alpha = 1;
    long frame = 0;  // weather's
    uint32_t more = 0;
  };
  // Entries that keep their storage from frame to frame, so that a frame's waiting calls allocate
  // nothing once the frames are alike.
  template <class T>
  struct Pool {
    std::vector<T> items;
    uint32_t used = 0;
    // The next entry, holding what it last held: assign to it.
    T& take() {
      if (used == items.size()) items.emplace_back();
      return items[used++];
    }
  };
  void put(Command c);
  void run(const Command& c);
  void put_texture(int texture, const IRect& src, const Quad& q, Colour c, double alpha, bool fog);
  void put_texture_batch(int texture, const IRect& src, double origin_x, double origin_y);
  void put_glyphs(int font, double x, double y, const std::string& line, double xscale, double yscale,
                  double angle, Colour c, double alpha);
  void put_polygon(const std::vector<double>& xy, Colour c, double alpha, bool outline);
  void put_weather(bool snow, long frame);
  void put_target_set(int id);
  void put_clear(Colour c, double alpha);
  void put_target_draw(int id, double x, double y, Colour c, double alpha);
  void put_target_part(int id, const IRect& src, const Quad& q, Colour c, double alpha);
  void put_target_parts(int id);
  void put_glyph_batch(int font);
  void put_clear_parts(const std::vector<IRect>& parts);
  void put_layer(int id, const IRect& region);
  void put_target_region(const IRect& r);
  // Whether the sprite about to be drawn goes into the open layer, which is then the target drawn into
  // (made, or made again, first when it has to be).
  bool layer_ready();
  // Marks the cells of the layer under a quad of `src` placed by `q` on the screen (view applied), and
  // moves `q` into the layer's pixels.
  void layer_place(const IRect& src, Quad& q, double cs, double sn);
  // Lays on what the layer's halves hold, if anything, in order, and goes back to drawing onto the
  // screen.
  void lay_layer();
  // Lays on the layer drawn into (before any draw that is not a sprite, and at a layer's end unless the
  // next may share its target), and tells the watcher.
  void leave_layer();
  // Tells the watcher where the open layer went on, if sprites were told since.
  void note_layer();
  // The part of the layer's target that half `h` holds.
  IRect layer_region(int h) const;
  // A sprite was told to the watcher: where it goes into the open layer, the layer's place is told too.
  void noted_sprite() {
    if (layer_.open && !in_target_) layer_.noted = true;
  }
  void run_pending();
  void drop_pending();  // keeping the pools' storage
  bool deferring() const { return skip_still_ && in_frame_; }
  void add_fill(double pixels) {
    if (fill_) fill_->frame += pixels;
  }
  void mix(uint64_t v);
  void mix(double v);
  void mix(Colour c, double alpha);
  void mix(const std::string& line);
  void mix(const Command& c);
  void sprite_frame(const char* op, const Sprite* s, int frame, double x, double y, double xscale,
                    double yscale, double angle, Colour c, double alpha, bool fog);
  // The note of a call at (x, y) in the current colour and opacity.
  DrawNote note(const char* op, double x, double y) const;
  // Tells the watcher of one sprite drawn at (x, y) (a sprite's notes are made only here).
  void note_sprite(const char* op, const Sprite* s, int frame, double x, double y, Colour c, double alpha,
                   std::span<const double> args);
  double vx(double x) const { return in_target_ ? x : x - view_x_; }
  double vy(double y) const { return in_target_ ? y : y - view_y_; }
  std::vector<std::string> lines(const std::string& str) const;

  int width_, height_;
  Colour colour_ = colours::white;
  double alpha_ = 1;
  HAlign halign_ = HAlign::centre;
  VAlign valign_ = VAlign::middle;
  FontId font_ = nullptr;
  double view_x_ = 0, view_y_ = 0;
  bool in_target_ = false;
  // Lists, so that a sprite or a font stays where it is for as long as it lives.
  std::list<Sprite> sprites_;
  std::vector<std::string> failed_;
  std::list<Font> fonts_;
  std::vector<std::string> fallback_files_;
  // The backend font text is drawn and measured in: the current one, or any that loaded.
  int text_handle() const;
  struct Target {
    int backend = -1;
    bool lost = false;
    int w = 0, h = 0;
    const Sprite* shows = nullptr;  // the image composed into it, for the watcher
    int shows_frame = 0;
    bool still = false;  // a still picture, made on the clear colour `still_clear`
    Colour still_clear = colours::black;
  };
  int still_making_ = -1;  // the still picture being drawn into
  long frames_begun_ = 0;
  std::vector<Target> targets_;
  DrawWatcher* watcher_ = nullptr;
  FillMeter* fill_ = nullptr;
  std::vector<double> xy_;       // a shape's corners, kept for its storage
  std::vector<QuadCopy> batch_;  // the copies of the batch being drawn, likewise
  std::vector<PartQuad> parts_;
  std::vector<GlyphRun> runs_;
  long frames_drawn_ = 0;
  static constexpr uint64_t kHashStart = 0xCBF29CE484222325ull;
  bool skip_still_ = false;
  int target_w_ = 0, target_h_ = 0;  // what draws go into now (the screen: 0 x 0)
  bool in_frame_ = false;            // between begin_frame and end_frame
  Colour screen_colour_ = colours::black;
  bool skipped_ = false;    // the last frame was not drawn
  bool must_draw_ = false;  // this frame drew into a target or had to run its draws early
  uint64_t hash_ = kHashStart;
  std::optional<uint64_t> drawn_hash_;  // the sum of the last frame drawn
  std::vector<Command> pending_;
  // The frame's first layer's draws, from the switch to its target to the switch back: run before
  // pending_, as they depend on nothing drawn before them.
  std::vector<Command> pending_front_;
  bool layer_front_ = false;    // draws go into pending_front_
  bool layer_hoisted_ = false;  // the frame's first layer went there
  Pool<std::vector<double>> pending_points_;
  Pool<std::vector<QuadCopy>> pending_copies_;
  Pool<std::string> pending_lines_;
  Pool<std::vector<PartQuad>> pending_parts_;
  Pool<std::vector<GlyphRun>> pending_runs_;
  Pool<std::vector<IRect>> pending_rects_;
  struct Layer {
    static constexpr int kCell = 16;  // layer pixels a side
    int target = -1;                  // into targets_
    bool open = false;                // between layer_begin and layer_end
    bool drawing = false;             // its target is the one drawn into now
    bool unavailable = false;         // its target could not be made (until targets are lost)
    bool noted = false;               // sprites were told to the watcher since it was last laid on
    bool shared = false;              // its target holds two halves
    int half = 0;                     // the half drawn into now
    int open_half = 0;                // the half the open layer goes into
    Blend composite = Blend::normal;  // the open layer's
    int cols = 0, rows = 0;
    struct Half {
      Blend composite = Blend::normal;
      std::vector<uint8_t> cells;  // marked by the sprites drawn into it since it was last laid on
      std::vector<IRect> dirty;    // what was laid on last: cleared before it is drawn into again
    };
    Half halves[2];
  };
  Layer layer_;
  bool share_layers_ = true;
};

}  // namespace qm
