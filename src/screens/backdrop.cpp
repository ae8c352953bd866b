#include "screens/backdrop.h"

#include <cmath>

#include "core/assets.h"
#include "core/depths.h"
#include "platform/renderer.h"

namespace qm {

Colour backdrop_colour() { return mix(Colour::rgb(0, 0, 128), Colour::rgb(64, 64, 64), 0.75); }

const char* backdrop_image_name(int pick) {
  // The first pattern is the house look: it stands twice among the seven picks.
  static const char* const names[7] = {"menu_backdrop_1", "menu_backdrop_1", "menu_backdrop_2",
                                       "menu_backdrop_3", "menu_backdrop_4", "menu_backdrop_5",
                                       "menu_backdrop_6"};
  return names[pick < 0 || pick > 6 ? 0 : pick];
}

objBackdrop* set_up_backdrop(Game& game) {
  game.set_clear_colour(backdrop_colour());
  return game.create<objBackdrop>(0, 0);
}

void objBackdrop::on_create() {
  depth = depth::backdrop;  // behind everything of its screen
  const char* name = backdrop_image_name(game().looks_random().irandom(6));
  sprite = game().image(name, lazy_layout(name));
}

void objBackdrop::draw() {
  // The pattern repeats over whatever the camera shows, fixed to the scene, so that it scrolls with the
  // pages of the menu and the shop.
  if (!sprite || sprite->texture < 0) return;
  // Twice its size in layout units, so the pattern looks the same on every screen width.
  const double k = 2 * scale();
  const double tw = sprite->width * k, th = sprite->height * k;
  if (tw < 1 || th < 1) return;
  Game& gm = game();
  const double x0 = std::floor(gm.camera_x / tw) * tw, y0 = std::floor(gm.camera_y / th) * th;
  for (double yy = y0; yy < gm.camera_y + H(); yy += th)
    for (double xx = x0; xx < gm.camera_x + W(); xx += tw)
      gfx().sprite(sprite, 0, xx, yy, k, k, 0, colours::white, 0.15);
}

}  // namespace qm
