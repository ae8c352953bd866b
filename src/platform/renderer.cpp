/*
 * Turns drawing calls into calls on a backend, the do_ methods. A drawing call tells the watcher,
 * drops what would not show, shifts its coordinates by the view and hands over to a put_ method.
 * That either calls the backend at once or, while deferring() holds, stores a Command and mixes it
 * into the frame's hash, and end_frame() then runs the stored list or drops it when the hash
 * equals that of the last frame drawn. Sprites between layer_begin() and layer_end() can go into a
 * half-size target instead, which is laid on the screen before anything else may cover it.
 */
#include "platform/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace qm {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The frame a sprite shows for `frame`, counted round its frames either way.
int wrapped_frame(const Sprite* s, int frame) {
  const int n = s->frame_count();
  // The remainder keeps the sign of `frame`, hence the second step: of 8 frames, -1 gives -1, then
  // 7, and 8 gives 0.
  return n > 0 ? ((frame % n) + n) % n : 0;
}

}  // namespace

// Brings the point back into the sprite's own unscaled, unturned coordinates, so that the hit box
// can be tested as it was laid out.
bool Sprite::hit(double px, double py, double x, double y, double xscale, double yscale, double angle) const {
  // A sprite with no extent cannot be hit, and the divisions below need a scale other than zero.
  if (xscale == 0 || yscale == 0) return false;
  // Undo the rotation (counter-clockwise on a y-down screen), then the scale.
  double dx = px - x, dy = py - y;
  double a = angle * kPi / 180.0;
  double c = std::cos(a), s = std::sin(a);
  // At 90 degrees a point one to the right of the origin is drawn one above it. Coming back, dx =
  // 0 and dy = -1 give lx = 1 and ly = 0.
  double lx = dx * c - dy * s;
  double ly = dx * s + dy * c;
  double u = lx / xscale + origin_x;
  double v = ly / yscale + origin_y;
  // The right and bottom edges are outside, so two boxes side by side never both claim the same
  // point.
  if (hit_shape == HitShape::rectangle) {
    return u >= hit_left && u < hit_right && v >= hit_top && v < hit_bottom;
  }
  // Any other shape is the ellipse that fills the hit box: its half-widths scale the point so that
  // the test is against a unit circle.
  double cx = (hit_left + hit_right) / 2, cy = (hit_top + hit_bottom) / 2;
  double rx = (hit_right - hit_left) / 2, ry = (hit_bottom - hit_top) / 2;
  if (rx <= 0 || ry <= 0) return false;
  double nx = (u - cx) / rx, ny = (v - cy) / ry;
  return nx * nx + ny * ny <= 1.0;
}

// Keeps the cosine and sine beside the angle, so that a batch need not work them out for each
// copy. Setting `angle` without this call would leave the two disagreeing.
void SpriteCopy::turn(double degrees) {
  angle = degrees;
  // A whole number of turns is exactly upright, as sprite() takes it.
  if (std::fmod(degrees, 360.0) == 0) {
    // The computed sine of 360 degrees is a tiny number other than zero, which would leave the
    // copy very slightly turned.
    cos_a = 1;
    sin_a = 0;
    return;
  }
  const double a = degrees * kPi / 180.0;
  cos_a = std::cos(a);
  sin_a = std::sin(a);
}

Renderer::~Renderer() = default;

// Always returns a sprite. When the images fail to load, it has texture -1 and a 1 by 1 image, so
// drawing skips it while the layout, the hit test and the watcher still have something to work
// with.
const Sprite* Renderer::sprite_from_alpha(const std::string& name, const std::string& colour_file,
                                          const std::string& mask_file, const SpriteLayout& layout) {
  Sprite* s = &sprites_.emplace_back();
  s->name = name;
  int w = 0, h = 0;
  s->texture = do_load_texture(colour_file, mask_file, &w, &h);
  if (s->texture < 0 || w <= 0 || h <= 0) {
    s->texture = -1;
    w = h = 1;
    failed_.push_back(colour_file + " + " + mask_file);
  }
  int n = std::max(1, layout.frames);
  // Without a set width the frames share the image evenly, rounded down: 100 pixels in 3 frames
  // gives 33 each and leaves the last column unused.
  int fw = layout.equal_frame_width > 0 ? layout.equal_frame_width : std::max(1, w / n);
  for (int i = 0; i < n; ++i) s->frames.push_back(IRect{i * fw, 0, fw, h});
  // These follow the equal frames, so the first extra one has index n.
  for (const IRect& r : layout.extra_frames) s->frames.push_back(r);
  if (layout.trim && s->texture >= 0) {
    // Two pixels more on each side than shows, so that filtering at the part's edges finds the same
    // clear neighbours as it did in the whole frame.
    for (const IRect& f : s->frames) {
      const IRect b = do_shown_box(s->texture, f);
      const int x0 = std::max(f.x, b.x - 2), y0 = std::max(f.y, b.y - 2);
      const int x1 = std::min(f.x + f.w, b.x + b.w + 2), y1 = std::min(f.y + f.h, b.y + b.h + 2);
      // One entry for each frame, in the same order, so an index into `frames` serves for `shown`
      // too. A frame with nothing to show gets no size, which the drawing methods take as a sign
      // to skip it.
      s->shown.push_back(x1 > x0 && y1 > y0 ? IRect{x0, y0, x1 - x0, y1 - y0} : IRect{f.x, f.y, 0, 0});
    }
  }
  // Frames stay in image pixels, while size, origin and hit box are in game pixels: a frame 256
  // wide at density 2 has width 128 and, if centred, origin 64.
  const double d = layout.density > 0 ? layout.density : 1;
  s->density = d;
  s->width = std::max(1, static_cast<int>(fw / d + 0.5));
  s->height = std::max(1, static_cast<int>(h / d + 0.5));
  if (layout.origin_centre) {
    s->origin_x = fw / d / 2.0;
    s->origin_y = h / d / 2.0;
  }
  if (layout.hit_shape) {
    s->hit_shape = *layout.hit_shape;
    // The layout gives the hit box in image pixels, like the frames.
    s->hit_left = layout.hit_left / d;
    s->hit_top = layout.hit_top / d;
    s->hit_right = layout.hit_right / d;
    s->hit_bottom = layout.hit_bottom / d;
  } else {
    s->hit_shape = HitShape::rectangle;
    s->hit_left = 0;
    s->hit_top = 0;
    s->hit_right = fw / d;
    s->hit_bottom = h / d;
  }
  return s;
}

// Always returns a font, even when neither the file nor a fallback loads. Its handle is then
// negative, and text_handle() looks for another font when text is drawn.
FontId Renderer::font_add(const std::string& name, const std::string& file, double size, bool bold) {
  Font* f = &fonts_.emplace_back();
  f->name = name;
  f->size = size;
  f->handle = do_load_font(file, size, bold);
  if (f->handle < 0) {
    failed_.push_back(file);
    // Still counted as damaged, but drawn: in the first fallback that loads, at the same size.
    for (const std::string& other : fallback_files_) {
      if (other == file) continue;
      f->handle = do_load_font(other, size, bold);
      if (f->handle >= 0) break;
    }
  }
  return f;
}

// Records a failure in the same form as sprite_from_alpha(), but makes no sprite.
bool Renderer::check_image(const std::string& colour_file, const std::string& mask_file) {
  if (do_check_texture(colour_file, mask_file)) return true;
  failed_.push_back(colour_file + " + " + mask_file);
  return false;
}

