// Images drawn over a soft dark outline: four black copies of the image, a screen pixel or so to its
// left, right, top and bottom, then the image. The five draws are composed once, at the size the image
// is drawn, into one atlas (a render target shared by every image and size), so that drawing one after
// that is one quad of the atlas, which turns with the image, and drawing many is one draw.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/renderer.h"

namespace qm {

class Outlines {
 public:
  // Frame `frame` of `s` with its origin at (x, y), scaled by `scale` and turned `angle` degrees, over
  // its copies in black at `alpha`, `offset` screen pixels to each side.
  void draw(Renderer& r, const Sprite* s, int frame, double x, double y, double scale, double angle,
            double alpha, int offset = 1);

  // The copy that draws the image from the atlas (its place there, and the point that lands on the
  // sprite's origin; scale and turn left to the caller), the image composed first if it is new; nullopt
  // when it does not fit beside the images drawn in this frame. Images placed earlier in a frame keep
  // their places for the rest of it: place every image of a frame, then take their places with find().
  std::optional<TargetPartCopy> place(Renderer& r, const Sprite* s, int frame, double scale, double alpha,
                                      int offset = 1);
  // The copy of an image already placed, as place() gave it; nullopt when it is not in the atlas.
  std::optional<TargetPartCopy> find(const Sprite* s, int frame, double scale, double alpha,
                                     int offset = 1) const;
  // The image drawn as its five copies, for one that does not fit.
  static void draw_copies(Renderer& r, const Sprite* s, int frame, double x, double y, double scale,
                          double angle, double alpha, int offset = 1);
  // The atlas's render target (-1 before the first image).
  int atlas() const { return atlas_; }
  // The images composed and kept.
  size_t size() const { return entries_.size(); }

  // At most this many images are kept, in an atlas of at most this many pixels a side; an image that
  // does not fit beside those drawn in the same frame is drawn copy by copy, as it looks the same.
  static constexpr size_t kMaxImages = 32;
  static constexpr int kMaxSide = 2048;

 private:
  struct Image {
    const Sprite* sprite = nullptr;
    int frame = 0;
    double scale = 0, alpha = 0;
    int offset = 0;
    int w = 0, h = 0;
    double origin_x = 0, origin_y = 0;  // where the sprite's origin lies in its box
    IRect at;                           // its box in the atlas
    long used = 0;                      // the renderer's frame count when last placed
  };
  // The image's size and origin in its box, for a sprite drawn at `scale`.
  static Image layout(const Sprite* s, int frame, double scale, double alpha, int offset);
  const Image* lookup(const Sprite* s, int frame, double scale, double alpha, int offset) const;
  static TargetPartCopy copy_of(const Image& img);
  // Rows of boxes, tallest first, `side` pixels wide: whether `images` fit in `side` x `side`, and
  // their places when they do.
  static bool pack(std::vector<Image>& images, int side);
  // Draws the five copies into the image's box of the atlas.
  void compose(Renderer& r, const Image& img) const;
  // A new atlas for the images kept (those drawn in this frame first), with `extra` among them if it
  // fits; false, and the atlas as it was, when it does not.
  bool rebuild(Renderer& r, const Image* extra);

  std::vector<Image> entries_;
  int atlas_ = -1, side_ = 0;
};

}  // namespace qm
