// The round's loader on a dictionary a test gives: the round plays with exactly those words, read once a
// run, and holds them to their count as the shipped file is held to its own. And what it prepares for the
// round's first frames: the theme's board images and the tiles' outlined images.
#include "round/loader.h"

#include <SDL.h>

#include <set>
#include <string>
#include <vector>

#include "core/outlines.h"
#include "platform/sdl/render/sdl_renderer.h"
#include "round/picker.h"
#include "round/tile.h"
#include "support/round_fixture.h"
#include "support/small_world.h"

namespace qm {
namespace {

class OwnWords : public test::SmallWorld<test::RoundFixture> {
 protected:
  std::vector<std::string> words() override { return {"CAT", "DOG", "STONE"}; }
};

TEST_F(OwnWords, ARoundPlaysWithTheGivenWordsAloneReadOnceARun) {
  to_menu();
  run("start normal");
  ASSERT_TRUE(run("until level_loading 20"));
  long start = game().frame();
  ASSERT_TRUE(run("until play 100"));
  const long first = game().frame() - start;
  EXPECT_EQ(game().g.words.size(), 3u);
  for (const char* w : {"CAT", "DOG", "STONE"}) EXPECT_TRUE(word_exists(game(), w)) << w;
  // The shipped file was never read.
  for (const char* w : {"AARDVARK", "TREE", "CATS"}) EXPECT_FALSE(word_exists(game(), w)) << w;
  // The next round skips the reading, as it does with the shipped dictionary.
  game().room_change(Scene::level_loading);
  ASSERT_TRUE(run("until level_loading 20"));
  start = game().frame();
  ASSERT_TRUE(run("until play 100"));
  EXPECT_EQ(first - (game().frame() - start), 4);
  EXPECT_EQ(game().g.words.size(), 3u);
}

TEST_F(OwnWords, ADictionaryThatNoLongerHoldsTheGivenWordsIsRefusedWithTheMessage) {
  start("normal");
  game().g.words.insert_or_assign("QQQQ", "");  // one word more than the test gave
  game().room_change(Scene::level_loading);
  ASSERT_TRUE(run("until level_loading 20"));
  ASSERT_TRUE(run("until menu 60"));
  ASSERT_FALSE(sim->device().messages.empty());
  EXPECT_EQ(sim->device().messages.back(), kDataEditedMessage);
}

// The round's first frames only draw: what they draw was composed while the loading screen stood.
class RoundImages : public test::SmallWorld<test::RoundFixture> {
 protected:
  // Into the round's loading screen and on, frame by frame, up to the round's first frame; `seen` is
  // called on each frame of the loading screen, and last on its last.
  template <class F>
  void load_round(const std::string& mode, int theme, F seen) {
    to_menu();
    game().g.settings.modeMessage = 0;
    game().g.settings.theme = theme;
    run("start " + mode);
    ASSERT_TRUE(run("until level_loading 20"));
    for (int i = 0; i < 200 && game().scene() == Scene::level_loading; ++i) {
      seen();
      frames(1);
    }
    ASSERT_EQ(game().scene(), Scene::play);
  }
};

TEST_F(RoundImages, TheThemesBoardImagesAreComposedBeforeTheRoundsFirstFrameAndNoOtherThemes) {
  struct Case {
    int theme;
    const char* strip;
    const char* backdrop;
  };
  const Case cases[] = {{0, "border_default", "backdrop_default"},
                        {1, "border_space", "backdrop_space"},
                        {2, "border_third", "backdrop_default"}};
  const char* every[] = {"border_default", "border_space", "border_third", "backdrop_default",
                         "backdrop_space"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.theme);
    SetUp();  // a fresh game: nothing composed yet
    std::set<std::string> composed;
    load_round("normal", c.theme, [&] {
      composed.clear();
      for (const char* name : every)
        if (game().has_image(name)) composed.insert(name);
    });
    EXPECT_EQ(composed, (std::set<std::string>{c.strip, c.backdrop}));
  }
}

TEST_F(RoundImages, EveryTileOfTheRoundFindsItsOutlinedImageInTheAtlasFromTheFirstOn) {
  size_t before_first_frame = 0;
  // The timed round drops the most tiles and every kind: eight rows, then a refill every half second.
  load_round("timed", 0, [&] { before_first_frame = game().outlines().size(); });
  // Each plain tile size and the three special kinds.
  EXPECT_EQ(before_first_frame, static_cast<size_t>(objLetter::kLargest - objLetter::kSmallest + 1 + 3));
  std::set<std::string> kinds;
  std::set<double> sizes;
  for (int i = 0; i < 300; ++i) {
    frames(1);
    for (objLetter* t : game().all<objLetter>()) {
      kinds.insert(t->kind());
      sizes.insert(t->radius);
    }
    // An image not composed before would have been added as its tile was first drawn.
    ASSERT_EQ(game().outlines().size(), before_first_frame) << "frame " << i;
  }
  // The round showed what it is held to: tiles of several sizes and of the special kinds.
  EXPECT_GE(sizes.size(), 5u);
  EXPECT_GE(kinds.size(), 3u);
}

// What a round draws, in the ways of drawing the graphics card prepares once each (a software card
// compiles a program for each, tens of milliseconds): the round's loader has it prepare every one its
// frames will use, so that none of its first frames stops for it. Played on OpenGL on SDL's offscreen
// driver (over the tests' dummy one), with the few words; skipped where there is none.
TEST(RoundOnTheCard, ARoundsFramesDrawInNoWayTheCardDidNotPrepareBeforeTheRound) {
  struct Case {
    const char* mode;
    int w, h;
  };
  for (const Case& c : {Case{"normal", 360, 640}, Case{"timed", 360, 640}, Case{"normal", 540, 960},
                        Case{"normal", 1080, 1920}}) {
    SCOPED_TRACE(std::string(c.mode) + " at " + std::to_string(c.w) + " x " + std::to_string(c.h));
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SimOptions o = test::sim_options(c.w, c.h);
    o.gpu = true;
    o.own_words = test::few_words();
    Simulator sim(o);
    auto* card = dynamic_cast<SdlRenderer*>(&sim.game().renderer());
    if (!card || card->mode() != SdlRenderer::Mode::window) GTEST_SKIP() << "no OpenGL renderer";
    sim.handle("until menu 200");
    sim.handle("start " + std::string(c.mode));
    sim.handle("until level_loading 100");
    // What was drawn before the frame that builds the round (its board frame's pieces composed then).
    size_t prepared = card->states_drawn().size();
    for (int i = 0; i < 400 && sim.game().scene() != Scene::play; ++i) {
      prepared = card->states_drawn().size();
      sim.run_frames(1);
    }
    ASSERT_EQ(sim.game().scene(), Scene::play);
    // The round as it starts and plays on: its hint closed, words spelled and their tiles gone in
    // bursts, the pause menu and back.
    for (const char* line : {"frames 60", "key back", "frames 30", "autoplay 240", "key back", "frames 40",
                             "key back", "frames 30"})
      sim.handle(line);
    for (size_t i = prepared; i < card->states_drawn().size(); ++i) {
      const SdlRenderer::DrawState& s = card->states_drawn()[i];
      ADD_FAILURE() << "first met in the round: " << (s.into_target ? "into a target" : "onto the screen")
                    << (s.textured ? ", an image" : ", a fill") << ", blend " << std::hex << s.blend
                    << (s.filtered ? ", filtered" : ", nearest") << ", sides " << s.pot_w << s.pot_h;
    }
  }
}

}  // namespace
}  // namespace qm