void Renderer::font_delete(FontId font) {
  // Compared by address, so null or a font already deleted matches nothing and the call does
  // nothing.
  auto it = std::find_if(fonts_.begin(), fonts_.end(), [font](const Font& f) { return &f == font; });
  if (it == fonts_.end()) return;
  // Text still waiting names this font's handle, so it must be drawn before the handle is freed.
  run_pending();
  if (it->handle >= 0) do_free_font(it->handle);
  // Otherwise text_handle() would read the erased font.
  if (font_ == font) font_ = nullptr;
  fonts_.erase(it);
}

// Resets all that belongs to one frame, then starts on the screen with a clear. What was stored
// and never run is dropped.
void Renderer::begin_frame(Colour clear, double view_x, double view_y) {
  view_x_ = view_x;
  view_y_ = view_y;
  in_target_ = false;
  hash_ = kHashStart;
  drop_pending();
  must_draw_ = false;
  in_frame_ = true;
  screen_colour_ = clear;
  if (fill_) fill_->frame = 0;
  // With no target size, put_clear() counts the whole screen.
  target_w_ = target_h_ = 0;
  layer_.open = layer_.drawing = layer_.noted = false;
  layer_.half = layer_.open_half = 0;
  layer_front_ = layer_hoisted_ = false;
  still_making_ = -1;
  ++frames_begun_;
  // These come after the reset because they are the frame's first commands: while deferring, the
  // clear colour is thus part of the hash, and a new colour alone makes the frame differ.
  put_target_set(-1);
  put_clear(clear, 1.0);
}

void Renderer::end_frame() {
  // A layer still held must be laid on before the hashes are compared, or its commands would be
  // missing from the frame.
  leave_layer();
  layer_.open = false;
  skipped_ = false;
  if (deferring()) {
    // A frame that draws what the last one drew is not drawn again, unless something drew into a
    // render target, whose contents last beyond the frame.
    if (!must_draw_ && drawn_hash_ && hash_ == *drawn_hash_) {
      skipped_ = true;
    } else {
      run_pending();
      // A skipped frame has the same hash, so this needs setting only when something is drawn.
      drawn_hash_ = hash_;
    }
    drop_pending();
  }
  in_frame_ = false;
  if (fill_) fill_->last = fill_->frame;
  do_end_frame();
  // Skipped frames count too.
  ++frames_drawn_;
  if (watcher_) watcher_->frame_ended();
}

// Starts a note from the current colour and alpha; callers overwrite what differs. A layer does
// not set in_target_, so its sprites are reported as drawn on the screen.
DrawNote Renderer::note(const char* op, double x, double y) const {
  DrawNote n;
  n.op = op;
  n.x = x;
  n.y = y;
  n.colour = colour_;
  n.alpha = alpha_;
  n.target = in_target_;
  return n;
}

// Needs a watcher. `args` refers to an array on the caller's stack, so a watcher that keeps the
// note must copy the values.
void Renderer::note_sprite(const char* op, const Sprite* s, int frame, double x, double y, Colour c,
                           double alpha, std::span<const double> args) {
  DrawNote d = note(op, x, y);
  d.colour = c;
  d.alpha = alpha;
  d.sprite = s;
  d.frame = frame;
  d.args = args;
  watcher_->drawn(d);
}

void Renderer::sprite(const Sprite* s, int frame, double x, double y, double xscale, double yscale,
                      double angle, Colour c, double alpha) {
  sprite_frame("sprite", s, frame, x, y, xscale, yscale, angle, c, alpha, false);
}

void Renderer::sprite_fog(const Sprite* s, int frame, double x, double y, double xscale, double yscale,
                          double angle, Colour fog, double alpha) {
  sprite_frame("sprite_fog", s, frame, x, y, xscale, yscale, angle, fog, alpha, true);
}

// The watcher is told before the checks below, so it hears of sprites that never loaded or are
// fully transparent, with the frame already wrapped.
void Renderer::sprite_frame(const char* op, const Sprite* s, int frame, double x, double y, double xscale,
                            double yscale, double angle, Colour c, double alpha, bool fog) {
  if (!s) return;
  const int f = wrapped_frame(s, frame);
  if (watcher_) {
    const double args[] = {xscale, yscale, angle};
    note_sprite(op, s, f, x, y, c, alpha, args);
    noted_sprite();
  }
  if (s->texture < 0 || alpha <= 0) return;
  const double d = s->density;
  // The trimmed part is drawn when there is one, so that clear borders cost nothing.
  const IRect& src = s->shown.empty() ? s->frames[f] : s->shown[f];
  if (src.w <= 0 || src.h <= 0) return;
  // The origin is moved into the trimmed part, so that the sprite stays in place. At density 1,
  // with origin 32, a frame at 64 and its part at 70, ox is 32 - 6 = 26.
  const double ox = s->origin_x * d - (src.x - s->frames[f].x),
               oy = s->origin_y * d - (src.y - s->frames[f].y);
  // The source is in image pixels, so the scale is divided by the density: at density 2, scale 1
  // draws two image pixels to one on the screen.
  Quad q{vx(x), vy(y), xscale / d, yscale / d, angle, ox, oy};
  // layer_ready() comes first, as it picks the half whose cells layer_place() marks. It is asked
  // after the checks above, so a sprite that does not show never opens a layer.
  if (layer_ready()) {
    const double a = angle * kPi / 180.0;
    layer_place(src, q, std::cos(a), std::sin(a));
  }
  put_texture(s->texture, src, q, c, std::min(1.0, alpha), fog);
}

// Draws one frame many times in a single backend call. The watcher sees the copies as separate
// sprites, just as if sprite() had been called for each.
void Renderer::sprite_batch(const Sprite* s, int frame, std::span<const SpriteCopy> copies) {
  if (!s || copies.empty()) return;
  const int f = wrapped_frame(s, frame);
  if (watcher_) {
    for (const SpriteCopy& c : copies) {
      const double args[] = {c.xscale, c.yscale, c.angle};
      note_sprite("sprite", s, f, c.x, c.y, c.colour, c.alpha, args);
    }
    noted_sprite();
  }
  if (s->texture < 0) return;
  const double d = s->density;
  // Fully transparent copies are left out here, after the watcher has heard of them.
  batch_.clear();
  for (const SpriteCopy& c : copies)
    if (c.alpha > 0)
      batch_.push_back(QuadCopy{vx(c.x), vy(c.y), c.xscale / d, c.yscale / d, c.cos_a, c.sin_a, c.colour,
                                std::min(1.0, c.alpha)});
  const IRect& src = s->shown.empty() ? s->frames[f] : s->shown[f];
  if (batch_.empty() || src.w <= 0 || src.h <= 0) return;
  const double ox = s->origin_x * d - (src.x - s->frames[f].x);
  const double oy = s->origin_y * d - (src.y - s->frames[f].y);
  if (layer_ready()) {
    for (QuadCopy& c : batch_) {
      // The angle stays 0 because layer_place() goes by the cosine and sine passed to it. The
      // halved place and scale are copied back; the origin is in source pixels and stays shared by
      // the whole batch.
      Quad q{c.x, c.y, c.xscale, c.yscale, 0, ox, oy};
      layer_place(src, q, c.cos_a, c.sin_a);
      c.x = q.x, c.y = q.y, c.xscale = q.xscale, c.yscale = q.yscale;
    }
  }
  put_texture_batch(s->texture, src, ox, oy);
}

