// Benchmarks of a round's frame, its drawing, the dictionary load and a round's memory.
//
// Each figure is read against a baseline run side by side in the same binary: the round's frame
// against the bare physics step of the same board, the dictionary fill against reading its bytes.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

#include "core/game.h"
#include "effects/particles.h"
#include "platform/data.h"
#include "platform/ini.h"
#include "platform/physics.h"
#include "platform/storage.h"
#include "round/level.h"
#include "round/mode.h"
#include "round/tile.h"
#include "sim/simulator.h"

namespace qm {
namespace {

SimOptions options(int w, int h, bool render, bool gpu = false) {
  SimOptions o;
  o.assets_dir = QUILLOMO_ASSETS_DIR;
  o.width = w;
  o.height = h;
  o.render = render;
  o.gpu = gpu;
  o.seed = 42;
  return o;
}

// A round with 40 tiles on the board: most settled, some falling, and three explosions' particles.
struct FullBoard {
  explicit FullBoard(int w = 360, int h = 640, bool render = false, bool gpu = false)
      : sim(options(w, h, render, gpu)) {
    Game& g = sim.game();
    sim.handle("until menu");
    g.g.settings.modeMessage = 0;
    sim.handle("start normal");
    sim.handle("until play 400");
    objMode* m = g.first<objMode>();
    for (int t : {objMode::row_timer, objMode::start_rows_timer, objMode::clock_timer}) m->set_timer(t, 0);
    m->starting_rows = 0;
    objLevel* lv = g.first<objLevel>();
    for (int i = 0; i < 40; ++i) {
      double x = lv->board_x + 30 * g.scale() + (i % 5) * 56 * g.scale();
      double y = lv->board_y - (i / 5) * 56 * g.scale();
      create_tile(g, TileKind::letter, x, y)->letter = 'A' + i % 26;
    }
    sim.run_frames(150);  // most of them settle
    refresh();
  }
  // Lifts a few tiles back to the top and sets off the particles again, so every measured frame has
  // both falling and settled tiles and a full load of particles.
  void refresh() {
    Game& g = sim.game();
    objLevel* lv = g.first<objLevel>();
    auto tiles = g.all<objLetter>();
    for (size_t i = 0; i < tiles.size() && i < 8; ++i)
      g.physics()->move_to(tiles[i]->body, lv->board_x + (30 + 56 * (i % 5)) * g.scale(),
                           lv->board_y - 40 * g.scale());
    for (int i = 0; i < 3; ++i)
      explode(g, lv->board_x + (60 + 80 * i) * g.scale(), lv->board_y + 100 * g.scale());
  }
  // Runs the frames a benchmark measures, refreshing the board every 20 of them without timing that.
  template <class Step>
  void measure(benchmark::State& state, Step step) {
    int n = 0;
    for (auto _ : state) {
      step();
      if (++n % 20 == 0) {
        state.PauseTiming();
        refresh();
        state.ResumeTiming();
      }
    }
  }
  Simulator sim;
};

// Peak memory of the process after a round has been played for a minute. It runs first, so the
// figure is the round's alone and not the drawing benchmarks' buffers.
void BM_RoundPeakMemory(benchmark::State& state) {
  for (auto _ : state) {
    Simulator sim(options(360, 640, false));
    sim.handle("until menu");
    sim.handle("start normal");
    sim.handle("until play 400");
    sim.handle("autoplay 1800");
  }
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["peak_rss_MiB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_RoundPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RoundFrame(benchmark::State& state) {
  FullBoard board;
  board.measure(state, [&] { board.sim.run_frames(1); });
}
BENCHMARK(BM_RoundFrame)->Unit(benchmark::kMicrosecond);

// The same board's bodies, stepped by the engine alone.
void BM_PhysicsStepOnly(benchmark::State& state) {
  FullBoard board;
  PhysicsWorld& p = *board.sim.game().physics();
  board.measure(state, [&] { p.step(1.0 / 30, 10); });
}
BENCHMARK(BM_PhysicsStepOnly)->Unit(benchmark::kMicrosecond);

// The full frame drawn for real at 1080 x 1920: on the graphics card through an offscreen OpenGL
// context where there is one (as on a phone), and with SDL's software renderer; the budget is 33 ms.
void BM_RoundFrameDrawn1080p(benchmark::State& state) {
  const bool gpu = state.range(0) == 1;
  FullBoard board(1080, 1920, true, gpu);
  state.SetLabel(gpu ? "offscreen OpenGL" : "software");
  board.measure(state, [&] { board.sim.run_frames(1); });
}
BENCHMARK(BM_RoundFrameDrawn1080p)
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

std::string data_file() { return std::string(QUILLOMO_ASSETS_DIR) + "/data.ini"; }

void BM_DictionaryReadBytes(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(read_file(data_file()));
}
BENCHMARK(BM_DictionaryReadBytes)->Unit(benchmark::kMillisecond);

// What the round loader does in its two frames: read the value, then fill the map.
void BM_DictionaryReadAndFill(benchmark::State& state) {
  for (auto _ : state) {
    auto text = read_file(data_file());
    std::string value = Ini::parse(*text).get("DATA", "a");
    StringMap words;
    map_deserialise(value, words);
    benchmark::DoNotOptimize(words.size());
  }
}
BENCHMARK(BM_DictionaryReadAndFill)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qm

BENCHMARK_MAIN();
