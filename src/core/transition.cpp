/*
 * Slides a black band with slanted ends across the screen, a quarter of the width per update, and
 * switches scene on the way. The changed flag makes the switch happen once and tells leaving_scene
 * when it is done.
 */
#include "core/transition.h"

#include <cmath>

#include "core/depths.h"
#include "platform/renderer.h"

namespace qm {

void objTransition::on_create() {
  depth = depth::wipe;
  xx = 0;
  inc = std::round(W() / 4);
  changed = 0;
}

void objTransition::late_update() {
  xx += inc;
  // At 320 wide, xx reaches 400 on the fifth update and switches; at 720, on the ninth, the wipe
  // is destroyed.
  if (xx > W() + 10 && changed == 0) {
    game().switch_scene(scene_name(next));
    changed = 1;
  }
  if (xx > 2 * W()) game().destroy(this);
}

void objTransition::draw() {
  Renderer& r = gfx();
  double cx = game().camera_x, cy = game().camera_y;
  r.set_colour(colours::black);
  r.rect(cx - W() + xx, cy, cx + xx, cy + H());
  r.triangle(cx - W() + xx - 50, cy, cx - W() + xx, cy, cx - W() + xx, cy + H());
  r.triangle(cx + xx, cy, cx + xx, cy + H(), cx + xx + 50, cy + H());
  r.set_colour(colours::white);
}

bool leaving_scene(const Game& game) {
  for (const objTransition* t : game.all<objTransition>())
    if (t->changed == 0) return true;
  return false;
}

}  // namespace qm