// Places the frame's top-left corner at (x, y); the sprite's origin plays no part.
void Renderer::sprite_stretched(const Sprite* s, int frame, double x, double y, double w, double h, Colour c,
                                double alpha) {
  if (!s) return;
  const int f = wrapped_frame(s, frame);
  // The whole frame, not its trimmed part, since w and h are meant for all of it.
  const IRect& src = s->frames[f];
  if (watcher_) {
    const double args[] = {w, h};
    note_sprite("sprite_stretched", s, f, x, y, c, alpha, args);
    noted_sprite();
  }
  if (s->texture < 0 || alpha <= 0 || src.w <= 0 || src.h <= 0) return;
  // Goes straight from image pixels to the wanted size, so the density drops out: a frame 64 wide
  // stretched to 96 has scale 1.5.
  Quad q{vx(x), vy(y), w / src.w, h / src.h, 0, 0, 0};
  if (layer_ready()) layer_place(src, q, 1, 0);
  put_texture(s->texture, src, q, c, std::min(1.0, alpha), false);
}

// A '#' starts a new line. There is always at least one line, and empty ones are kept: "a##b"
// gives three, and an empty string gives one.
std::vector<std::string> Renderer::lines(const std::string& str) const {
  std::vector<std::string> out(1);
  for (char ch : str) {
    if (ch == '#')
      out.emplace_back();
    else
      out.back().push_back(ch);
  }
  return out;
}

void Renderer::set_fallback_fonts(std::vector<std::string> files) { fallback_files_ = std::move(files); }

int Renderer::text_handle() const {
  if (font_ && font_->handle >= 0) return font_->handle;
  // No font chosen yet, or one that never loaded: the first that did, so no text goes unseen.
  for (const Font& f : fonts_)
    if (f.handle >= 0) return f.handle;
  return -1;
}

// The width of the longest line, at scale 1; 0 when no font has loaded.
double Renderer::text_width(const std::string& str) const {
  const int h = text_handle();
  if (h < 0) return 0;
  double w = 0;
  for (const auto& l : lines(str)) w = std::max(w, do_line_width(h, l));
  return w;
}

// Empty lines count in full, so "a##b" is three lines high.
double Renderer::text_height(const std::string& str) const {
  const int h = text_handle();
  if (h < 0) return 0;
  return do_line_height(h) * static_cast<double>(lines(str).size());
}

void Renderer::text(double x, double y, const std::string& str) { text_transformed(x, y, str, 1, 1, 0); }

void Renderer::text_transformed(double x, double y, const std::string& str, double xscale, double yscale,
                                double angle) {
  // Text does not go into layers, so one still held is laid on first and the text comes out above
  // it.
  leave_layer();
  if (watcher_) {
    const double args[] = {xscale, yscale, angle};
    DrawNote d = note("text", x, y);
    d.text = str;
    d.font = font_;
    d.args = args;
    watcher_->drawn(d);
  }
  const int handle = text_handle();
  if (handle < 0 || alpha_ <= 0) return;
  auto ls = lines(str);
  double lh = do_line_height(handle);
  double total = lh * static_cast<double>(ls.size());
  // Where the block's top lies from the anchor. Two lines of height 20 set to the middle give
  // total 40 and top -20, so the second line starts at 0.
  double top = valign_ == VAlign::top ? 0 : valign_ == VAlign::middle ? -total / 2 : -total;
  double a = angle * kPi / 180.0;
  double c = std::cos(a), s = std::sin(a);
  for (size_t i = 0; i < ls.size(); ++i) {
    double w = do_line_width(handle, ls[i]);
    double left = halign_ == HAlign::left ? 0 : halign_ == HAlign::centre ? -w / 2 : -w;
    // Offset of the line's top-left corner from the anchor, scaled, then rotated.
    double ox = left * xscale, oy = (top + lh * static_cast<double>(i)) * yscale;
    // The same turn as for sprites, counter-clockwise with y down: at 90 degrees, an offset to the
    // right becomes one upwards.
    double rx = ox * c + oy * s, ry = -ox * s + oy * c;
    put_glyphs(handle, vx(x) + rx, vy(y) + ry, ls[i], xscale, yscale, angle, colour_, std::min(1.0, alpha_));
  }
}

// Draws many single lines in the chosen font, each with its own colour and alpha. Unlike text(),
// it does not split at '#' and looks for no other font when the chosen one has not loaded.
void Renderer::text_batch(std::span<const TextCopy> copies) {
  leave_layer();
  if (watcher_) {
    static constexpr double args[] = {1, 1, 0};
    for (const TextCopy& t : copies) {
      DrawNote d = note("text", t.x, t.y);
      d.colour = t.colour;
      d.alpha = t.alpha;
      d.text = t.text;
      d.font = font_;
      d.args = args;
      watcher_->drawn(d);
    }
  }
  if (!font_ || font_->handle < 0) return;
  const double lh = do_line_height(font_->handle);
  const double top = valign_ == VAlign::top ? 0 : valign_ == VAlign::middle ? -lh / 2 : -lh;
  runs_.clear();
  for (const TextCopy& t : copies) {
    if (t.alpha <= 0) continue;
    const double w = do_line_width(font_->handle, t.text);
    const double left = halign_ == HAlign::left ? 0 : halign_ == HAlign::centre ? -w / 2 : -w;
    runs_.push_back(GlyphRun{vx(t.x) + left, vy(t.y) + top, t.text, t.colour, std::min(1.0, t.alpha)});
  }
  if (!runs_.empty()) put_glyph_batch(font_->handle);
}

// The plain way for a backend with no faster one: each run is drawn by itself, unscaled and
// upright.
void Renderer::do_glyph_batch(int font, const std::vector<GlyphRun>& runs) {
  for (const GlyphRun& g : runs) do_glyphs(font, g.x, g.y, g.line, 1, 1, 0, g.c, g.alpha);
}

void Renderer::rect(double x1, double y1, double x2, double y2, bool outline) {
  leave_layer();
  if (watcher_) {
    const double args[] = {x1, y1, x2, y2, outline ? 1.0 : 0.0};
    DrawNote d = note("rect", x1, y1);
    d.args = args;
    watcher_->drawn(d);
  }
  if (alpha_ <= 0) return;
  double a = vx(x1), b = vy(y1), c = vx(x2), d = vy(y2);
  // The corners go round the rectangle, so the outline does not cross itself whichever two
  // opposite corners are given.
  xy_.assign({a, b, c, b, c, d, a, d});
  put_polygon(xy_, colour_, std::min(1.0, alpha_), outline);
}

void Renderer::roundrect(double x1, double y1, double x2, double y2, bool outline) {
  leave_layer();
  if (watcher_) {
    const double args[] = {x1, y1, x2, y2, outline ? 1.0 : 0.0};
    DrawNote d = note("roundrect", x1, y1);
    d.args = args;
    watcher_->drawn(d);
  }
  if (alpha_ <= 0) return;
  // The corners may come in any order; sorted, they keep the radius from going negative.
  double l = std::min(vx(x1), vx(x2)), r = std::max(vx(x1), vx(x2));
  double t = std::min(vy(y1), vy(y2)), b = std::max(vy(y1), vy(y2));
  // 4 pixels plus 6% of the shorter side, but never over half a side: 100 by 50 gives 4 + 3 = 7,
  // while 10 by 6 would give 4.36 and is held to 3.
  double rad = std::min({(r - l) / 2, (b - t) / 2, 4 + 0.06 * std::min(r - l, b - t)});
  std::vector<double>& xy = xy_;
  xy.clear();
  const int seg = 6;
  // Adds a quarter circle as 7 points, starting at `start` degrees. The sine is subtracted because
  // y grows downwards.
  auto corner = [&](double cx, double cy, double start) {
    for (int i = 0; i <= seg; ++i) {
      double ang = (start + 90.0 * i / seg) * kPi / 180.0;
      xy.push_back(cx + rad * std::cos(ang));
      xy.push_back(cy - rad * std::sin(ang));
    }
  };
  // The corners must follow in this order, each starting at the angle where the last one ended;
  // the straight sides then appear between them by themselves.
  corner(r - rad, t + rad, 0);
  corner(l + rad, t + rad, 90);
  corner(l + rad, b - rad, 180);
  corner(r - rad, b - rad, 270);
  put_polygon(xy, colour_, std::min(1.0, alpha_), outline);
}

