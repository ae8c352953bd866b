// A whole game on the headless backends, for tests that play it as the simulator does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/game.h"
#include "game/control.h"
#include "platform/headless/draw_recorder.h"
#include "platform/headless/fakes.h"
#include "sim/simulator.h"

namespace qm::test {

inline SimOptions sim_options(int w = 360, int h = 640, uint64_t seed = 1) {
  SimOptions o;
  o.assets_dir = QUILLOMO_ASSETS_DIR;
  o.width = w;
  o.height = h;
  o.seed = seed;
  return o;
}

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override { sim = std::make_unique<Simulator>(options()); }
  virtual SimOptions options() { return sim_options(); }

  Game& game() { return sim->game(); }
  void frames(int n) { sim->run_frames(n); }
  // Runs one command; true when it answered "ok": true (support/answers.h reads the whole answer).
  bool run(const std::string& line) {
    sim->handle(line);
    return sim->last_ok();
  }
  // Past the loading screen, into the (empty) menu scene.
  void to_menu() { ASSERT_TRUE(run("until menu 200")); }
  // Into a round of the given mode, right after the play scene starts.
  void to_round(const std::string& mode) {
    to_menu();
    run("start " + mode);
    ASSERT_TRUE(run("until play 400"));
  }
  // Pointer events at screen pixels, one frame each.
  void press(double x, double y) {
    sim->input().press(x, y);
    frames(1);
  }
  void move(double x, double y) {
    sim->input().move(x, y);
    frames(1);
  }
  void release(double x, double y) {
    sim->input().release(x, y);
    frames(1);
  }
  // Taps at a scene position (the simulator takes screen pixels), or on an entity's position.
  void tap_at(double x, double y) {
    run("tap " + std::to_string(x - game().camera_x) + " " + std::to_string(y - game().camera_y));
  }
  void tap_entity(const Entity* e) { tap_at(e->x, e->y); }
  // The first entity of a kind, active or suspended.
  template <class T>
  T* any() {
    return game().find_any<T>();
  }

  std::unique_ptr<Simulator> sim;
};

}  // namespace qm::test
