// What the loading screen loads, one step a frame.
#pragma once

#include <string>
#include <vector>

#include "frame/game.h"

namespace qm {

constexpr int kLoadingSteps = 17;  // steps 0 to 16

// Runs loading step `step` (0..16); other numbers do nothing.
void run_loading_step(Game& game, int step);

// One image the loading steps compose: the global it goes to, its files and frame layout.
struct ImageEntry {
  int step;
  const char* global;
  const char* colour;  // file under assets/images
  const char* mask;
  int frames;
  bool tile;  // one of the four tile images: fixed hit area over pixels 24..231
  HitShape tile_shape;
  const Sprite* Sprites::*slot;
};
const std::vector<ImageEntry>& loading_images();

// The images composed on first use rather than while loading (board frames, backdrops, effects).
struct LazyImage {
  const char* name;  // also the file name under assets/images, without ".png"
  SpriteLayout layout;
};
const std::vector<LazyImage>& lazy_images();
const SpriteLayout& lazy_layout(const std::string& name);

// The font files.
std::string font_file(Game& game, const char* name);

}  // namespace qm
