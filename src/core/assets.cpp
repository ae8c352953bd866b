/*
 * Describes in two tables which image files get composed and how each is cut into frames, and
 * builds the paths of font files. One table numbers its images by loading step and ties each to a
 * member of Sprites; the other pairs a file name with a layout, which lazy_layout searches by
 * name. Each table is built on the first call and then handed out by reference, so callers may
 * keep pointers into it.
 */
#include "core/assets.h"

#include "platform/renderer.h"

namespace qm {

const std::vector<ImageEntry>& loading_images() {
  using S = Sprites;
  // Rows fill ImageEntry by position, so the order of its fields matters, and trim can be set only
  // after writing density: hence the plain 1 before true for the reflection. Rows may share a
  // step, as the four buttons of step 11 do, and also a mask file.
  static const std::vector<ImageEntry> table = {
      {0, "circle_sprite", "tile", "tile_mask", 1, true, HitShape::ellipse, &S::circle_sprite},
      {1, "bomb_sprite", "bomb", "bomb_mask", 1, true, HitShape::ellipse, &S::bomb_sprite},
      {2, "square_gem_sprite", "square_gem", "square_gem_mask", 1, true, HitShape::rectangle,
       &S::square_gem_sprite},
      {3, "hex_gem_sprite", "hex_gem", "hex_gem_mask", 1, true, HitShape::ellipse, &S::hex_gem_sprite},
      {4, "reflection_sprite", "reflection", "reflection_mask", 1, false, {}, &S::reflection_sprite, 1, true},
      {5, "title_sprite", "title", "title_mask", 1, false, {}, &S::title_sprite},
      {6, "levelup_sprite", "levelup", "levelup_mask", 1, false, {}, &S::levelup_sprite},
      {7, "clear_sprite", "clear", "clear_mask", 1, false, {}, &S::clear_sprite},
      {8, "alarm_light_sprite", "alarm_light", "alarm_light_mask", 1, false, {}, &S::alarm_light_sprite},
      {9, "gameover_sprite", "gameover", "gameover_mask", 1, false, {}, &S::gameover_sprite},
      {10, "loading_sprite", "loading", "loading_mask", 1, false, {}, &S::loading_sprite},
      {11, "blue_button_sprite", "button_blue", "button_mask", 1, false, {}, &S::blue_button_sprite},
      {11, "red_button_sprite", "button_red", "button_mask", 1, false, {}, &S::red_button_sprite},
      {11, "purple_button_sprite", "button_purple", "button_mask", 1, false, {}, &S::purple_button_sprite},
      {11, "grey_button_sprite", "button_grey", "button_mask", 1, false, {}, &S::grey_button_sprite},
      {12, "tick_button_sprite", "tick", "tickcross_mask", 2, false, {}, &S::tick_button_sprite, 4},
      {12, "cross_button_sprite", "cross", "tickcross_mask", 2, false, {}, &S::cross_button_sprite, 4},
      {12, "pause_button_sprite", "pause", "pause_mask", 2, false, {}, &S::pause_button_sprite, 4},
      {12, "shop_button_sprite", "shop", "icon_mask", 1, false, {}, &S::shop_button_sprite},
      {12, "cog_button_sprite", "cog", "icon_mask", 1, false, {}, &S::cog_button_sprite},
      {12, "leaders_button_sprite", "leaders", "icon_mask", 1, false, {}, &S::leaders_button_sprite},
      {12, "help_button_sprite", "help", "help_mask", 1, false, {}, &S::help_button_sprite},
      {13, "space_item_sprite", "item_space", "item_space_mask", 1, false, {}, &S::space_item_sprite},
      {13, "noads_item_sprite", "item_noads", "item_noads_mask", 1, false, {}, &S::noads_item_sprite},
      {13, "default_item_sprite", "item_default", "item_default_mask", 1, false, {}, &S::default_item_sprite},
  };
  return table;
}

namespace {
// Sets only the frame count and leaves the origin at the layout's default, the centre.
SpriteLayout centred(int frames = 1) {
  SpriteLayout l;
  l.frames = frames;
  return l;
}
SpriteLayout top_left() {
  SpriteLayout l;
  l.origin_centre = false;
  return l;
}
// A board frame strip: 16 cells of 96 pixels, then a 10 x 10 fill.
SpriteLayout frame_strip() {
  SpriteLayout l;
  l.frames = 16;
  l.equal_frame_width = 96;
  // The fill starts where the cells end: 16 * 96 = 1536. A change to the cell count or width must
  // move this rectangle too.
  l.extra_frames = {IRect{1536, 0, 10, 10}};
  l.origin_centre = false;
  return l;
}
}  // namespace

// A name here must match its file under assets/images exactly, since it serves as both the file
// name and the search key.
const std::vector<LazyImage>& lazy_images() {
  static const std::vector<LazyImage> table = {
      {"border_default", frame_strip()},
      {"border_space", frame_strip()},
      {"border_third", frame_strip()},
      {"backdrop_default", top_left()},
      {"backdrop_space", top_left()},
      {"menu_backdrop_1", top_left()},
      {"menu_backdrop_2", top_left()},
      {"menu_backdrop_3", top_left()},
      {"menu_backdrop_4", top_left()},
      {"menu_backdrop_5", top_left()},
      {"menu_backdrop_6", top_left()},
      {"particle_line", centred()},
      {"particle_smoke", centred()},
      {"particle_flare", centred()},
      {"particle_puff", centred()},
      {"particle_ring", centred()},
      {"portal_in", centred()},
      {"portal_out", centred()},
      {"bird", centred(4)},
      {"heart", centred()},
      {"grin", centred()},
      {"star", centred()},
      {"padlock", centred()},
      {"save_icon", centred()},
      {"switch_on", centred()},
      {"switch_off", centred()},
      {"switch_knob", centred()},
      {"tab_themes", centred()},
      {"tab_extras", centred()},
      {"tab_modes", centred()},
      {"tab_coins", centred()},
  };
  return table;
}

// Compares the text of the names one by one, case included. "bird" yields four frames, while a
// name absent from the table silently gets the default layout of one centred frame, so a new strip
// or corner-anchored picture needs its own row.
const SpriteLayout& lazy_layout(const std::string& name) {
  static const SpriteLayout fallback;
  for (const auto& l : lazy_images())
    if (name == l.name) return l.layout;
  return fallback;
}

// The name must carry its extension: with assets in "/assets", "Arial.ttf" becomes
// "/assets/fonts/Arial.ttf". Whether the file exists is not checked here.
std::string font_file(Game& game, const char* name) { return game.asset(std::string("fonts/") + name); }

}  // namespace qm
