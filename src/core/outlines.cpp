#include "core/outlines.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace qm {

namespace {
constexpr std::pair<int, int> kSides[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr int kGutter = 1;  // clear pixels between two boxes, beside the clear rim each box has
}  // namespace

Outlines::Image Outlines::layout(const Sprite* s, int frame, double scale, double alpha, int offset) {
  Image img;
  img.sprite = s;
  img.frame = frame;
  img.scale = scale;
  img.alpha = alpha;
  img.offset = offset;
  const IRect& f = s->frames[frame];
  const double d = s->density;
  // Two clear pixels around the copies, so that filtering at the box's edge reads only clear pixels.
  const int pad = offset + 2;
  img.w = static_cast<int>(std::ceil(f.w / d * scale)) + 2 * pad;
  img.h = static_cast<int>(std::ceil(f.h / d * scale)) + 2 * pad;
  // The origin on a pixel's corner: a tile drawn upright at a whole pixel is then its box copied pixel
  // for pixel, as it would be drawn by itself there.
  img.origin_x = pad + std::ceil(s->origin_x * scale);
  img.origin_y = pad + std::ceil(s->origin_y * scale);
  img.w = std::max(img.w, static_cast<int>(img.origin_x + std::ceil((f.w / d - s->origin_x) * scale)) + pad);
  img.h = std::max(img.h, static_cast<int>(img.origin_y + std::ceil((f.h / d - s->origin_y) * scale)) + pad);
  return img;
}

const Outlines::Image* Outlines::lookup(const Sprite* s, int frame, double scale, double alpha,
                                        int offset) const {
  for (const Image& img : entries_)
    if (img.sprite == s && img.frame == frame && img.scale == scale && img.alpha == alpha &&
        img.offset == offset)
      return &img;
  return nullptr;
}

TargetPartCopy Outlines::copy_of(const Image& img) {
  TargetPartCopy c;
  c.part = img.at;
  c.origin_x = img.origin_x;
  c.origin_y = img.origin_y;
  c.shows = img.sprite;
  c.frame = img.frame;
  return c;
}

bool Outlines::pack(std::vector<Image>& images, int side) {
  std::vector<size_t> order(images.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return images[a].h > images[b].h; });
  int x = 0, y = 0, row = 0;
  for (size_t i : order) {
    Image& img = images[i];
    if (img.w > side) return false;
    if (x + img.w > side) {
      y += row + kGutter;
      x = row = 0;
    }
    if (y + img.h > side) return false;
    img.at = IRect{x, y, img.w, img.h};
    x += img.w + kGutter;
    row = std::max(row, img.h);
  }
  return true;
}

void Outlines::compose(Renderer& r, const Image& img) const {
  const bool filter = r.filter();
  const Blend blend = r.blend();
  r.set_filter(true);
  r.set_blend(Blend::normal);
  r.target_set(atlas_);
  const double ox = img.at.x + img.origin_x, oy = img.at.y + img.origin_y;
  for (auto [dx, dy] : kSides)
    r.sprite(img.sprite, img.frame, ox + dx * img.offset, oy + dy * img.offset, img.scale, img.scale, 0,
             colours::black, img.alpha);
  r.sprite(img.sprite, img.frame, ox, oy, img.scale, img.scale, 0, colours::white, 1);
  r.target_reset();
  r.set_filter(filter);
  r.set_blend(blend);
}