void Renderer::circle(double x, double y, double r, bool outline) {
  leave_layer();
  if (watcher_) {
    const double args[] = {r, outline ? 1.0 : 0.0};
    DrawNote d = note("circle", x, y);
    d.args = args;
    watcher_->drawn(d);
  }
  if (alpha_ <= 0 || r <= 0) return;
  // More sides for larger circles: a radius of 30 gives 20. The limits are 12, up to radius 18,
  // and 96, from radius 144.
  int n = std::clamp(static_cast<int>(r / 1.5), 12, 96);
  std::vector<double>& xy = xy_;
  xy.clear();
  double cx = vx(x), cy = vy(y);
  for (int i = 0; i < n; ++i) {
    double a = 2 * kPi * i / n;
    xy.push_back(cx + r * std::cos(a));
    xy.push_back(cy + r * std::sin(a));
  }
  put_polygon(xy, colour_, std::min(1.0, alpha_), outline);
}

void Renderer::triangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline) {
  leave_layer();
  if (watcher_) {
    const double args[] = {x1, y1, x2, y2, x3, y3, outline ? 1.0 : 0.0};
    DrawNote d = note("triangle", x1, y1);
    d.args = args;
    watcher_->drawn(d);
  }
  if (alpha_ <= 0) return;
  xy_.assign({vx(x1), vy(y1), vx(x2), vy(y2), vx(x3), vy(y3)});
  put_polygon(xy_, colour_, std::min(1.0, alpha_), outline);
}

void Renderer::line(double x1, double y1, double x2, double y2, double width) {
  leave_layer();
  if (watcher_) {
    const double args[] = {x1, y1, x2, y2, width};
    DrawNote d = note("line", x1, y1);
    d.args = args;
    watcher_->drawn(d);
  }
  if (alpha_ <= 0) return;
  double dx = x2 - x1, dy = y2 - y1;
  double len = std::hypot(dx, dy);
  // A line without length has no direction, and the next step divides by it.
  if (len <= 0) return;
  // Half the width, at right angles to the line. From (0, 0) to (10, 0) with width 4 the offset is
  // 2 up and down, giving a box 10 by 4.
  double nx = -dy / len * width / 2, ny = dx / len * width / 2;
  double a = vx(x1), b = vy(y1), c = vx(x2), d = vy(y2);
  xy_.assign({a + nx, b + ny, c + nx, d + ny, c - nx, d - ny, a - nx, b - ny});
  put_polygon(xy_, colour_, std::min(1.0, alpha_), false);
}

// Draws just the filled part, growing from x1 towards x2, so an x2 left of x1 fills leftwards.
// From 10 to 110 at 25 percent it ends at 35. The watcher is given the percentage before it is
// clamped.
void Renderer::bar(double x1, double y1, double x2, double y2, double percent, Colour fill) {
  leave_layer();
  if (watcher_) {
    const double args[] = {x1, y1, x2, y2, percent};
    DrawNote d = note("bar", x1, y1);
    d.colour = fill;
    d.args = args;
    watcher_->drawn(d);
  }
  double p = std::clamp(percent, 0.0, 100.0) / 100.0;
  if (p <= 0 || alpha_ <= 0) return;
  double a = vx(x1), b = vy(y1), c = vx(x1 + (x2 - x1) * p), d = vy(y2);
  xy_.assign({a, b, c, b, c, d, a, d});
  put_polygon(xy_, fill, std::min(1.0, alpha_), false);
}

void Renderer::snow() {
  leave_layer();
  if (watcher_) watcher_->drawn(note("snow", 0, 0));
  // The frame number goes into the command and so into the hash. It grows with each frame, so a
  // frame with weather differs from the one before and is drawn.
  put_weather(true, frames_drawn_);
}

void Renderer::rain() {
  leave_layer();
  if (watcher_) watcher_->drawn(note("rain", 0, 0));
  put_weather(false, frames_drawn_);
}

// Returns an index into targets_, which is not the backend's own id. When the backend fails, the
// index is still given out, so callers ask target_exists().
int Renderer::target_create(int w, int h) {
  Target t;
  run_pending();  // draws waiting for the frame's end go first, into the targets they name
  t.backend = do_target_create(std::max(1, w), std::max(1, h));
  t.w = std::max(1, w);
  t.h = std::max(1, h);
  targets_.push_back(t);
  return static_cast<int>(targets_.size()) - 1;
}

// Changes nothing that is drawn: it names the sprite and frame that draw_target_part() reports to
// the watcher for this target.
void Renderer::target_shows(int id, const Sprite* s, int frame) {
  if (id < 0 || id >= static_cast<int>(targets_.size())) return;
  targets_[id].shows = s;
  targets_[id].shows_frame = frame;
}

void Renderer::target_free(int id) {
  if (id < 0 || id >= static_cast<int>(targets_.size())) return;
  // Stored commands may still draw from this target or into it.
  run_pending();
  if (targets_[id].backend >= 0) do_target_free(targets_[id].backend);
  // The slot stays, so the ids of the other targets keep their meaning and this id is never given
  // out again.
  targets_[id].backend = -1;
}

bool Renderer::target_exists(int id) const {
  return id >= 0 && id < static_cast<int>(targets_.size()) && targets_[id].backend >= 0 && !targets_[id].lost;
}

void Renderer::target_set(int id) {
  leave_layer();
  // With a target that is gone, drawing goes on where it went before.
  if (!target_exists(id)) return;
  in_target_ = true;
  // put_clear() takes the area from here.
  target_w_ = targets_[id].w;
  target_h_ = targets_[id].h;
  put_target_set(targets_[id].backend);
}

void Renderer::target_reset() {
  leave_layer();
  in_target_ = false;
  target_w_ = target_h_ = 0;
  put_target_set(-1);
}

// Clears whatever is being drawn into: the screen, when no target is set.
void Renderer::target_clear(Colour c, double alpha) {
  leave_layer();
  if (watcher_) {
    DrawNote d = note("target_clear", 0, 0);
    d.colour = c;
    d.alpha = alpha;
    watcher_->drawn(d);
  }
  // Clearing writes the colour as it is (no blending), which is what "fully transparent" needs.
  put_clear(c, alpha);
}

void Renderer::draw_target(int id, double x, double y, Colour c, double alpha) {
  leave_layer();
  if (watcher_) {
    const double args[] = {static_cast<double>(id)};
    DrawNote d = note("target", x, y);
    d.colour = c;
    d.alpha = alpha;
    d.args = args;
    watcher_->drawn(d);
  }
  if (!target_exists(id) || alpha <= 0) return;
  // Counted here, because put_target_draw() is given the backend's id and not the size.
  add_fill(double(targets_[id].w) * targets_[id].h);
  put_target_draw(targets_[id].backend, vx(x), vy(y), c, std::min(1.0, alpha));
}

