// Benchmarks of a round's frame, its drawing, the dictionary load and a round's memory.
//
// Each figure is read against a baseline run side by side in the same binary: the round's frame
// against the bare physics step of the same board, the dictionary fill against reading its bytes.
// The board is a real one: 40 tiles inside the frame, on screen (a benchmark that has fewer stops
// with an error), and the logic frame is measured as the game runs it, without the simulator's
// recording of draw calls, which has its own figure.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <random>

#include "core/game.h"
#include "effects/particles.h"
#include "heap.h"
#include "platform/data.h"
#include "platform/ini.h"
#include "platform/physics.h"
#include "platform/sdl/render/sdl_renderer.h"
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
    // Five rows of eight from the bottom of the board up, all inside the frame.
    for (int i = 0; i < kTiles; ++i)
      create_tile(g, TileKind::letter, lv->cell_x(i % 8), lv->cell_y(10 - i / 8))->letter = 'A' + i % 26;
    sim.run_frames(150);  // most of them settle
    refresh();
  }
  static constexpr int kTiles = 40;
  // False, with the reason, when the board is not what the figure claims.
  bool check(benchmark::State& state) {
    const size_t n = sim.game().all<objLetter>().size();
    state.counters["tiles"] = static_cast<double>(n);
    if (n >= kTiles) return true;
    state.SkipWithError(("only " + std::to_string(n) + " tiles on the board").c_str());
    return false;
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

// The logic frame as the game runs it: no draw calls recorded.
void BM_RoundFrame(benchmark::State& state) {
  FullBoard board;
  if (!board.check(state)) return;
  board.sim.game().renderer().watch_draws(nullptr);
  board.measure(state, [&] { board.sim.run_frames(1); });
}
BENCHMARK(BM_RoundFrame)->Unit(benchmark::kMicrosecond);

// The same with the simulator's recording of every draw call, which only the simulator does.
void BM_RoundFrameRecording(benchmark::State& state) {
  FullBoard board;
  if (!board.check(state)) return;
  board.measure(state, [&] { board.sim.run_frames(1); });
}
BENCHMARK(BM_RoundFrameRecording)->Unit(benchmark::kMicrosecond);

// The same board's bodies, stepped by the engine alone.
void BM_PhysicsStepOnly(benchmark::State& state) {
  FullBoard board;
  if (!board.check(state)) return;
  PhysicsWorld& p = *board.sim.game().physics();
  board.measure(state, [&] { p.step(1.0 / 30, 10); });
}
BENCHMARK(BM_PhysicsStepOnly)->Unit(benchmark::kMicrosecond);

double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The full frame drawn for real at 1080 x 1920: on the graphics card through an offscreen OpenGL
// context (as on a phone; with no card here, Mesa's llvmpipe, which draws on several threads), and with
// SDL's software renderer; the budget is 33 ms. Wall time is the figure; cpu_ms is the process's CPU
// time a frame, summed over all its threads; fill_screens is the pixels the frame's draws cover, in
// screen areas. Asked for OpenGL where none can be made, it stops with an error.
void BM_RoundFrameDrawn1080p(benchmark::State& state) {
  const bool gpu = state.range(0) == 1;
  FillMeter meter;  // outlives the board, whose renderer counts into it
  FullBoard board(1080, 1920, true, gpu);
  auto* sdl = dynamic_cast<SdlRenderer*>(&board.sim.game().renderer());
  if (gpu && (!sdl || sdl->mode() != SdlRenderer::Mode::window)) {
    state.SkipWithError("no offscreen OpenGL context could be made");
    return;
  }
  if (!board.check(state)) return;
  board.sim.game().renderer().watch_draws(nullptr);
  board.sim.game().renderer().count_fill(&meter);
  state.SetLabel(gpu ? "offscreen OpenGL" : "software");
  const double cpu0 = process_cpu_seconds();
  double fill = 0;
  board.measure(state, [&] {
    board.sim.run_frames(1);
    fill += meter.last;
  });
  const double n = static_cast<double>(state.iterations());
  state.counters["cpu_ms"] = (process_cpu_seconds() - cpu0) * 1000 / n;
  state.counters["fill_screens"] = fill / n / (1080.0 * 1920.0);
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

// The loader's fill frame alone, from the value already read; `heap_bytes` is what the filled
// dictionary keeps on the heap once the text it was read from is gone, `map_bytes` what it says it holds.
void BM_DictionaryFill(benchmark::State& state) {
  std::string value = Ini::parse(read_file(data_file()).value_or("")).get("DATA", "a");
  size_t before = bench::heap_in_use();
  auto kept = std::make_unique<StringMap>();
  {
    std::string copy = value;
    map_deserialise(copy, *kept);
  }
  size_t heap = bench::heap_in_use() - before;
  size_t words = kept->size(), bytes = kept->memory_bytes();
  kept.reset();
  for (auto _ : state) {
    StringMap map;
    map_deserialise(value, map);
    benchmark::DoNotOptimize(map.size());
  }
  state.counters["words"] = static_cast<double>(words);
  state.counters["heap_bytes"] = static_cast<double>(heap);
  state.counters["map_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DictionaryFill)->Unit(benchmark::kMillisecond);

// What a submitted word costs: every word of the dictionary looked up, then the same words with a
// letter more, which are mostly not words, in a shuffled order (items_per_second counts lookups).
void BM_DictionaryLookup(benchmark::State& state) {
  std::string value = Ini::parse(read_file(data_file()).value_or("")).get("DATA", "a");
  StringMap map;
  map_deserialise(value, map);
  std::vector<std::string> probes;
  for (const auto& item : map) probes.emplace_back(item.first);
  for (size_t i = 0, n = probes.size(); i < n; ++i) probes.push_back(probes[i] + "Q");
  std::shuffle(probes.begin(), probes.end(), std::mt19937(15));  // no help from the file's order
  size_t found = 0;
  for (auto _ : state)
    for (const auto& p : probes) found += map.count(p);
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * probes.size()));
}
BENCHMARK(BM_DictionaryLookup)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qm

BENCHMARK_MAIN();
