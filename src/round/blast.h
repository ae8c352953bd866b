// What the two special tiles that clear space set off: a bomb's explosion and a lightning gem's strike.
//
// Both do all their work on the board in their creation hook, in the frame they are created: a bomb or
// gem destroyed there sets off its own explosion or strike at once, so a chain reaction is worked out
// depth first. Each tile destroyed this way scores 3 points (only while the round is played).
#pragma once

#include <vector>

#include "core/object.h"

namespace qm {

// Destroys the unselected tiles whose centres are closer than 60 x scale and pushes every tile closer
// than 150 x scale away from it; then ends after 5 frames.
class objExplosion : public Object {
 public:
  static constexpr int life_timer = 0;

  const char* kind() const override { return "objExplosion"; }
  void on_create() override;
  void on_timer(int i) override;
};

// Destroys every tile, selected or not, whose centre lies less than its radius + 4 pixels to the side of
// the struck column, and draws a fading beam and a flickering bolt down the board.
class objLightning : public Object {
 public:
  const char* kind() const override { return "objLightning"; }
  void on_create() override;
  void draw() override;

  Colour colour = colours::white;
  double alpha = 1;
  double width = 0;
  // The bolt's base points down the column and their jittered copies; `size` is the last index.
  std::vector<double> xx, yy, xt, yt;
  int size = 0;
  // The board's column, top to bottom.
  double board_top = 0, board_bottom = 0;
};

}  // namespace qm
