#include "core/outlines.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qm {

namespace {
constexpr std::pair<int, int> kSides[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
}

Outlines::Image Outlines::layout(const Sprite* s, int frame, double scale, double alpha, int offset) {
  Image img;
  img.sprite = s;
  img.frame = frame;
  img.scale = scale;
  img.alpha = alpha;
  img.offset = offset;
  const IRect& f = s->frames[frame];
  const double d = s->density;
  // The target has at least the image's own resolution, so the one draw a frame samples it as finely
  // as drawing the image did, and a whole number of its pixels to a screen pixel, so the copies move
  // by whole pixels (the software renderer moves copies by whole pixels only).
  img.per_screen = std::max(1.0, std::ceil(d / scale - 1e-9));
  const double t = scale * img.per_screen;  // target pixels per drawn pixel at scale 1
  const int pad = offset * static_cast<int>(img.per_screen) + 2;
  img.w = static_cast<int>(std::ceil(f.w / d * t)) + 2 * pad;
  img.h = static_cast<int>(std::ceil(f.h / d * t)) + 2 * pad;
  img.origin_x = pad + s->origin_x * t;
  img.origin_y = pad + s->origin_y * t;
  return img;
}

void Outlines::compose(Renderer& r, Image& img) {
  if (img.target >= 0) r.target_free(img.target);
  img.target = r.target_create(img.w, img.h);
  r.target_shows(img.target, img.sprite, img.frame);
  const bool filter = r.filter();
  const Blend blend = r.blend();
  r.set_filter(true);
  r.set_blend(Blend::normal);
  r.target_set(img.target);
  r.target_clear(colours::black, 0);
  const double t = img.scale * img.per_screen, step = img.offset * img.per_screen;
  for (auto [dx, dy] : kSides)
    r.sprite(img.sprite, img.frame, img.origin_x + dx * step, img.origin_y + dy * step, t, t, 0,
             colours::black, img.alpha);
  r.sprite(img.sprite, img.frame, img.origin_x, img.origin_y, t, t, 0, colours::white, 1);
  r.target_reset();
  r.set_filter(filter);
  r.set_blend(blend);
}

bool Outlines::make_room(Renderer& r, double pixels) {
  auto total = [&] {
    double n = 0;
    for (const Image& img : entries_) n += double(img.w) * img.h;
    return n;
  };
  while (entries_.size() >= kMaxImages || total() + pixels > kMaxPixels) {
    auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                   [](const Image& a, const Image& b) { return a.used < b.used; });
    if (oldest == entries_.end() || oldest->used >= r.frames_drawn()) return false;
    r.target_free(oldest->target);
    entries_.erase(oldest);
  }
  return true;
}

void Outlines::draw(Renderer& r, const Sprite* s, int frame, double x, double y, double scale, double angle,
                    double alpha, int offset) {
  if (!s || s->frame_count() <= 0) return;
  const int n = s->frame_count();
  frame = ((frame % n) + n) % n;
  auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Image& img) {
    return img.sprite == s && img.frame == frame && img.scale == scale && img.alpha == alpha &&
           img.offset == offset;
  });
  Image* it = found == entries_.end() ? nullptr : &*found;
  if (!it && std::isfinite(scale) && scale > 0) {
    // Making room may free images (and move the others) even when it then finds too little.
    Image img = layout(s, frame, scale, alpha, offset);
    if (make_room(r, double(img.w) * img.h)) {
      entries_.push_back(img);
      it = &entries_.back();
    }
  }
  if (!it) {
    for (auto [dx, dy] : kSides)
      r.sprite(s, frame, x + dx * offset, y + dy * offset, scale, scale, angle, colours::black, alpha);
    r.sprite(s, frame, x, y, scale, scale, angle, colours::white, 1);
    return;
  }
  // A target the platform lost (or a new image) is composed again.
  if (!r.target_exists(it->target)) compose(r, *it);
  it->used = r.frames_drawn();
  const double back = 1 / it->per_screen;
  r.draw_target_part(it->target, IRect{0, 0, it->w, it->h}, x, y, it->origin_x, it->origin_y, back, back,
                     angle);
}

}  // namespace qm
