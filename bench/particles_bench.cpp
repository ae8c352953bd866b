// Benchmarks of the game's particles: a frame with about 500 of them alive, stepped and drawn.
//
// The particles are the game's own six types, burst as its explosions and used tiles burst them, kept
// at 500 or a few more by new bursts each frame (the bursts are part of the figure, as in the game).
// Drawing goes through the renderer with recording off, as the game draws: into nothing (the renderer's
// own work only), with SDL's software renderer at 1080 x 1920, or on offscreen OpenGL at 1080 x 1920.
#include <benchmark/benchmark.h>

#include <ctime>

#include "core/game.h"
#include "effects/particles.h"
#include "platform/sdl/render/sdl_renderer.h"
#include "sim/simulator.h"

namespace qm {
namespace {

constexpr int kAlive = 500;

struct ManyParticles {
  enum Drawing { none, software, opengl, opengl_small };
  explicit ManyParticles(Drawing d) : sim(options(d)) {
    sim.handle("until menu");
    objParticles* p = particles_of(sim.game());
    if (p) ps = &*p->Sname, types = p;
    sim.game().renderer().watch_draws(nullptr);
    sim.game().renderer().count_fill(&fill);
  }
  static SimOptions options(Drawing d) {
    SimOptions o;
    o.assets_dir = QUILLOMO_ASSETS_DIR;
    const bool small = d == none || d == opengl_small;
    o.width = small ? 360 : 1080;
    o.height = small ? 640 : 1920;
    o.render = d != none;
    o.gpu = d == opengl || d == opengl_small;
    o.seed = 42;
    return o;
  }
  // New bursts until 500 are alive: an explosion's four types, or a used tile's sparks and smoke, in
  // turn, at places spread over the screen.
  void top_up() {
    const double s = sim.game().scale();
    ParticleEmitter& e = *types->emitter1;
    while (ps->count() < kAlive) {
      const double x = (40 + (bursts * 97) % 240) * s, y = (120 + (bursts * 61) % 360) * s;
      if (bursts++ % 2 == 0) {
        e.region_ellipse(x - 20 * s, y - 20 * s, x + 20 * s, y + 20 * s);
        e.burst(*types->pt_fluff, 40);
        e.burst(*types->pt_flare, 40);
        e.burst(*types->pt_smoke, 40);
        e.burst(*types->pt_ring, 1);
      } else {
        e.region_ellipse(x - 10 * s, y - 10 * s, x + 10 * s, y + 10 * s);
        e.burst(*types->pt_spark, 30);
        e.burst(*types->pt_smoke2, 10);
      }
    }
  }
  void draw() {
    Renderer& r = sim.game().renderer();
    r.begin_frame(colours::black, 0, 0);
    ps->draw(r);
    r.end_frame();
  }
  bool check(benchmark::State& state) {
    if (!ps) state.SkipWithError("the game has no particle system");
    return ps != nullptr;
  }
  FillMeter fill;  // before the simulator, which is told of it, so that it outlives it
  Simulator sim;
  ParticleSystem* ps = nullptr;
  objParticles* types = nullptr;
  long bursts = 0;
};

double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The step alone: every particle aged, accelerated and moved, and the bursts that keep 500 alive.
void BM_ParticlesStep(benchmark::State& state) {
  ManyParticles m(ManyParticles::none);
  if (!m.check(state)) return;
  m.top_up();
  double alive = 0;
  for (auto _ : state) {
    m.ps->step();
    m.top_up();
    alive += m.ps->count();
  }
  state.counters["particles"] = alive / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ParticlesStep)->Unit(benchmark::kMicrosecond);

// A whole frame of them: step and drawing. Arg 0 draws into nothing, 1 with SDL's software renderer,
// 2 on offscreen OpenGL (Mesa's llvmpipe where there is no card), 3 the same at 360 x 640, where the
// pixels weigh less against the cost of each draw; each drawn frame clears the screen too. Wall time is the
// figure; cpu_ms is the process's CPU time a frame over all its threads (llvmpipe draws on several);
// fill_screens is the pixels the frame's draws cover, in screen areas. The figures are read against the same
// benchmark built from the code before a change.
void BM_ParticlesFrame(benchmark::State& state) {
  const auto d = static_cast<ManyParticles::Drawing>(state.range(0));
  ManyParticles m(d);
  if (!m.check(state)) return;
  if (d == ManyParticles::opengl || d == ManyParticles::opengl_small) {
    auto* sdl = dynamic_cast<SdlRenderer*>(&m.sim.game().renderer());
    if (!sdl || sdl->mode() != SdlRenderer::Mode::window) {
      state.SkipWithError("no offscreen OpenGL context could be made");
      return;
    }
  }
  state.SetLabel(d == ManyParticles::none       ? "no pixels"
                 : d == ManyParticles::software ? "software"
                                                : "OpenGL");
  m.top_up();
  double alive = 0, fill = 0;
  const double cpu0 = process_cpu_seconds();
  for (auto _ : state) {
    m.ps->step();
    m.top_up();
    alive += m.ps->count();
    m.draw();
    fill += m.fill.last;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["particles"] = alive / n;
  state.counters["cpu_ms"] = (process_cpu_seconds() - cpu0) * 1000 / n;
  const Renderer& r = m.sim.game().renderer();
  state.counters["fill_screens"] = fill / n / (double(r.width()) * r.height());
}
BENCHMARK(BM_ParticlesFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qm
