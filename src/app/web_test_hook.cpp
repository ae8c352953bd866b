// Linked into the browser test's page only: the page's script reads the game's state through
// Module._quillomo_test_state(). The page a player gets has no such function.
#include <nlohmann/json.hpp>
#include <string>

#include "app/web_page.h"
#include "core/game.h"
#include "core/helpers.h"
#include "platform/sdl/desktop_device.h"
#include "platform/sdl/openal_audio.h"
#include "platform/web/web_window.h"
#include "round/level.h"
#include "round/picker.h"
#include "round/tile.h"
#include "screens/gameover.h"
#include "screens/word_list.h"
#include "sim/screen_state.h"
#include "ui/popup.h"

namespace qm {
namespace {

// The scene and every control, tile and dialog button where a tap reaches it, in the game's view pixels,
// with the settings and the round's score, which a reload must keep.
std::string test_state(const WebPage& page) {
  Game& gm = *page.game;
  nlohmann::json s;
  s["frame"] = gm.frame();
  s["scene"] = scene_name(gm.scene());
  s["state"] = code(gm.state());
  s["mode"] = gm.mode() == Mode::none ? nlohmann::json(nullptr) : nlohmann::json(code(gm.mode()));
  s["view"] = {gm.W(), gm.H()};
  s["canvas"] = {page.window->canvas_width(), page.window->canvas_height()};
  s["scale"] = gm.scale();
  s["sound"] = page.audio->has_output();
  s["voices"] = page.audio->voice_count();
  s["camera"] = {gm.camera_x, gm.camera_y};
  s["controls"] = controls_state(gm);
  const Settings& st = gm.g.settings;
  s["settings"] = {{"soundVolume", st.soundVolume},  {"musicVolume", st.musicVolume}, {"timeBar", st.timeBar},
                   {"alarmSound", st.alarmSound},    {"modeMessage", st.modeMessage}, {"theme", st.theme},
                   {"reduceMotion", st.reduceMotion}};
  // Motion as the game turns it down: the setting, or the page's prefers-reduced-motion.
  s["motion_reduced"] = reduce_motion(gm);
  s["screen_colour"] = gm.renderer().screen_colour().to_hex();
  s["score"] = gm.g.score;
  // While the round is paused its objects wait suspended: the score counting up is still there.
  objLevel* lv = gm.find_any<objLevel>();
  s["pending"] = lv ? nlohmann::json(lv->add_score) : nlohmann::json(nullptr);
  nlohmann::json tiles = nlohmann::json::array();
  for (objLetter* t : gm.all<objLetter>())
    tiles.push_back({{"id", t->id()},
                     {"letter", std::string(1, static_cast<char>(t->letter ? t->letter : '?'))},
                     {"x", t->x - gm.camera_x},
                     {"y", t->y - gm.camera_y},
                     {"selected", t->selected}});
  s["tiles"] = tiles;
  objWordPicker* pk = gm.first<objWordPicker>();
  s["word"] = pk ? nlohmann::json(pk->word) : nlohmann::json(nullptr);
  // The tick that submits the word: a point inside its area, as the picker itself tests it.
  const double tick_x = gm.W() - 32 * gm.scale(), tick_y = gm.H() - 28 * gm.scale();
  s["tick"] = pk && pk->in_tick_area(tick_x, tick_y) ? nlohmann::json{{"x", tick_x}, {"y", tick_y}}
                                                     : nlohmann::json(nullptr);
  nlohmann::json popups = nlohmann::json::array();
  for (objPopUp* p : gm.all<objPopUp>()) popups.push_back(p->title);
  s["popups"] = popups;
  // The desktop-style dialog in front (the continue question): its buttons' centres, yes first.
  nlohmann::json dialog = nlohmann::json::array();
  for (const DesktopDevice::Box& b : page.device->buttons())
    dialog.push_back({{"x", (b.x1 + b.x2) / 2}, {"y", (b.y1 + b.y2) / 2}});
  s["dialog"] = dialog;
  // The lifetime records, written only when a round ends, and the results the game-over screen shows.
  const Stats& rec = gm.g.stats;
  s["stats"] = {{"normalhighscore", rec.normalhighscore},
                {"timedhighscore", rec.timedhighscore},
                {"puzzlehighscore", rec.puzzlehighscore},
                {"gamesplayed", rec.gamesplayed},
                {"longestword", rec.longestword}};
  nlohmann::json results = nlohmann::json::array();
  if (objGameover* over = gm.first<objGameover>())
    for (const objStatsItem& row : over->stats_list)
      results.push_back({{"name", row.name}, {"value", row.value}, {"new", row.is_new}});
  s["results"] = results;
  // The game-over screen's word list, and whether a meaning in it is still on its way.
  s["words"] = words_state(gm);
  bool loading = false;
  if (const objWordList* list = gm.first<objWordList>())
    for (const objWordList::Entry& e : list->entries)
      loading = loading || e.meaning.status == WordMeaning::Status::loading;
  s["words_loading"] = loading;
  return s.dump();
}

}  // namespace
}  // namespace qm

// Kept by the link's list of exported functions.
extern "C" const char* quillomo_test_state() {
  static std::string text;
  const qm::WebPage& page = qm::web_page();
  text = page.game ? qm::test_state(page) : std::string("null");
  return text.c_str();
}