void Renderer::draw_target_part(int id, const IRect& part, double x, double y, double origin_x,
                                double origin_y, double xscale, double yscale, double angle, Colour c,
                                double alpha) {
  leave_layer();
  if (watcher_) {
    const double args[] = {static_cast<double>(id),
                           static_cast<double>(part.x),
                           static_cast<double>(part.y),
                           static_cast<double>(part.w),
                           static_cast<double>(part.h),
                           origin_x,
                           origin_y,
                           xscale,
                           yscale,
                           angle};
    DrawNote d = note("target_part", x, y);
    d.colour = c;
    d.alpha = alpha;
    // A range check is enough for the note, so a target freed or lost still reports what it shows.
    if (id >= 0 && id < static_cast<int>(targets_.size())) {
      d.sprite = targets_[id].shows;
      d.frame = targets_[id].shows_frame;
    }
    d.args = args;
    watcher_->drawn(d);
  }
  if (!target_exists(id) || alpha <= 0) return;
  // The part, kept inside the target: what lies outside it is clear.
  const Target& t = targets_[id];
  // Cutting the part moves its top-left corner, so the origin moves by as much. A part at x = -10,
  // 40 wide, becomes x = 0, 30 wide; an origin of 20 becomes 10, and what is left is drawn where
  // it would have been.
  const int x0 = std::max(part.x, 0), y0 = std::max(part.y, 0);
  const int x1 = std::min(part.x + part.w, t.w), y1 = std::min(part.y + part.h, t.h);
  if (x1 <= x0 || y1 <= y0) return;
  const IRect src{x0, y0, x1 - x0, y1 - y0};
  put_target_part(
      t.backend, src,
      Quad{vx(x), vy(y), xscale, yscale, angle, origin_x - (x0 - part.x), origin_y - (y0 - part.y)}, c,
      std::min(1.0, alpha));
}

// As draw_target_part(), for many parts of one target in a single backend call, each with one
// scale for both directions, in white at full alpha. Parts that lie wholly outside the target are
// left out.
void Renderer::draw_target_parts(int id, std::span<const TargetPartCopy> copies) {
  leave_layer();
  if (watcher_) {
    for (const TargetPartCopy& p : copies) {
      const double args[] = {static_cast<double>(id),
                             static_cast<double>(p.part.x),
                             static_cast<double>(p.part.y),
                             static_cast<double>(p.part.w),
                             static_cast<double>(p.part.h),
                             p.origin_x,
                             p.origin_y,
                             p.scale,
                             p.scale,
                             p.angle};
      DrawNote d = note("target_part", p.x, p.y);
      d.colour = colours::white;
      d.alpha = 1;
      // Each copy names its own sprite, since one target can hold many; what target_shows() set is
      // not used here.
      if (p.shows) {
        d.sprite = p.shows;
        d.frame = p.frame;
      }
      d.args = args;
      watcher_->drawn(d);
    }
  }
  if (!target_exists(id)) return;
  const Target& t = targets_[id];
  parts_.clear();
  for (const TargetPartCopy& p : copies) {
    const int x0 = std::max(p.part.x, 0), y0 = std::max(p.part.y, 0);
    const int x1 = std::min(p.part.x + p.part.w, t.w), y1 = std::min(p.part.y + p.part.h, t.h);
    if (x1 <= x0 || y1 <= y0) continue;
    parts_.push_back(PartQuad{IRect{x0, y0, x1 - x0, y1 - y0},
                              Quad{vx(p.x), vy(p.y), p.scale, p.scale, p.angle, p.origin_x - (x0 - p.part.x),
                                   p.origin_y - (y0 - p.part.y)}});
  }
  if (!parts_.empty()) put_target_parts(t.backend);
}

void Renderer::do_target_parts(int id, const std::vector<PartQuad>& parts) {
  for (const PartQuad& p : parts) do_target_part(id, p.src, p.q, colours::white, 1);
}

// The parts are measured from the region's corner, so their sources are shifted by it. Where they
// land on the screen does not change.
void Renderer::do_layer(int id, const IRect& region, const std::vector<PartQuad>& parts) {
  if (region.x == 0 && region.y == 0) return do_target_parts(id, parts);
  std::vector<PartQuad> moved = parts;
  for (PartQuad& p : moved) p.src.x += region.x, p.src.y += region.y;
  do_target_parts(id, moved);
}

// --- still pictures --------------------------------------------------------------------------------

bool Renderer::still_possible() const {
  // One still cannot be made inside another. A view at a fraction of a pixel is refused, since the
  // finished picture is to be copied pixel for pixel.
  return !in_target_ && still_making_ < 0 && view_x_ == std::trunc(view_x_) && view_y_ == std::trunc(view_y_);
}

// False means that nothing was drawn and the caller must draw the scene itself.
bool Renderer::draw_still(int still) {
  if (!still_possible() || !target_exists(still) || !do_keeps_stills()) return false;
  const Target& t = targets_[still];
  // The picture must fit the present screen size and have been made on the same clear colour.
  // Whether its content is still right is not checked: the caller has to make a new one when that
  // changes.
  if (!t.still || t.w != width_ || t.h != height_ || t.still_clear != screen_colour_) return false;
  draw_target_part(still, IRect{0, 0, t.w, t.h}, 0, 0);
  return true;
}

// Redirects drawing into a new still until still_end(), which then shows it. On -1 drawing goes to
// where it went before, and still_end() does nothing, so the caller may draw and call it either
// way.
int Renderer::still_begin(int old) {
  // The old picture is freed even when no new one can be made.
  if (old >= 0 && old < static_cast<int>(targets_.size()) && targets_[old].still) target_free(old);
  if (!still_possible() || !do_keeps_stills()) return -1;
  const int id = target_create(width_, height_);
  if (!target_exists(id)) return -1;
  Target& t = targets_[id];
  t.still = true;
  t.still_clear = screen_colour_;
  do_target_opaque(t.backend);
  target_set(id);
  target_clear(screen_colour_, 1);
  still_making_ = id;
  return id;
}

void Renderer::still_end() {
  if (still_making_ < 0) return;
  const int id = still_making_;
  // The target and still_making_ must both be reset before draw_still(), as still_possible()
  // refuses while either is set.
  target_reset();
  still_making_ = -1;
  draw_still(id);
}

// Just marks the targets: target_exists() turns false, so they are no longer drawn, and
// layer_ready() makes its own anew. Clearing `unavailable` lets layers be tried again.
void Renderer::mark_targets_lost() {
  for (auto& t : targets_) t.lost = true;
  layer_.unavailable = false;
  redraw();
}

// --- half-resolution layers ------------------------------------------------------------------------

void Renderer::layer_begin(Blend composite) {
  // Straight after a layer in the upper half of a shared target, nothing drawn since: the lower half.
  const bool beside = layer_.drawing && !layer_.open && layer_.shared && layer_.half == 0;
  // Any other layer still held is laid on now, to keep the order of drawing.
  if (!beside) leave_layer();
  // No target is touched yet: the first sprite that shows does that in layer_ready(), so an empty
  // layer costs no drawing.
  layer_.open = true;
  layer_.composite = composite;
  layer_.open_half = beside ? 1 : 0;
}

void Renderer::layer_end() {
  note_layer();
  // The next layer may go beside this one: it is laid on with that one, or before whatever comes next.
  if (!(layer_.drawing && layer_.shared && layer_.half == 0)) leave_layer();
  layer_.open = false;
}

