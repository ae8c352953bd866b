// The backdrop the menu, the settings screen and the shop share: a dark navy clear colour and, over
// it, one faint pattern picked at random each time the screen is built.
#pragma once

#include "core/object.h"

namespace qm {

class objBackdrop : public Object {
 public:
  const char* kind() const override { return "objBackdrop"; }
  void on_create() override;
  void draw() override;

  const Sprite* sprite = nullptr;
};

// The backdrop's clear colour: navy mixed with dark grey by 0.75.
Colour backdrop_colour();
// Sets the clear colour and creates the pattern; returns it.
objBackdrop* set_up_backdrop(Game& game);
// The pattern image of a pick 0..6 (one pattern fills two picks, so it comes up twice as often).
const char* backdrop_image_name(int pick);

}  // namespace qm
