#include "sim/screen_state.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/game.h"
#include "round/pause.h"
#include "screens/menu.h"
#include "screens/records.h"
#include "screens/settings_screen.h"
#include "screens/shop.h"
#include "screens/word_list.h"
#include "ui/widgets.h"

namespace qm {

using nlohmann::json;

namespace {

struct Box {
  double cx, cy, w, h;
};

// The pressable rectangle of an entity's hit image, in scene coordinates.
bool sprite_box(const Entity& e, Box* out) {
  const Sprite* s = e.hit_area;
  if (!s) return false;
  const double xs = e.hit_xscale, ys = e.hit_yscale;
  const double l = s->hit_left, r = s->hit_right, t = s->hit_top, b = s->hit_bottom;
  out->cx = e.x + ((l + r) / 2 - s->origin_x) * xs;
  out->cy = e.y + ((t + b) / 2 - s->origin_y) * ys;
  out->w = (r - l) * std::abs(xs);
  out->h = (b - t) * std::abs(ys);
  return true;
}

}  // namespace

json controls_state(Game& game) {
  json out = json::array();
  for (Entity* e : game.everything()) {
    if (!e->active()) continue;
    Box box{};
    std::string text;
    json extra = json::object();
    if (auto* b = dynamic_cast<objButton*>(e)) {
      if (!sprite_box(*e, &box)) continue;
      text = b->text;
      if (auto* m = dynamic_cast<objModeButton*>(e)) {
        extra["locked"] = m->locked;
        extra["save_icon"] = m->draw_save_icon;
      }
    } else if (auto* h = dynamic_cast<objHelpButton*>(e)) {
      if (!sprite_box(*e, &box)) continue;
      Entity* parent = nullptr;
      if (auto* item = dynamic_cast<objShopItemHelp*>(h)) parent = item->parent.get();
      extra["parent"] = parent ? json(parent->kind()) : json(nullptr);
    } else if (dynamic_cast<objPauseButton*>(e)) {
      if (!sprite_box(*e, &box)) continue;
    } else if (auto* sl = dynamic_cast<objSlider*>(e)) {
      // The band that grabs the knob; its centre is the middle of the track.
      box = {(sl->x1 + sl->x2) / 2, (sl->y1 + sl->y2) / 2, sl->x2 - sl->x1 + 2 * sl->w, sl->y2 - sl->y1};
      text = sl->text;
      extra["value"] = sl->value;
    } else if (auto* t = dynamic_cast<objToggle*>(e)) {
      // The switch box: the only part that takes a press.
      box = {t->x2 - t->w / 2, (t->y1 + t->y2) / 2, t->w, t->y2 - t->y1};
      text = t->text;
      extra["value"] = t->value;
    } else if (auto* l = dynamic_cast<objLongestWord*>(e)) {
      if (l->w <= 0) continue;
      box = {l->x, l->y, l->w, l->h};
      text = l->word;
    } else {
      continue;
    }
    const double sx = box.cx - game.camera_x, sy = box.cy - game.camera_y;
    json c = {{"kind", e->kind()},
              {"text", text},
              {"x", sx},
              {"y", sy},
              {"w", box.w},
              {"h", box.h},
              {"on_screen", sx >= 0 && sx < game.W() && sy >= 0 && sy < game.H()}};
    c.update(extra);
    out.push_back(std::move(c));
  }
  return out;
}

json menu_state(Game& game) {
  objMenu* m = game.first<objMenu>();
  if (!m) return nullptr;
  return {{"target_xview", m->target_xview}, {"a", m->a}};
}

json shop_state(Game& game) {
  objShop* shop = game.first<objShop>();
  if (!shop) return nullptr;
  json items = json::array();
  for (objShopItem* item : game.all<objShopItem>())
    items.push_back({{"kind", item->kind()}, {"name", item->name}, {"active", item->active}});
  return {{"page", shop->page}, {"pressed", shop->pressed}, {"items", items}};
}

json records_state(Game& game) {
  if (objAchievements* screen = game.first<objAchievements>()) {
    json out = json::array();
    for (const AchievementInfo& a : achievement_catalogue()) {
      auto got = screen->records.earned.find(a.name);
      const bool earned = got != screen->records.earned.end();
      out.push_back({{"name", a.name},
                     {"title", a.title},
                     {"how", a.how},
                     {"earned", earned},
                     {"when", earned ? json(got->second) : json(nullptr)}});
    }
    return out;
  }
  if (objLeaderboards* screen = game.first<objLeaderboards>()) {
    static const char* const modes[3] = {"normal", "timed", "puzzle"};
    json out = json::object();
    for (int m = 0; m < 3; ++m) {
      json rows = json::array();
      for (const RoundRecord& r : screen->records.boards[m])
        rows.push_back({{"score", r.score}, {"date", r.date}, {"longest", r.longest}});
      out[modes[m]] = rows;
    }
    return out;
  }
  return nullptr;
}

json words_state(Game& game) {
  const objWordList* list = game.first<objWordList>();
  if (!list) return nullptr;
  json out = json::array();
  for (const objWordList::Entry& e : list->entries)
    out.push_back({{"word", e.word},
                   {"score", e.score >= 0 ? json(e.score) : json(nullptr)},
                   {"pos", e.meaning.meaning.pos},
                   {"text", e.meaning.meaning.text}});
  return out;
}

}  // namespace qm
