// The game's logical screen on a physical one. The game is laid out from its width, for portrait
// phones: a screen wider than 9 : 16 gets a logical screen of 9 : 16 of its height, centred, and the
// bars at its sides show the scene's clear colour. Taller screens keep their full size.
#pragma once

#include <algorithm>

namespace qm {

struct LogicalScreen {
  int width = 1, height = 1;  // what the game sees
  int offset_x = 0;           // where its left edge stands on the physical screen
};

inline LogicalScreen logical_screen(int screen_w, int screen_h) {
  LogicalScreen s;
  s.height = std::max(1, screen_h);
  const int w = std::max(1, screen_w);
  s.width = std::clamp(static_cast<int>(static_cast<long long>(s.height) * 9 / 16), 1, w);
  s.offset_x = (w - s.width) / 2;
  return s;
}

}  // namespace qm
