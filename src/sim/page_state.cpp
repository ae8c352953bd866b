#include "sim/page_state.h"

#include <nlohmann/json.hpp>

#include "core/game.h"
#include "core/helpers.h"
#include "platform/renderer.h"
#include "round/level.h"
#include "round/picker.h"
#include "round/tile.h"
#include "screens/gameover.h"
#include "screens/word_list.h"
#include "sim/fields_json.h"
#include "sim/screen_state.h"
#include "ui/popup.h"

namespace qm {

using nlohmann::json;

json page_state(Game& gm) {
  json s;
  s["frame"] = gm.frame();
  s["scene"] = scene_name(gm.scene());
  s["state"] = code(gm.state());
  s["mode"] = gm.mode() == Mode::none ? json(nullptr) : json(code(gm.mode()));
  s["view"] = {gm.W(), gm.H()};
  s["scale"] = gm.scale();
  s["camera"] = {gm.camera_x, gm.camera_y};
  s["controls"] = controls_state(gm);
  s["settings"] = pick(fields_of(gm.g.settings), {"soundVolume", "musicVolume", "timeBar", "alarmSound",
                                                  "modeMessage", "theme", "reduceMotion"});
  // Motion as the game turns it down: the setting, or the page's prefers-reduced-motion.
  s["motion_reduced"] = reduce_motion(gm);
  s["screen_colour"] = gm.renderer().screen_colour().to_hex();
  s["score"] = gm.g.score;
  // While the round is paused its objects wait suspended: the score counting up is still there.
  objLevel* lv = gm.find_any<objLevel>();
  s["pending"] = lv ? fields_of(*lv)["add_score"] : json(nullptr);
  // Each tile where a tap reaches it, in the view.
  json tiles = json::array();
  for (objLetter* t : gm.all<objLetter>()) {
    json f = pick(fields_of(*t), {"id", "letter", "x", "y", "selected"});
    f["x"] = f["x"].get<double>() - gm.camera_x;
    f["y"] = f["y"].get<double>() - gm.camera_y;
    tiles.push_back(std::move(f));
  }
  s["tiles"] = tiles;
  objWordPicker* pk = gm.first<objWordPicker>();
  s["word"] = pk ? fields_of(*pk)["word"] : json(nullptr);
  // The tick that submits the word: a point inside its area, as the picker itself tests it.
  const double tick_x = gm.W() - 32 * gm.scale(), tick_y = gm.H() - 28 * gm.scale();
  s["tick"] = pk && pk->in_tick_area(tick_x, tick_y) ? json{{"x", tick_x}, {"y", tick_y}} : json(nullptr);
  json popups = json::array();
  for (objPopUp* p : gm.all<objPopUp>()) popups.push_back(fields_of(*p)["title"]);
  s["popups"] = popups;
  // The lifetime records, written only when a round ends, and the results the game-over screen shows.
  s["stats"] = pick(fields_of(gm.g.stats),
                    {"normalhighscore", "timedhighscore", "puzzlehighscore", "gamesplayed", "longestword"});
  json results = json::array();
  if (objGameover* over = gm.first<objGameover>()) {
    const json shown = fields_of(*over);
    for (const json& row : shown["rows"]) results.push_back(pick(row, {"name", "value", "new"}));
  }
  s["results"] = results;
  // The game-over screen's word list, and whether a meaning in it is still on its way.
  s["words"] = words_state(gm);
  const objWordList* list = gm.first<objWordList>();
  s["words_loading"] = list && fields_of(*list)["meanings_loading"].get<bool>();
  return s;
}

}  // namespace qm
