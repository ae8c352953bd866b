// Golden replays: a fixed seed played by the simulator's scripted player for 80 seconds must leave, at
// the end of every second, exactly the board it left when the digests in golden_replays.txt were stored.
// Any change that alters play (physics, supply, scoring, timing) shows up here, with the first second
// that differs; a change to how the round only looks must not. Update the stored digests only on
// purpose, and say why in the commit that does: QUILLOMO_GOLDEN_UPDATE=1 writes them anew.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "round/tile.h"
#include "support/answers.h"
#include "support/game_fixture.h"

namespace qm::test {
namespace {

const char* const kStored = QUILLOMO_TESTS_DIR "/sim/golden_replays.txt";

// FNV-1a over the board: every tile's position rounded to 1/100 pixel, its kind and letter, in
// creation order, then the score and the number of words played.
class Digest {
 public:
  void add(int64_t v) {
    for (int i = 0; i < 8; ++i) {
      h_ ^= static_cast<uint64_t>(v >> (8 * i)) & 0xff;
      h_ *= 1099511628211ull;
    }
  }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 1469598103934665603ull;
};

uint64_t board_digest(Game& game) {
  Digest d;
  for (objLetter* t : game.all<objLetter>()) {
    d.add(std::llround(t->x * 100));
    d.add(std::llround(t->y * 100));
    d.add(t->kind_code());
    d.add(t->letter);
  }
  d.add(std::llround(game.g.score));
  d.add(static_cast<int64_t>(game.g.log.size()));
  return d.value();
}

std::string hex(uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

struct Replay {
  const char* mode;
  uint64_t seed;
  int seconds;
};
void PrintTo(const Replay& r, std::ostream* os) { *os << r.mode << " (seed " << r.seed << ")"; }

// The stored digests: one line a mode, "MODE SEED d1 d2 ..." with a digest for every second.
std::map<std::string, std::vector<uint64_t>> read_stored() {
  std::map<std::string, std::vector<uint64_t>> out;
  std::ifstream in(kStored);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string mode, seed, digest;
    words >> mode >> seed;
    while (words >> digest) out[mode].push_back(std::stoull(digest, nullptr, 16));
  }
  return out;
}

// Plays the replay; the board's digest at the end of every second.
std::vector<uint64_t> play(const Replay& r, int particle_factor) {
  SimOptions options = sim_options(360, 640, r.seed);
  options.particle_factor = particle_factor;
  Simulator sim(options);
  auto run = [&](const std::string& line) { return Answer::parse(sim.handle(line)); };
  EXPECT_TRUE(run("until menu 400")["ok"]);
  run(std::string("start ") + r.mode);
  EXPECT_TRUE(run("until play 400")["ok"]);
  // The board's digest each time a whole second has run since the round started.
  struct EverySecond : Simulator::FrameObserver {
    Game& game;
    long start;
    std::vector<uint64_t> digests;
    EverySecond(Game& g) : game(g), start(g.frame()) {}
    void frame_ran() override {
      if ((game.frame() - start) % World::kFrameRate == 0) digests.push_back(board_digest(game));
    }
  } seconds(sim.game());
  sim.set_frame_observer(&seconds);
  run("autoplay " + std::to_string(r.seconds * World::kFrameRate));
  sim.set_frame_observer(nullptr);
  return seconds.digests;
}

// The first second whose digest differs from the stored one, as a failure message; "" when none does.
std::string first_difference(const std::vector<uint64_t>& got, const std::vector<uint64_t>& stored) {
  for (size_t i = 0; i < std::max(got.size(), stored.size()); ++i) {
    if (i >= got.size() || i >= stored.size() || got[i] != stored[i])
      return "second " + std::to_string(i + 1) +
             " differs first: " + (i < got.size() ? hex(got[i]) : std::string("none")) + " where " +
             (i < stored.size() ? hex(stored[i]) : std::string("none")) + " was stored";
  }
  return "";
}

const Replay kReplays[] = {{"normal", 7, 80}, {"timed", 11, 80}, {"puzzle", 5, 80}};

class GoldenReplay : public ::testing::TestWithParam<Replay> {};

TEST_P(GoldenReplay, LeavesTheStoredBoardEverySecond) {
  const Replay& r = GetParam();
  const std::vector<uint64_t> got = play(r, 1);
  ASSERT_EQ(got.size(), static_cast<size_t>(r.seconds));
  if (std::getenv("QUILLOMO_GOLDEN_UPDATE")) {
    auto stored = read_stored();
    stored[r.mode] = got;
    std::ofstream out(kStored);
    out << "# The board's digest at the end of every second of each golden replay "
           "(golden_replay_test.cpp).\n";
    for (const Replay& each : kReplays) {
      out << each.mode << ' ' << each.seed;
      for (uint64_t d : stored[each.mode]) out << ' ' << hex(d);
      out << '\n';
    }
    GTEST_SKIP() << "stored the digests of " << r.mode;
  }
  const std::string difference = first_difference(got, read_stored()[r.mode]);
  EXPECT_EQ(difference, "") << r.mode << " (seed " << r.seed << ")";
}

// Particles draw from the looks' random stream only: twice as many of every effect's particles leave
// every second of every replay as stored.
TEST_P(GoldenReplay, TwiceTheParticlesLeaveTheSameBoard) {
  const Replay& r = GetParam();
  const std::vector<uint64_t> got = play(r, 2);
  const std::string difference = first_difference(got, read_stored()[r.mode]);
  EXPECT_EQ(difference, "") << r.mode << " (seed " << r.seed << ") with twice the particles";
}

INSTANTIATE_TEST_SUITE_P(Modes, GoldenReplay, ::testing::ValuesIn(kReplays),
                         [](const auto& info) { return std::string(info.param.mode); });

}  // namespace
}  // namespace qm::test
