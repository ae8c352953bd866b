/*
 * Gathers what the open screens show, for readers that want JSON. Each function looks its objects
 * up in the game on every call, reads their fields through fields_of() and keeps nothing between
 * calls. A screen that isn't open gives null, while the list of controls is merely empty when
 * nothing can be pressed.
 */
#include "sim/screen_state.h"

#include <nlohmann/json.hpp>

#include "core/fields.h"
#include "core/game.h"
#include "screens/menu.h"
#include "screens/records.h"
#include "screens/shop.h"
#include "screens/word_list.h"
#include "sim/fields_json.h"

namespace qm {

using nlohmann::json;

json controls_state(Game& game) {
  json out = json::array();
  for (Entity* e : game.everything()) {
    auto* o = dynamic_cast<Object*>(e);
    PressBox box;
    // box is filled in by press_box(), so it is read only after that call has returned true.
    if (!e->active() || !o || !o->press_box(&box)) continue;
    // Boxes are in room coordinates; taking the camera off gives the view. A centre exactly at W
    // or H counts as off screen.
    const double sx = box.cx - game.camera_x, sy = box.cy - game.camera_y;
    json c = {{"kind", e->kind()},
              {"text", ""},
              {"x", sx},
              {"y", sy},
              {"w", box.w},
              {"h", box.h},
              {"on_screen", sx >= 0 && sx < game.W() && sy >= 0 && sy < game.H()}};
    // An object that describes a text of its own replaces the empty one, so readers find the key
    // either way.
    c.update(fields_of(*o));
    out.push_back(std::move(c));
  }
  return out;
}

json menu_state(Game& game) {
  objMenu* m = game.first<objMenu>();
  return m ? fields_of(*m) : json(nullptr);
}

json shop_state(Game& game) {
  objShop* shop = game.first<objShop>();
  // Returned as JSON null, not as an empty object.
  if (!shop) return nullptr;
  json items = json::array();
  for (objShopItem* item : game.all<objShopItem>()) {
    json f = fields_of(*item);
    f["kind"] = item->kind();
    items.push_back(std::move(f));
  }
  json s = fields_of(*shop);
  s["items"] = std::move(items);
  return s;
}

json records_state(Game& game) {
  if (objAchievements* screen = game.first<objAchievements>()) return fields_of(*screen)["records"];
  if (objLeaderboards* screen = game.first<objLeaderboards>()) return fields_of(*screen)["records"];
  return nullptr;
}

json words_state(Game& game) {
  const objWordList* list = game.first<objWordList>();
  return list ? fields_of(*list)["words"] : json(nullptr);
}

}  // namespace qm