// The upper half starts at row 0, the lower one below it after a gap that keeps their pixels
// apart.
IRect Renderer::layer_region(int h) const {
  return IRect{0, h * (layer_height() + kLayerGap), layer_width(), layer_height()};
}

// True when the next sprite belongs in the layer, with its half set as the target; the caller must
// then pass the sprite through layer_place(). False means drawing it as usual.
bool Renderer::layer_ready() {
  if (!layer_.open) {
    // A sprite after a layer's end goes onto the screen, over what the layer holds.
    if (layer_.drawing) leave_layer();
    return false;
  }
  if (in_target_ || layer_.unavailable) return false;
  if (!layer_.drawing) {
    const bool shared = share_layers_ && do_target_regions();
    const int w = layer_width(), h = layer_height(), th = shared ? 2 * h + kLayerGap : h;
    // The target is made again when it was lost, when the screen's size changed or when sharing
    // was switched, as each of these changes what it must hold.
    if (!target_exists(layer_.target) || targets_[layer_.target].w != w || targets_[layer_.target].h != th) {
      if (layer_.target >= 0) target_free(layer_.target);
      layer_.target = target_create(w, th);
      for (Layer::Half& half : layer_.halves) half.dirty.clear();  // a new target starts clear
      if (!target_exists(layer_.target)) {
        layer_.unavailable = true;  // the sprites go straight onto the screen
        return false;
      }
    }
    layer_.shared = shared;
    // Rounded up, so that a partly filled cell at the right or bottom edge counts: with cells of
    // 32, a width of 100 takes 4 columns.
    const int cols = (w + Layer::kCell - 1) / Layer::kCell, rows = (h + Layer::kCell - 1) / Layer::kCell;
    if (layer_.cols != cols || layer_.rows != rows) {
      layer_.cols = cols;
      layer_.rows = rows;
      for (Layer::Half& half : layer_.halves) half.cells.assign(size_t(cols) * rows, 0);
    }
    // Waiting for the frame's end, the frame's first layer is drawn before anything else: what it
    // holds depends on nothing drawn before it, and a card then finishes the screen in one go.
    if (deferring() && !layer_hoisted_) layer_front_ = layer_hoisted_ = true;
    // This must follow the choice of layer_front_ above, so that it lands in the same list as the
    // layer's sprites.
    put_target_set(targets_[layer_.target].backend);
    target_w_ = w;
    target_h_ = h;
    layer_.drawing = true;
    // No half is chosen yet, which makes the step below prepare one.
    layer_.half = -1;
  }
  if (layer_.half != layer_.open_half) {
    layer_.half = layer_.open_half;
    Layer::Half& half = layer_.halves[layer_.half];
    half.composite = layer_.composite;
    // The region comes before the clear, as the dirty parts are measured from the half's own
    // corner.
    if (layer_.shared) put_target_region(layer_region(layer_.half));
    // Clears just the cells laid on when this half was last used; the rest of it is clear already.
    if (!half.dirty.empty()) put_clear_parts(half.dirty);
    half.dirty.clear();
  }
  return true;
}

// Halves the quad for the layer and marks the cells it may touch, for lay_layer() to copy. The
// quad comes in with screen coordinates, and `cs` and `sn` give its turn, not q.angle.
void Renderer::layer_place(const IRect& src, Quad& q, double cs, double sn) {
  // The corners as the backends place them: relative to the origin, scaled, turned counter-clockwise.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const auto& [lx, ly] : {std::pair{0, 0}, {src.w, 0}, {src.w, src.h}, {0, src.h}}) {
    const double x = (lx - q.origin_x) * q.xscale, y = (ly - q.origin_y) * q.yscale;
    const double px = q.x + x * cs + y * sn, py = q.y - x * sn + y * cs;
    x0 = std::min(x0, px), x1 = std::max(x1, px);
    y0 = std::min(y0, py), y1 = std::max(y1, py);
  }
  // The origin is in source pixels, so it is not halved.
  q.x *= 0.5, q.y *= 0.5, q.xscale *= 0.5, q.yscale *= 0.5;
  // In layer pixels, two more on every side: the sprite's edges and the filtering of the layer when it
  // is laid on then find only clear pixels outside the cells marked.
  const double pad = 2, c = Layer::kCell;
  if (!(x1 >= x0 && y1 >= y0)) return;  // not a number: nothing to mark
  // The lower limits differ on purpose: a sprite wholly off the left side gets c0 = 0 and c1 = -1,
  // an empty run. With cells of 32, a sprite from x = 100 to 140 spans 48 to 72 in the layer with
  // its margin, which is cells 1 to 2.
  const int c0 = static_cast<int>(std::clamp(std::floor((x0 * 0.5 - pad) / c), 0.0, layer_.cols - 1.0));
  const int c1 = static_cast<int>(std::clamp(std::floor((x1 * 0.5 + pad) / c), -1.0, layer_.cols - 1.0));
  const int r0 = static_cast<int>(std::clamp(std::floor((y0 * 0.5 - pad) / c), 0.0, layer_.rows - 1.0));
  const int r1 = static_cast<int>(std::clamp(std::floor((y1 * 0.5 + pad) / c), -1.0, layer_.rows - 1.0));
  std::vector<uint8_t>& cells = layer_.halves[layer_.half].cells;
  for (int r = r0; r <= r1; ++r)
    std::fill(cells.begin() + r * layer_.cols + c0, cells.begin() + r * layer_.cols + c1 + 1, uint8_t{1});
}

// Copies what the layer holds onto the screen at twice the size, and returns drawing to the
// screen.
void Renderer::lay_layer() {
  layer_.drawing = false;
  // This still belongs to the layer's own list, so it comes before layer_front_ is reset. The
  // copying below then goes into the ordinary list, at the layer's place among the other draws.
  put_target_set(-1);
  layer_front_ = false;
  target_w_ = target_h_ = 0;
  // Each half drawn into, in order: the marked cells, a run of them along each row at a time; what is
  // laid on is cleared before the half is drawn into again.
  const int w = layer_width(), h = layer_height(), c = Layer::kCell;
  const Blend blend = blend_;
  const bool filter = filter_;
  for (int k = 0; k <= layer_.half; ++k) {
    Layer::Half& half = layer_.halves[k];
    parts_.clear();
    for (int r = 0; r < layer_.rows; ++r) {
      uint8_t* row = half.cells.data() + r * layer_.cols;
      for (int i = 0; i < layer_.cols;) {
        if (!row[i]) {
          ++i;
          continue;
        }
        // Marks are wiped as they are read, so the grid is empty for the half's next use.
        int j = i;
        while (j < layer_.cols && row[j]) row[j++] = 0;
        // Cut at the layer's edge, as the last cell may reach past it.
        const IRect part{i * c, r * c, std::min(j * c, w) - i * c, std::min((r + 1) * c, h) - r * c};
        // Twice the place and twice the scale undo the halving in layer_place(): a part at 32 goes
        // to 64.
        parts_.push_back(PartQuad{part, Quad{2.0 * part.x, 2.0 * part.y, 2, 2, 0, 0, 0}});
        half.dirty.push_back(part);
        i = j;
      }
    }
    if (parts_.empty()) continue;
    // The put_ methods and the backend take blend and filter from these members, so they are set
    // for each half and restored after the loop.
    blend_ = half.composite;
    filter_ = true;
    put_layer(targets_[layer_.target].backend, layer_region(k));
  }
  blend_ = blend;
  filter_ = filter;
  layer_.half = layer_.open_half = 0;
}

