// A golden replay: a fixed seed played by the simulator's scripted player for a few thousand frames
// must leave exactly the board it left when the value below was stored. Any change that alters play
// (physics, supply, scoring, timing) shows up here. Update a value only on purpose, and say why in the
// commit that does.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "round/tile.h"
#include "support/game_fixture.h"

namespace qm::test {
namespace {

// FNV-1a over the board: every tile's position rounded to 1/100 pixel, its kind and letter, in
// creation order, then the score and the number of accepted words.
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

uint64_t board_digest(Game& game, int words) {
  Digest d;
  for (objLetter* t : game.all<objLetter>()) {
    d.add(std::llround(t->x * 100));
    d.add(std::llround(t->y * 100));
    d.add(t->kind_code());
    d.add(t->letter);
  }
  d.add(std::llround(game.g.score));
  d.add(words);
  return d.value();
}

struct Replay {
  const char* mode;
  uint64_t seed;
  int frames;
  uint64_t digest;
};

class GoldenReplay : public ::testing::TestWithParam<Replay> {};

TEST_P(GoldenReplay, LeavesTheStoredBoard) {
  const Replay& r = GetParam();
  Simulator sim(sim_options(360, 640, r.seed));
  auto run = [&](const std::string& line) { return nlohmann::json::parse(sim.handle(line)); };
  ASSERT_TRUE(run("until menu 400")["ok"]);
  run(std::string("start ") + r.mode);
  ASSERT_TRUE(run("until play 400")["ok"]);
  const int words = run("autoplay " + std::to_string(r.frames))["words"].get<int>();
  const uint64_t got = board_digest(sim.game(), words);
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%016llxull", static_cast<unsigned long long>(got));
  EXPECT_EQ(got, r.digest) << r.mode << ": the replay now ends on " << hex << " (" << words
                           << " words, scene " << sim.game().scene() << ")";
}

INSTANTIATE_TEST_SUITE_P(Modes, GoldenReplay,
                         ::testing::Values(Replay{"normal", 7, 2400, 0xcb137f25249b3055ull},
                                           Replay{"timed", 11, 2400, 0x17f14cc9a7280770ull},
                                           Replay{"puzzle", 5, 2400, 0xc84e7b023e6e4b04ull}),
                         [](const auto& info) { return std::string(info.param.mode); });

}  // namespace
}  // namespace qm::test
