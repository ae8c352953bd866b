// Images drawn over a soft dark outline: four black copies of the image, a screen pixel or so to its
// left, right, top and bottom, then the image. The five draws are composed once into a small render
// target for each image frame and size, so that each drawing after that is one draw, which turns with
// the image.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/renderer.h"

namespace qm {

class Outlines {
 public:
  // Frame `frame` of `s` with its origin at (x, y), scaled by `scale` and turned `angle` degrees, over
  // its copies in black at `alpha`, `offset` screen pixels to each side.
  void draw(Renderer& r, const Sprite* s, int frame, double x, double y, double scale, double angle,
            double alpha, int offset = 1);
  // The images composed and kept.
  size_t size() const { return entries_.size(); }

  // At most this many images are kept, of at most this many pixels in all; an image that does not fit
  // beside those drawn in the same frame is drawn copy by copy, as it looks the same.
  static constexpr size_t kMaxImages = 32;
  static constexpr double kMaxPixels = 4 << 20;

 private:
  struct Image {
    const Sprite* sprite = nullptr;
    int frame = 0;
    double scale = 0, alpha = 0;
    int offset = 0;
    int target = -1;
    int w = 0, h = 0;
    double origin_x = 0, origin_y = 0;  // where the sprite's origin lies in the target
    double per_screen = 1;              // target pixels per screen pixel
    long used = 0;                      // the renderer's frame count when last drawn
  };
  // The image's place and size in its target, for a sprite drawn at `scale`.
  static Image layout(const Sprite* s, int frame, double scale, double alpha, int offset);
  // Draws the five copies into the image's (new) target.
  static void compose(Renderer& r, Image& img);
  // Room for `pixels` more, freeing images not drawn this frame, the longest unused first.
  bool make_room(Renderer& r, double pixels);

  std::vector<Image> entries_;
};

}  // namespace qm
