// Renders the moments of a round that show whether it reads at every screen size: a board just after
// a long word, a bomb and a lightning gem going off, the level-up, board-cleared and game-over stamps,
// the alarm, and a 19-letter word in the picker. Each is played through the real game in the
// simulator, drawn by the software renderer and saved as a PNG.
//
// usage: quillomo_shots OUT_DIR [--only PREFIX] [WxH ...]
//   (default sizes: 360x640 1080x1920 1440x2560 1200x1600; --only: the moments whose names start so)
// tools/shots/round_sheet.sh builds it, runs it and lays the PNGs out as docs/round_sheet.png.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/game.h"
#include "effects/particles.h"
#include "round/level.h"
#include "round/mode.h"
#include "round/picker.h"
#include "round/tile.h"
#include "sim/simulator.h"

namespace {

using namespace qm;

// The first entity of a kind, active or suspended.
template <class T>
T* any(Game& g) {
  if (T* t = g.first<T>()) return t;
  auto s = g.all_suspended<T>();
  return s.empty() ? nullptr : s.front();
}

// A round of Normal mode with no hint pop-up and no supply of its own, its board filled with rows of
// known letters, settled.
void quiet_round(Simulator& sim, const std::string& letters, int rows) {
  Game& g = sim.game();
  sim.handle("until menu 400");
  g.g.settings.modeMessage = 0;
  sim.handle("start normal");
  sim.handle("until play 400");
  objMode* m = any<objMode>(g);
  objLevel* lv = any<objLevel>(g);
  for (int t : {objMode::row_timer, objMode::start_rows_timer, objMode::refill_timer, objMode::clock_timer})
    m->set_timer(t, 0);
  m->starting_rows = 0;
  g.set_state(State::over);
  for (objLetter* t : g.all<objLetter>()) g.destroy(t);
  sim.run_frames(1);
  g.set_state(State::playing);
  size_t k = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < kBoardColumns; c += 1) {
      TileKind kind = TileKind::letter;
      objLetter* t = create_tile(g, kind, lv->cell_x(c), lv->cell_y(kBoardRows - 1 - r));
      t->letter = letters[k++ % letters.size()];
    }
  sim.run_frames(75);
}

objLetter* nearest_centre(Game& g) {
  objLevel* lv = any<objLevel>(g);
  objLetter* best = nullptr;
  double bd = 1e18;
  for (objLetter* t : g.all<objLetter>()) {
    double dx = t->x - (lv->board_x + lv->board_width / 2),
           dy = t->y - (lv->board_y + lv->board_height * 0.7);
    if (dx * dx + dy * dy < bd) bd = dx * dx + dy * dy, best = t;
  }
  return best;
}

// Swaps the tile nearest the board's lower middle for a special one, lets it settle and sets it off.
void set_off(Simulator& sim, TileKind kind, int frames_after) {
  Game& g = sim.game();
  objLetter* old = nearest_centre(g);
  double x = old->x, y = old->y;
  g.set_state(State::over);
  g.destroy(old);
  g.set_state(State::playing);
  objLetter* t = create_tile(g, kind, x, y);
  t->letter = 'Q';
  sim.run_frames(20);
  g.destroy(t);
  sim.run_frames(frames_after);
}

// Three explosions in a row across the board's upper half, then `frames_after` frames.
void three_explosions(Simulator& sim, int frames_after) {
  quiet_round(sim, "ETAOINSRHLDCUMFPGWYB", 4);
  Game& g = sim.game();
  objLevel* lv = any<objLevel>(g);
  for (int i = 0; i < 3; ++i)
    explode(g, lv->board_x + (60 + 80 * i) * g.scale(), lv->board_y + lv->board_height * 0.55);
  sim.run_frames(frames_after);
}

struct Moment {
  const char* name;
  std::function<void(Simulator&)> play;
};