// Everything drawn that is not a sprite calls this first. The note is sent even when no layer was
// drawing.
void Renderer::leave_layer() {
  if (layer_.drawing) lay_layer();
  note_layer();
}

void Renderer::note_layer() {
  // The watcher is told where a layer went on whether or not anything was drawn (images that never
  // loaded, or a renderer that only measures), so that it sees the same in every mode.
  if (layer_.noted && watcher_) {
    const double args[] = {layer_.composite == Blend::additive ? 1.0 : 0.0};
    DrawNote d = note("layer", 0, 0);
    d.args = args;
    watcher_->drawn(d);
  }
  // Cleared here so that a layer is reported once, though both layer_end() and leave_layer() come
  // this way.
  layer_.noted = false;
}

// --- still frames ----------------------------------------------------------------------------------

void Renderer::set_skip_still_frames(bool on) {
  skip_still_ = on;
  // With no hash to match, the next frame is drawn in full.
  drawn_hash_.reset();
}

// Sets the blend and filter stored with the command, since the backend reads them from the
// members; run_pending() puts the caller's back. `more` is an index into the pool that belongs to
// the operation.
void Renderer::run(const Command& c) {
  blend_ = c.blend;
  filter_ = c.filter;
  switch (c.op) {
    case Op::texture:
      return do_texture(c.id, c.src, c.q, c.c, c.alpha, c.flag);
    case Op::texture_batch:
      return do_texture_batch(c.id, c.src, c.q.origin_x, c.q.origin_y, pending_copies_.items[c.more]);
    case Op::glyphs:
      return do_glyphs(c.id, c.q.x, c.q.y, pending_lines_.items[c.more], c.q.xscale, c.q.yscale, c.q.angle,
                       c.c, c.alpha);
    case Op::glyph_batch:
      return do_glyph_batch(c.id, pending_runs_.items[c.more]);
    case Op::polygon:
      return do_polygon(pending_points_.items[c.more], c.c, c.alpha, c.flag);
    case Op::snow:
    case Op::rain:
      return do_weather(c.op == Op::snow, c.frame);
    case Op::target_set:
      return do_target_set(c.id);
    case Op::clear:
      return do_clear(c.c, c.alpha);
    case Op::target_draw:
      return do_target_draw(c.id, c.q.x, c.q.y, c.c, c.alpha);
    case Op::target_part:
      return do_target_part(c.id, c.src, c.q, c.c, c.alpha);
    case Op::target_parts:
      return do_target_parts(c.id, pending_parts_.items[c.more]);
    case Op::clear_parts:
      return do_clear_parts(pending_rects_.items[c.more]);
    case Op::layer:
      return do_layer(c.id, c.src, pending_parts_.items[c.more]);
    case Op::target_region:
      return do_target_region(c.src);
  }
}

void Renderer::drop_pending() {
  pending_.clear();
  pending_front_.clear();
  // Just the counts go back to zero. The entries keep their memory for the next frame, and what
  // they hold is stale until taken again.
  for (auto* used : {&pending_points_.used, &pending_copies_.used, &pending_lines_.used, &pending_parts_.used,
                     &pending_runs_.used, &pending_rects_.used})
    *used = 0;
}

// Runs everything stored so far, at the frame's end or earlier when a target or font is about to
// change. The hash is left alone, so it still covers the whole frame.
void Renderer::run_pending() {
  if (pending_.empty() && pending_front_.empty()) return;
  must_draw_ = true;  // what is drawn now cannot be taken back
  const Blend blend = blend_;
  const bool filter = filter_;
  // The first layer's commands go first; the ordinary ones, which start with the screen's clear,
  // then lay it on in its place.
  for (const Command& c : pending_front_) run(c);
  for (const Command& c : pending_) run(c);
  drop_pending();
  blend_ = blend;
  filter_ = filter;
  if (layer_front_) {
    // Run in the middle of the layer's sprites: the rest of them go on in their place, into the layer.
    layer_front_ = false;
    // The ordinary commands left the screen as the target, so the layer must be set again. With
    // layer_front_ now false this goes into the ordinary list, as do the sprites that follow.
    put_target_set(targets_[layer_.target].backend);
    if (layer_.shared) put_target_region(layer_region(layer_.half));
  }
}

void Renderer::mix(uint64_t v) {
  // FNV-1a over 64-bit words: cheap, and any changed argument changes the sum.
  hash_ = (hash_ ^ v) * 0x100000001B3ull;
}

// Takes the exact bits, so no change is too small to notice. 0 and -0 count as different, which at
// worst draws a frame once more.
void Renderer::mix(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  mix(bits);
}

void Renderer::mix(Colour c, double alpha) {
  mix(uint64_t{c.r} << 16 | uint64_t{c.g} << 8 | c.b);
  mix(alpha);
}

void Renderer::mix(const std::string& line) {
  for (unsigned char ch : line) mix(uint64_t{ch});
  mix(uint64_t{0x100});  // where the line ends, so that "ab" + "c" is not "a" + "bc"
}

// Covers the command's fields and the pooled data it points to. A new field or a new operation
// with pooled data must be added here, or a frame that differs just in that would be taken for the
// last one and skipped.
void Renderer::mix(const Command& c) {
  mix(static_cast<uint64_t>(c.op) << 8 | static_cast<uint64_t>(c.blend) << 1 |
      static_cast<uint64_t>(c.filter));
  mix(static_cast<uint64_t>(c.flag) << 32 | static_cast<uint32_t>(c.id));
  // Through 32 bits first, because a negative x or y widened directly would fill the upper half
  // with ones and hide the other value.
  mix(static_cast<uint64_t>(static_cast<uint32_t>(c.src.x)) << 32 | static_cast<uint32_t>(c.src.y));
  mix(static_cast<uint64_t>(static_cast<uint32_t>(c.src.w)) << 32 | static_cast<uint32_t>(c.src.h));
  for (double v : {c.q.x, c.q.y, c.q.xscale, c.q.yscale, c.q.angle, c.q.origin_x, c.q.origin_y}) mix(v);
  mix(c.c, c.alpha);
  mix(static_cast<uint64_t>(c.frame));
  switch (c.op) {
    case Op::texture_batch:
      for (const QuadCopy& q : pending_copies_.items[c.more]) {
        for (double v : {q.x, q.y, q.xscale, q.yscale, q.cos_a, q.sin_a}) mix(v);
        mix(q.c, q.alpha);
      }
      break;
    case Op::glyphs:
      mix(pending_lines_.items[c.more]);
      break;
    case Op::glyph_batch:
      for (const GlyphRun& g : pending_runs_.items[c.more]) {
        for (double v : {g.x, g.y}) mix(v);
        mix(g.line);
        mix(g.c, g.alpha);
      }
      break;
    case Op::polygon:
      for (double v : pending_points_.items[c.more]) mix(v);
      break;
    case Op::clear_parts:
      for (const IRect& r : pending_rects_.items[c.more])
        for (int v : {r.x, r.y, r.w, r.h}) mix(static_cast<uint64_t>(static_cast<uint32_t>(v)));
      break;
    case Op::layer:
    case Op::target_parts:
      for (const PartQuad& p : pending_parts_.items[c.more])
        for (double v : {double(p.src.x), double(p.src.y), double(p.src.w), double(p.src.h), p.q.x, p.q.y,
                         p.q.xscale, p.q.yscale, p.q.angle, p.q.origin_x, p.q.origin_y})
          mix(v);
      break;
    default:
      break;
  }
}