bool Outlines::rebuild(Renderer& r, const Image* extra) {
  const long now = r.frames_drawn();
  // The images drawn in this frame must stay; the others stay as room allows, the latest drawn first.
  std::vector<Image> kept, others;
  for (const Image& img : entries_) (img.used >= now ? kept : others).push_back(img);
  std::stable_sort(others.begin(), others.end(),
                   [](const Image& a, const Image& b) { return a.used > b.used; });
  if (extra) kept.push_back(*extra);
  if (kept.size() > kMaxImages) return false;
  int side = 256;
  while (side <= kMaxSide && !pack(kept, side)) side *= 2;
  if (side > kMaxSide) return false;
  for (const Image& img : others) {
    if (kept.size() >= kMaxImages) break;
    kept.push_back(img);
    if (!pack(kept, side)) {
      kept.pop_back();
      pack(kept, side);
    }
  }
  if (atlas_ >= 0) r.target_free(atlas_);
  atlas_ = r.target_create(side, side);
  side_ = side;
  entries_ = std::move(kept);
  for (const Image& img : entries_) compose(r, img);
  return true;
}

std::optional<TargetPartCopy> Outlines::find(const Sprite* s, int frame, double scale, double alpha,
                                             int offset) const {
  if (!s || s->frame_count() <= 0) return std::nullopt;
  const int n = s->frame_count();
  frame = ((frame % n) + n) % n;
  const Image* img = lookup(s, frame, scale, alpha, offset);
  if (!img) return std::nullopt;
  return copy_of(*img);
}

std::optional<TargetPartCopy> Outlines::place(Renderer& r, const Sprite* s, int frame, double scale,
                                              double alpha, int offset) {
  if (!s || s->frame_count() <= 0 || !std::isfinite(scale) || scale <= 0) return std::nullopt;
  const int n = s->frame_count();
  frame = ((frame % n) + n) % n;
  // An atlas the platform lost is composed again, every image in its place.
  if (atlas_ >= 0 && !r.target_exists(atlas_)) {
    r.target_free(atlas_);
    atlas_ = r.target_create(side_, side_);
    for (const Image& img : entries_) compose(r, img);
  }
  const long now = r.frames_drawn();
  for (Image& img : entries_)
    if (img.sprite == s && img.frame == frame && img.scale == scale && img.alpha == alpha &&
        img.offset == offset) {
      img.used = now;
      return copy_of(img);
    }
  Image img = layout(s, frame, scale, alpha, offset);
  img.used = now;
  if (img.w > kMaxSide || img.h > kMaxSide) return std::nullopt;
  // Into the free room of the atlas as it is, when the images kept and the new one pack there in
  // their places: the new one goes where it packs, the others move only when the atlas is made anew.
  bool placed = false;
  if (atlas_ >= 0 && entries_.size() < kMaxImages) {
    std::vector<Image> trial = entries_;
    trial.push_back(img);
    if (pack(trial, side_)) {
      bool same = true;
      for (size_t i = 0; i < entries_.size() && same; ++i)
        same = trial[i].at.x == entries_[i].at.x && trial[i].at.y == entries_[i].at.y;
      if (same) {
        entries_.push_back(trial.back());
        compose(r, entries_.back());
        placed = true;
      }
    }
  }
  if (!placed && !rebuild(r, &img)) return std::nullopt;
  const Image* in = lookup(s, frame, scale, alpha, offset);
  if (!in) return std::nullopt;
  return copy_of(*in);
}

void Outlines::draw_copies(Renderer& r, const Sprite* s, int frame, double x, double y, double scale,
                           double angle, double alpha, int offset) {
  for (auto [dx, dy] : kSides)
    r.sprite(s, frame, x + dx * offset, y + dy * offset, scale, scale, angle, colours::black, alpha);
  r.sprite(s, frame, x, y, scale, scale, angle, colours::white, 1);
}

void Outlines::draw(Renderer& r, const Sprite* s, int frame, double x, double y, double scale, double angle,
                    double alpha, int offset) {
  if (!s || s->frame_count() <= 0) return;
  std::optional<TargetPartCopy> c = place(r, s, frame, scale, alpha, offset);
  if (!c) return draw_copies(r, s, frame, x, y, scale, angle, alpha, offset);
  c->x = x;
  c->y = y;
  c->angle = angle;
  r.draw_target_parts(atlas_, std::span(&*c, 1));
}

}  // namespace qm