const std::vector<Moment>& moments() {
  static const std::vector<Moment> list = {
      {"long_word",
       [](Simulator& sim) {
         quiet_round(sim, "ETAOINSRHLDCUMFPGWYB", 4);
         std::string best = sim.handle("best");
         auto at = best.find("\"word\":\"");
         std::string word =
             at == std::string::npos ? "" : best.substr(at + 8, best.find('"', at + 8) - at - 8);
         sim.handle("spell " + word);
         sim.handle("submit");
         sim.run_frames(2);
       }},
      {"bomb",
       [](Simulator& sim) {
         quiet_round(sim, "ETAOINSRHLDCUMFPGWYB", 4);
         set_off(sim, TileKind::bomb, 3);
       }},
      // The same bomb with "Reduce Motion" on: no shake, the flash faint (not on the sheet; for comparing).
      {"bomb_reduce_motion",
       [](Simulator& sim) {
         quiet_round(sim, "ETAOINSRHLDCUMFPGWYB", 4);
         sim.game().g.settings.reduceMotion = 1;
         set_off(sim, TileKind::bomb, 3);
       }},
      // Three explosions side by side over a full board, a few frames in: the busiest the particles get
      // (not on the sheet; for comparing how they are drawn).
      {"explosions_4", [](Simulator& sim) { three_explosions(sim, 4); }},
      {"explosions_12", [](Simulator& sim) { three_explosions(sim, 12); }},
      {"explosions_24", [](Simulator& sim) { three_explosions(sim, 24); }},
      {"lightning",
       [](Simulator& sim) {
         quiet_round(sim, "ETAOINSRHLDCUMFPGWYB", 4);
         set_off(sim, TileKind::square_gem, 2);
       }},
      {"level_up",
       [](Simulator& sim) {
         quiet_round(sim, "ETAOINSRHLDCUMFPGWYB", 3);
         Game& g = sim.game();
         objLevel* lv = any<objLevel>(g);
         lv->letters_used = lv->levelup - 1;
         g.destroy(nearest_centre(g));
         sim.run_frames(40);
       }},
      {"board_cleared",
       [](Simulator& sim) {
         quiet_round(sim, "ETAOINSRHLDCUMFPGWYB", 1);
         Game& g = sim.game();
         for (objLetter* t : g.all<objLetter>()) g.destroy(t);
         sim.run_frames(40);
       }},
      {"game_over",
       [](Simulator& sim) {
         quiet_round(sim, "ETAOINSRHLDCUMFPGWYB", 4);
         level_end(sim.game());
         sim.run_frames(40);
       }},
      {"alarm",
       [](Simulator& sim) {
         quiet_round(sim, "ETAOINSRHLDCUMFPGWYB", 4);
         Game& g = sim.game();
         objLevel* lv = any<objLevel>(g);
         for (int c = 0; c < kAlarmTiles + 2 - 36; ++c)
           create_tile(g, TileKind::letter, lv->cell_x(c % kBoardColumns), lv->cell_y(2))->letter = 'Z';
         any<objMode>(g)->check_fill();
         sim.run_frames(20);
       }},
      {"word_19_letters",
       [](Simulator& sim) {
         quiet_round(sim, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 3);
         sim.handle("spell ABCDEFGHIJKLMNOPQRS");
         sim.run_frames(1);
       }},
  };
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: quillomo_shots OUT_DIR [--only PREFIX] [WxH ...]\n");
    return 2;
  }
  std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  std::vector<std::pair<int, int>> sizes;
  std::string only;
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--only" && i + 1 < argc) {
      only = argv[++i];
      continue;
    }
    int w = 0, h = 0;
    if (std::sscanf(argv[i], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) {
      std::fprintf(stderr, "quillomo_shots: bad size %s\n", argv[i]);
      return 2;
    }
    sizes.emplace_back(w, h);
  }
  if (sizes.empty()) sizes = {{360, 640}, {1080, 1920}, {1440, 2560}, {1200, 1600}};
  for (auto [w, h] : sizes) {
    for (const Moment& m : moments()) {
      if (std::string(m.name).rfind(only, 0) != 0) continue;
      SimOptions o;
      o.assets_dir = QUILLOMO_ASSETS_DIR;
      o.width = w;
      o.height = h;
      o.seed = 7;
      o.render = true;
      Simulator sim(o);
      m.play(sim);
      std::string file =
          (out / (std::string(m.name) + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png")).string();
      std::string answer = sim.handle("screenshot " + file);
      std::printf("%s\n", answer.c_str());
    }
  }
  return 0;
}
