// The colour each scene clears the screen with, which also fills the bars beside a screen wider than the
// game: the scene's own backdrop, and one change from scene to scene, made while the wipe covers it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/transition.h"
#include "platform/sdl/render/sdl_renderer.h"
#include "round/board_frame.h"
#include "round/level.h"
#include "screens/backdrop.h"
#include "support/gameover_fixture.h"
#include "support/small_world.h"

namespace qm::test {
namespace {

// On the small world: the colours each scene clears to are recorded as they are drawn.
class WideScreen : public SmallWorld<GameOverFixture> {
 protected:
  SimOptions options() override { return small_world_options(words(), 1280, 720); }

  struct Seen {
    Colour colour;
    bool wiping;
    Scene scene;
  };
  // Frames until `scene` has run `after` frames, each frame's clear colour noted.
  void walk(Scene scene, int after = 20) {
    int left = after, guard = 0;
    while (left > 0 && guard++ < 600) {
      const Scene drawn = game().scene();  // a switch comes at the frame's end, after its drawing
      frames(1);
      seen.push_back({game().renderer().screen_colour(), game().exists<objTransition>(), drawn});
      if (game().scene() == scene) --left;
    }
    ASSERT_EQ(game().scene(), scene);
  }
  std::vector<Seen> seen;
};

TEST_F(WideScreen, EverySceneClearsToItsBackdropAndTheSwitchHidesBehindTheWipe) {
  to_menu();
  walk(Scene::menu);
  game().g.settings.modeMessage = 0;
  run("start normal");
  walk(Scene::play, 30);
  level_end(game());
  walk(Scene::gameover, 30);
  ASSERT_TRUE(run("key back"));
  walk(Scene::menu);

  const Colour menu = backdrop_colour(), round = board_surround_colour(0);
  for (size_t i = 0; i < seen.size(); ++i) {
    const Seen& f = seen[i];
    const bool round_scene = f.scene == Scene::level_loading || f.scene == Scene::play;
    EXPECT_EQ(f.colour.to_hex(), (round_scene ? round : menu).to_hex())
        << "frame " << i << " in " << scene_name(f.scene);
    if (i > 0 && !(f.colour == seen[i - 1].colour)) {
      EXPECT_TRUE(f.wiping) << "frame " << i << " in " << scene_name(f.scene);
    }
  }
}

// The round's colour is the one its frame shows above and below the board, in each theme: the software
// renderer draws the round, and the top row of the screen (above the HUD) is averaged.
TEST(BoardSurround, IsTheAverageOfTheFramesFillInEveryTheme) {
  for (int theme = 0; theme <= 2; ++theme) {
    SCOPED_TRACE(theme);
    SimOptions o = sim_options();
    o.render = true;
    Simulator sim(o);
    sim.handle("until menu 200");
    sim.game().g.settings.theme = theme;
    sim.game().g.settings.modeMessage = 0;
    sim.handle("start normal");
    sim.handle("until play 400");
    sim.run_frames(5);
    auto* r = dynamic_cast<SdlRenderer*>(&sim.game().renderer());
    ASSERT_NE(r, nullptr);
    double sum[3] = {0, 0, 0};
    const int w = static_cast<int>(sim.game().W());
    for (int x = 0; x < w; ++x) {
      const Colour c = r->pixel(x, 2);
      sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
    }
    // Within half the difference of the fill's two stripes (about 15 a channel): between them, as seen.
    const Colour want = board_surround_colour(theme);
    EXPECT_NEAR(sum[0] / w, want.r, 7);
    EXPECT_NEAR(sum[1] / w, want.g, 7);
    EXPECT_NEAR(sum[2] / w, want.b, 7);
    EXPECT_EQ(sim.game().renderer().screen_colour().to_hex(), want.to_hex());
  }
}

}  // namespace
}  // namespace qm::test
