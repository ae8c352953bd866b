// Long sessions of play mixed with random taps, drags and Back presses. Run under the sanitizers in CI.

#include "support/answers.h"
#include "support/round_fixture.h"

namespace qm {
namespace {

class Soak : public test::RoundFixture {
 protected:
  // Runs frames one at a time, checking what must hold after every frame.
  void checked_frames(int n) {
    for (int i = 0; i < n; ++i) {
      frames(1);
      if (game().scene() != Scene::play) continue;
      EXPECT_LE(tile_count(game()), 40) << "frame " << game().frame();
      for (objLetter* t : game().all<objLetter>()) {
        double sx = t->x - game().camera_x, sy = t->y - game().camera_y;
        bool outside =
            sx < -t->radius || sx > game().W() + t->radius || sy < -t->radius || sy > game().H() + t->radius;
        int& count = outside_frames[t->id()];
        count = outside ? count + 1 : 0;
        EXPECT_LE(count, 2) << "tile " << t->id() << " stayed off the screen";
      }
    }
  }
  void play_randomly(const char* mode, int length, Random& chaos);
  std::map<EntityId, int> outside_frames;
};

// Random play of one mode for `length` frames: autoplay, taps, drags, Back and Space.
void Soak::play_randomly(const char* mode, int length, Random& chaos) {
  const double W = game().W(), H = game().H();
  run(std::string("start ") + mode);
  ASSERT_TRUE(run("until play 100"));
  long end = game().frame() + length;
  while (game().frame() < end && !sim->device().ended) {
    int action = chaos.irandom(9);
    double x = chaos.random(W), y = chaos.random(H);
    if (action <= 3) {
      run("autoplay " + std::to_string(20 + chaos.irandom(120)));
    } else if (action <= 5) {
      run("tap " + std::to_string(x) + " " + std::to_string(y));
    } else if (action == 6) {
      run("press " + std::to_string(x) + " " + std::to_string(y));
      checked_frames(1 + chaos.irandom(3));
      run("move " + std::to_string(chaos.random(W)) + " " + std::to_string(chaos.random(H)));
      checked_frames(1 + chaos.irandom(3));
      run("release " + std::to_string(chaos.random(W)) + " " + std::to_string(chaos.random(H)));
    } else if (action == 7) {
      run("key back");
    } else if (action == 8) {
      run("key space");
    } else {
      checked_frames(1 + chaos.irandom(30));
    }
    checked_frames(1);
    if (game().scene() != Scene::play && game().scene() != Scene::level_loading &&
        !game().exists<objLevel>()) {
      // The round ended (or the menu was reached): start the next one of this mode.
      run(std::string("start ") + mode);
      run("until play 100");
    }
    if (::testing::Test::HasFailure()) return;
  }
}

TEST_F(Soak, RandomPlayInEveryModeHoldsTogether) {
  Random chaos(20260101);
  to_menu();
  for (const char* mode : {"normal", "timed", "puzzle"}) {
    play_randomly(mode, 3000, chaos);
    if (HasFailure()) return;
  }
}

// The same random play on the smallest and largest screens the simulator takes, square and landscape
// ones (letterboxed) and a tablet.
class SoakAtSize : public Soak, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  SimOptions options() override { return test::sim_options(GetParam().first, GetParam().second, 5); }
};

TEST_P(SoakAtSize, RandomPlayHoldsTogether) {
  Random chaos(20261223);
  to_menu();
  play_randomly(GetParam().first % 2 ? "timed" : "normal", 900, chaos);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SoakAtSize,
                         ::testing::Values(std::pair{32, 32}, std::pair{240, 320}, std::pair{600, 600},
                                           std::pair{640, 360}, std::pair{1200, 1600}, std::pair{1441, 2561},
                                           std::pair{8192, 8192}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// The largest screen the simulator takes, drawn: a round played by autoplay draws every frame into an
// 8192 x 8192 screen, where the tiles' outlined images outgrow the room kept for them.
class SoakDrawnAtTheLargestSize : public Soak {
 protected:
  SimOptions options() override {
    SimOptions o = test::sim_options(8192, 8192, 23);
    o.render = true;
    return o;
  }
};

TEST_F(SoakDrawnAtTheLargestSize, ARoundPlayedByAutoplayIsDrawnThroughout) {
  to_menu();
  ASSERT_TRUE(run("start normal"));
  ASSERT_TRUE(run("until play 100"));
  checked_frames(5);
  const long before = game().frame();
  const test::Answer played = test::Answer::parse(sim->handle("autoplay 36"));
  ASSERT_TRUE(played.value("ok", false)) << played;
  EXPECT_EQ(game().frame(), before + 36);
  EXPECT_GE(played.value("words", 0), 1) << "autoplay spelled no word";
}

}  // namespace
}  // namespace qm
