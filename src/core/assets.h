// The game's images and fonts: which files make each one and how their frames are laid out.
#pragma once

#include <string>
#include <vector>

#include "core/game.h"
#include "platform/renderer.h"

namespace qm {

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
  double density = 1;  // image pixels per drawn pixel: the icons come from 4x images
  bool trim = false;   // mostly clear: only the part that shows is drawn (the tiles' reflection)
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
