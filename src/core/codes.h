// The application controller's codes that the whole game reads: what the game is doing and which mode
// is picked.
#pragma once

namespace qm {

enum class State {
  menu = 0,
  playing = 1,
  over = 2,
  paused = 3,
  settings = 4,
  shop = 5,
  // The device's own achievements and leaderboards screens, where no game-services platform exists.
  records = 6,
};

enum class Mode { none = -1, normal = 0, timed = 1, puzzle = 2 };

// The code as a number: the simulator's and the test page's `state` and `mode`, and a mode's place in
// the tables of the three modes.
constexpr int code(State s) { return static_cast<int>(s); }
constexpr int code(Mode m) { return static_cast<int>(m); }

}  // namespace qm
