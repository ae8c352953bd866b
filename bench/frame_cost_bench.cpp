// What a drawn frame costs against what its pixels cost: the frames of a round at 1080 x 1920 on an
// offscreen OpenGL context (Mesa's llvmpipe here, no graphics card), read against one full-screen
// textured, blended quad drawn on the same kind of context, and the simulator's rendering of still
// screens (menus and pop-ups) in frames a second.
//
// Each frame reports its wall time, `cpu_ms` (the process's CPU time a frame, summed over all threads:
// llvmpipe draws on several), `fill_screens` (the pixels its draws cover, in screen areas) and
// `as_quads` (its wall time in full-screen quads, from the reference measured in the same run); the
// round's frames also `main_cpu_ms`, the CPU time of the game's own thread a frame.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>

#include "core/game.h"
#include "effects/particles.h"
#include "platform/physics.h"
#include "platform/sdl/render/offscreen_gpu.h"
#include "platform/sdl/render/sdl_renderer.h"
#include "round/level.h"
#include "round/mode.h"
#include "round/tile.h"
#include "sim/simulator.h"

namespace qm {
namespace {

constexpr int kW = 1080, kH = 1920;

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wall_seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The wall time of one full-screen quad, from BM_ReferenceQuad (which runs first), in seconds.
double g_quad_seconds = 0;

SimOptions options(bool render, bool gpu) {
  SimOptions o;
  o.assets_dir = QUILLOMO_ASSETS_DIR;
  o.width = kW;
  o.height = kH;
  o.render = render;
  o.gpu = gpu;
  o.seed = 42;
  return o;
}

// The reference: a frame of the screen's clear alone (0), and of the clear and one full-screen quad of
// the board's backdrop drawn blended (1). The quad's cost is the difference.
void BM_ReferenceQuad(benchmark::State& state) {
  FillMeter fill;  // outlives the renderer that counts into it
  std::unique_ptr<SdlRenderer> r = create_offscreen_gpu(kW, kH);
  if (!r) {
    state.SkipWithError("no offscreen OpenGL context could be made");
    return;
  }
  const std::string dir = std::string(QUILLOMO_ASSETS_DIR) + "/images/";
  const Sprite* s =
      r->sprite_from_alpha("backdrop", dir + "backdrop_default.png", dir + "backdrop_default_mask.png");
  r->count_fill(&fill);
  const bool quad = state.range(0) == 1;
  const double cpu0 = cpu_seconds(), wall0 = wall_seconds();
  for (auto _ : state) {
    r->begin_frame(colours::black, 0, 0);
    if (quad) r->sprite_stretched(s, 0, 0, 0, kW, kH, colours::white, 0.5);
    r->end_frame();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["cpu_ms"] = (cpu_seconds() - cpu0) * 1000 / n;
  state.counters["fill_screens"] = fill.last / (double(kW) * kH);
  static double clear_seconds = 0;
  const double per = (wall_seconds() - wall0) / n;
  if (!quad) clear_seconds = per;
  if (quad && clear_seconds > 0) g_quad_seconds = per - clear_seconds;
  state.SetLabel(quad ? "clear and one quad" : "clear");
}
BENCHMARK(BM_ReferenceQuad)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A round at 1080 x 1920 on the offscreen context (or, `pixels` off, on a renderer that draws none): 0
// the empty board (clear, backdrop, frame, HUD); 1 ordinary play, 40 tiles, most settled and some
// falling; 2 busy, the same with three explosions' particles. `gpu` off: drawn as the simulator's
// --render draws, by the software renderer on a surface.
struct Round {
  explicit Round(int kind, bool pixels = true, bool gpu = true)
      : sim(options(pixels, pixels && gpu)), kind(kind), pixels(pixels), gpu(gpu) {
    Game& g = sim.game();
    sim.handle("until menu");
    g.g.settings.modeMessage = 0;
    sim.handle("start normal");
    sim.handle("until play 400");
    objMode* m = g.first<objMode>();
    for (int t : {objMode::row_timer, objMode::start_rows_timer, objMode::clock_timer}) m->set_timer(t, 0);
    m->starting_rows = 0;
    objLevel* lv = g.first<objLevel>();
    if (kind > 0)
      for (int i = 0; i < kTiles; ++i)
        create_tile(g, TileKind::letter, lv->cell_x(i % 8), lv->cell_y(10 - i / 8))->letter = 'A' + i % 26;
    sim.run_frames(150);
    refresh();
  }
  static constexpr int kTiles = 40;
  bool ready(benchmark::State& state) {
    auto* sdl = dynamic_cast<SdlRenderer*>(&sim.game().renderer());
    if (pixels && (!sdl || sdl->mode() != (gpu ? SdlRenderer::Mode::window : SdlRenderer::Mode::surface))) {
      state.SkipWithError(gpu ? "no offscreen OpenGL context could be made" : "no software renderer");
      return false;
    }
    const size_t n = sim.game().all<objLetter>().size();
    state.counters["tiles"] = static_cast<double>(n);
    if (kind > 0 && n < kTiles) {
      state.SkipWithError(("only " + std::to_string(n) + " tiles on the board").c_str());
      return false;
    }
    return true;
  }
  // A few tiles lifted to fall again, and (busy) the explosions set off again.
  void refresh() {
    Game& g = sim.game();
    objLevel* lv = g.first<objLevel>();
    auto tiles = g.all<objLetter>();
    for (size_t i = 0; i < tiles.size() && i < 8; ++i)
      g.physics()->move_to(tiles[i]->body, lv->board_x + (30 + 56 * (i % 5)) * g.scale(),
                           lv->board_y - 40 * g.scale());
    if (kind == 2)
      for (int i = 0; i < 3; ++i)
        explode(g, lv->board_x + (60 + 80 * i) * g.scale(), lv->board_y + 100 * g.scale());
  }
  // Runs the round's frames as the benchmark's iterations, the draws unrecorded, and reports their CPU,
  // cost in quads and (`count_fill`) fill.
  void measure(benchmark::State& state, bool count_fill = true) {
    Renderer& r = sim.game().renderer();
    r.watch_draws(nullptr);
    FillMeter fill;
    if (count_fill) r.count_fill(&fill);
    double filled = 0, wall = 0, main_cpu = 0;
    int skipped = 0;
    const double cpu0 = cpu_seconds();
    int n = 0;
    for (auto _ : state) {
      const double t = wall_seconds(), c = thread_cpu_seconds();
      sim.run_frames(1);
      main_cpu += thread_cpu_seconds() - c;
      wall += wall_seconds() - t;
      filled += fill.last;
      skipped += r.frame_skipped();
      if (++n % 20 == 0) {
        state.PauseTiming();
        refresh();
        state.ResumeTiming();
      }
    }
    r.count_fill(nullptr);
    const double k = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = (cpu_seconds() - cpu0) * 1000 / k;
    // The game's own thread alone: the game, the renderer's bookkeeping and the driver's share of it.
    state.counters["main_cpu_ms"] = main_cpu * 1000 / k;
    if (count_fill) state.counters["fill_screens"] = filled / k / (double(kW) * kH);
    state.counters["skipped"] = skipped / k;
    if (pixels && gpu && g_quad_seconds > 0) state.counters["as_quads"] = wall / k / g_quad_seconds;
  }
  Simulator sim;
  int kind;
  bool pixels, gpu;
};

void BM_RoundFrameCost(benchmark::State& state) {
  Round round(static_cast<int>(state.range(0)));
  if (!round.ready(state)) return;
  state.SetLabel(state.range(0) == 0 ? "empty board" : state.range(0) == 1 ? "ordinary play" : "busy");
  round.measure(state);
}
BENCHMARK(BM_RoundFrameCost)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Ordinary play as the window draws it: still frames skipped (a frame like the last one is not drawn
// again; in play hardly any is), no record of the draws kept and no pixels counted. 0 on the offscreen
// context; 1 on a renderer that draws no pixels, which leaves the CPU of the game and of the renderer's
// own bookkeeping.
void BM_PlayFrameAsWindow(benchmark::State& state) {
  Round round(1, state.range(0) == 0);
  if (!round.ready(state)) return;
  round.sim.game().renderer().set_skip_still_frames(true);
  state.SetLabel(state.range(0) == 0 ? "offscreen OpenGL" : "no pixels");
  round.measure(state, false);
}
BENCHMARK(BM_PlayFrameAsWindow)
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The busy frame (three explosions' particles and the flash) as the window draws it on the offscreen
// context: still frames skipped, so that the frame's draws wait for its end, and no pixels counted.
void BM_BusyFrameAsWindow(benchmark::State& state) {
  Round round(2);
  if (!round.ready(state)) return;
  round.sim.game().renderer().set_skip_still_frames(true);
  state.SetLabel("offscreen OpenGL");
  round.measure(state, false);
}
BENCHMARK(BM_BusyFrameAsWindow)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The simulator with --render at 1080 x 1920 in a round: 1 ordinary play, 2 busy with three explosions'
// particles (the frames its screenshots of explosions are made from). `fps` is the frames it runs a
// second.
void BM_SimRenderRound(benchmark::State& state) {
  Round round(static_cast<int>(state.range(0)), true, false);
  if (!round.ready(state)) return;
  state.SetLabel(state.range(0) == 1 ? "ordinary play" : "busy");
  round.measure(state, false);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimRenderRound)
    ->Arg(1)
    ->Arg(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The simulator with --render at 1080 x 1920 on a still screen: 0 the main menu, 1 the mode's hint
// pop-up over a round's start. `fps` is the frames it runs a second.
void BM_SimRenderStill(benchmark::State& state) {
  Simulator sim(options(true, false));
  sim.handle("until menu");
  if (state.range(0) == 1) {
    sim.game().g.settings.modeMessage = 1;
    sim.handle("start normal");
    sim.handle("until play 400");
  }
  sim.run_frames(30);
  state.SetLabel(state.range(0) == 0 ? "main menu" : "hint pop-up");
  for (auto _ : state) sim.run_frames(1);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimRenderStill)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qm