// Stores the blend and filter of this moment, as they may change before the command runs. Pooled
// data must be in place before the call, since mix() reads it.
void Renderer::put(Command c) {
  c.blend = blend_;
  c.filter = filter_;
  mix(c);
  (layer_front_ ? pending_front_ : pending_).push_back(c);
}

// A mirrored sprite does not count as upright, even at angle 0.
bool Renderer::Quad::upright() const { return std::fmod(angle, 360.0) == 0 && xscale > 0 && yscale > 0; }

void Renderer::put_texture(int texture, const IRect& src, const Quad& q, Colour c, double alpha, bool fog) {
  // Measuring is done before the choice between drawing now and later, so both count the same.
  if (fill_) add_fill(std::abs(do_texels_drawn(texture, src, q.upright()) * q.xscale * q.yscale));
  if (!deferring()) return do_texture(texture, src, q, c, alpha, fog);
  put(Command{.op = Op::texture, .flag = fog, .id = texture, .src = src, .q = q, .c = c, .alpha = alpha});
}

void Renderer::put_texture_batch(int texture, const IRect& src, double origin_x, double origin_y) {
  if (fill_) {
    // Worked out once for the whole batch, since the copies share the source and differ in whether
    // they are turned.
    const double upright = do_texels_drawn(texture, src, true), turned = do_texels_drawn(texture, src, false);
    for (const QuadCopy& q : batch_)
      add_fill(std::abs((q.upright() ? upright : turned) * q.xscale * q.yscale));
  }
  if (!deferring()) return do_texture_batch(texture, src, origin_x, origin_y, batch_);
  // Copied, because batch_ is filled again by the next batch, long before this one runs. The entry
  // just taken is the last in use, hence used - 1.
  pending_copies_.take().assign(batch_.begin(), batch_.end());
  Command cmd{.op = Op::texture_batch, .id = texture, .src = src, .more = pending_copies_.used - 1};
  cmd.q.origin_x = origin_x;
  cmd.q.origin_y = origin_y;
  put(cmd);
}

void Renderer::put_glyphs(int font, double x, double y, const std::string& line, double xscale, double yscale,
                          double angle, Colour c, double alpha) {
  // The line's box, not the ink of its letters.
  if (fill_) add_fill(std::abs(do_line_width(font, line) * xscale * do_line_height(font) * yscale));
  if (!deferring()) return do_glyphs(font, x, y, line, xscale, yscale, angle, c, alpha);
  pending_lines_.take().assign(line);
  put(Command{.op = Op::glyphs,
              .id = font,
              .q = Quad{x, y, xscale, yscale, angle, 0, 0},
              .c = c,
              .alpha = alpha,
              .more = pending_lines_.used - 1});
}

void Renderer::put_polygon(const std::vector<double>& xy, Colour c, double alpha, bool outline) {
  // An outline is not counted.
  if (fill_ && !outline) {
    double twice = 0;  // the shoelace sum
    for (size_t i = 0, n = xy.size() / 2; i < n; ++i) {
      const size_t j = (i + 1) % n;
      // Comes to twice the area, negative for one of the two directions round: a box 10 by 4 gives
      // 80 or -80, and so 40.
      twice += xy[2 * i] * xy[2 * j + 1] - xy[2 * j] * xy[2 * i + 1];
    }
    add_fill(std::abs(twice) / 2);
  }
  if (!deferring()) return do_polygon(xy, c, alpha, outline);
  pending_points_.take().assign(xy.begin(), xy.end());
  put(Command{.op = Op::polygon, .flag = outline, .c = c, .alpha = alpha, .more = pending_points_.used - 1});
}

void Renderer::put_weather(bool snow, long frame) {
  if (!deferring()) return do_weather(snow, frame);
  put(Command{.op = snow ? Op::snow : Op::rain, .flag = snow, .frame = frame});
}

// Layers come through here too, so a frame that draws into one is never skipped.
void Renderer::put_target_set(int id) {
  // Drawing into a target changes what lasts beyond the frame: such a frame is always drawn.
  if (id >= 0) must_draw_ = true;
  if (!deferring()) return do_target_set(id);
  put(Command{.op = Op::target_set, .id = id});
}

void Renderer::put_clear(Colour c, double alpha) {
  // A target's size when one is set, else the screen's.
  add_fill(target_w_ > 0 ? double(target_w_) * target_h_ : double(width_) * height_);
  if (!deferring()) return do_clear(c, alpha);
  put(Command{.op = Op::clear, .c = c, .alpha = alpha});
}

void Renderer::put_target_draw(int id, double x, double y, Colour c, double alpha) {
  if (!deferring()) return do_target_draw(id, x, y, c, alpha);
  put(Command{.op = Op::target_draw, .id = id, .q = Quad{x, y, 1, 1, 0, 0, 0}, .c = c, .alpha = alpha});
}

void Renderer::put_target_part(int id, const IRect& src, const Quad& q, Colour c, double alpha) {
  add_fill(std::abs(src.w * q.xscale * src.h * q.yscale));
  if (!deferring()) return do_target_part(id, src, q, c, alpha);
  put(Command{.op = Op::target_part, .id = id, .src = src, .q = q, .c = c, .alpha = alpha});
}

// The parts come from parts_, which the caller has just filled; the stored command needs its own
// copy, as parts_ is shared with the layers.
void Renderer::put_target_parts(int id) {
  if (fill_)
    for (const PartQuad& p : parts_) add_fill(std::abs(p.src.w * p.q.xscale * p.src.h * p.q.yscale));
  if (!deferring()) return do_target_parts(id, parts_);
  pending_parts_.take().assign(parts_.begin(), parts_.end());
  put(Command{.op = Op::target_parts, .id = id, .more = pending_parts_.used - 1});
}

void Renderer::put_clear_parts(const std::vector<IRect>& parts) {
  if (fill_)
    for (const IRect& p : parts) add_fill(double(p.w) * p.h);
  if (!deferring()) return do_clear_parts(parts);
  // Copied, as layer_ready() empties its list straight after this call.
  pending_rects_.take().assign(parts.begin(), parts.end());
  put(Command{.op = Op::clear_parts, .more = pending_rects_.used - 1});
}

// Draws parts_ like put_target_parts(), but tells the backend which half they lie in. The region
// travels in the command's `src`, where run() finds it.
void Renderer::put_layer(int id, const IRect& region) {
  if (fill_)
    for (const PartQuad& p : parts_) add_fill(std::abs(p.src.w * p.q.xscale * p.src.h * p.q.yscale));
  if (!deferring()) return do_layer(id, region, parts_);
  pending_parts_.take().assign(parts_.begin(), parts_.end());
  put(Command{.op = Op::layer, .id = id, .src = region, .more = pending_parts_.used - 1});
}

void Renderer::put_target_region(const IRect& r) {
  if (!deferring()) return do_target_region(r);
  put(Command{.op = Op::target_region, .src = r});
}

void Renderer::put_glyph_batch(int font) {
  if (fill_)
    for (const GlyphRun& g : runs_) add_fill(std::abs(do_line_width(font, g.line) * do_line_height(font)));
  if (!deferring()) return do_glyph_batch(font, runs_);
  // The runs are copied, since runs_ is filled again by the next batch.
  pending_runs_.take().assign(runs_.begin(), runs_.end());
  put(Command{.op = Op::glyph_batch, .id = font, .more = pending_runs_.used - 1});
}

}  // namespace qm
