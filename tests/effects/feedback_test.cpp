// Flashes, shakes, the select ring and the falling stamps with their queue, frame by frame in a round.
#include "effects/feedback.h"

#include <algorithm>
#include <functional>

#include "core/helpers.h"
#include "core/sounds.h"
#include "effects/particles.h"
#include "platform/headless/fakes.h"
#include "platform/headless/recording_audio.h"
#include "round/blast.h"
#include "round/pause.h"
#include "runtime/handle.h"
#include "support/round_fixture.h"
#include "support/small_world.h"

namespace qm {
namespace {

// Runs `act` when its timer fires, that is inside a frame, as the game's own callers do.
class objAct : public Object {
 public:
  const char* kind() const override { return "objAct"; }
  void on_timer(int) override {
    act();
    game().destroy(this);
  }
  std::function<void()> act;
};

// On the small world: only one long word is spelled.
class Feedback : public test::SmallWorld<test::RoundFixture> {
 protected:
  std::vector<std::string> words() override {
    std::vector<std::string> w = test::few_words();
    w.push_back("CONVERSATIONS");
    return w;
  }
  void SetUp() override {
    SmallWorld::SetUp();
    start("normal");
    quiet_board();
    frames(30);  // the camera is home and nothing else is moving
    ASSERT_EQ(game().camera_x, 0);
    ASSERT_FALSE(game().exists<objShake>());
    audio().take_played();
  }
  double s() { return game().scale(); }
  RecordingAudio& audio() { return dynamic_cast<RecordingAudio&>(game().audio()); }
  int stamp_sounds() {
    int n = 0;
    for (const auto& p : audio().take_played())
      if (p.sound == sndStamp) {
        EXPECT_DOUBLE_EQ(p.gain, game().g.settings.soundVolume * 0.5);
        ++n;
      }
    return n;
  }
  // Runs `act` in the timer step of the next frame.
  void in_next_frame(std::function<void()> act) {
    auto* a = game().create<objAct>(0, 0);
    a->act = std::move(act);
    a->set_timer(0, 1);
  }
  // The draw calls of the last frame with this op at (x, y).
  std::vector<DrawCall> drawn(const std::string& op, double x, double y) {
    std::vector<DrawCall> out;
    for (const DrawCall& c : sim->draw_record().last_frame())
      if (c.op == op && real_eq(c.x, x) && real_eq(c.y, y)) out.push_back(c);
    return out;
  }
};

TEST_F(Feedback, ADefaultShakeMovesAtOddFramesAndComesHomeAtTheNinth) {
  game().create<objShake>(0, 0);
  std::vector<double> camera;
  for (int f = 1; f <= 9; ++f) {
    frames(1);
    camera.push_back(game().camera_x / s());
  }
  EXPECT_EQ(camera, (std::vector<double>{1, 1, -1, -1, 1, 1, -1, -1, 0}));
  EXPECT_FALSE(game().exists<objShake>());
}

TEST_F(Feedback, ShakesMergeIntoOneThatGrowsUpToItsCaps) {
  struct Case {
    int extra;      // shakes created while the first runs
    double amount;  // x scale
    int times;
  } cases[] = {{1, 2, 5}, {3, 4, 7}, {10, 4, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    game().create<objShake>(0, 0);
    for (int i = 0; i < c.extra; ++i) game().create<objShake>(0, 0);
    ASSERT_EQ(game().count<objShake>(), 1);
    objShake* sh = game().first<objShake>();
    EXPECT_DOUBLE_EQ(sh->amount, c.amount * s());
    EXPECT_EQ(sh->times, c.times);
    // A shake lasts 1 + 2 x times frames and ends with the camera home.
    int lasted = 0;
    while (game().exists<objShake>() && lasted < 100) frames(1), ++lasted;
    EXPECT_EQ(lasted, 1 + 2 * c.times);
    EXPECT_EQ(game().camera_x, 0);
  }
}

TEST_F(Feedback, AnExplosionsShakeOnlyMergesIntoARunningOne) {
  // Alone, explode's shake moves three pixels seven times.
  explode(game(), 100, 100);
  ASSERT_EQ(game().count<objShake>(), 1);
  EXPECT_EQ(game().first<objShake>()->amount, 3);
  EXPECT_EQ(game().first<objShake>()->times, 7);
  end_all_shakes(game());
  // Over a running default shake it merges instead.
  game().create<objShake>(0, 0);
  explode(game(), 100, 100);
  ASSERT_EQ(game().count<objShake>(), 1);
  EXPECT_DOUBLE_EQ(game().first<objShake>()->amount, 2 * s());
  EXPECT_EQ(game().first<objShake>()->times, 5);
}

// Motion turned down, by the setting or by the system: the same round, with no camera moves, faint
// flashes and stamps that fade in at their landed size and land on the same frame as ever.
TEST_F(Feedback, ReducedMotionKeepsTheScreenStillTheFlashesFaintAndTheStampsUnmoving) {
  struct Case {
    const char* what;
    int setting;
    bool system;
  } cases[] = {{"the setting", 1, false}, {"the system's wish", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game().g.settings.reduceMotion = c.setting;
    sim->device().reduced_motion = c.system;
    ASSERT_TRUE(reduce_motion(game()));
    game().create<objShake>(0, 0);
    explode(game(), 100, 100);  // its own shake and a full flash
    objFlash* f = game().first<objFlash>();
    ASSERT_NE(f, nullptr);
    EXPECT_NEAR(f->alpha, 0.2, 1e-9);
    flash(game(), 10, colours::black);  // even the solid ones
    EXPECT_NEAR(game().first<objFlash>()->alpha, 0.2, 1e-9);
    for (int i = 0; i < 12; ++i) {
      frames(1);
      EXPECT_EQ(game().camera_x, 0) << "frame " << i;
    }
    EXPECT_FALSE(game().exists<objShake>());
    EXPECT_FALSE(game().exists<objFlash>());

    auto* star = game().create<objStar>(160, 200);
    const double landed = star->target_scale;
    int fell = 0;
    while (star->fall == 1 && fell < 60) {
      frames(1);
      ++fell;
      if (star->fall != 1) break;
      for (const DrawCall& d : drawn("sprite", 160, 200)) EXPECT_DOUBLE_EQ(d.args.at(0), landed);
    }
    EXPECT_EQ(fell, 18);  // as without: the reveal keeps its rhythm
    EXPECT_FALSE(game().exists<objShake>());
    EXPECT_EQ(game().camera_x, 0);
    game().destroy(star);
    game().g.settings.reduceMotion = 0;
    sim->device().reduced_motion = false;
    frames(1);
  }
  // With motion back, the same shake moves the camera and the flash is full.
  game().create<objShake>(0, 0);
  flash(game(), 1, colours::white);
  frames(1);
  EXPECT_NE(game().camera_x, 0);
  EXPECT_GT(game().first<objFlash>()->alpha, 0.2);
}

TEST_F(Feedback, BombsAndLightningBuzzThePhoneUnlessMotionIsTurnedDown) {
  std::vector<int>& buzz = sim->device().vibrations;
  buzz.clear();
  game().create<objExplosion>(100, 300);
  game().create<objLightning>(200, 300);
  EXPECT_EQ(buzz.size(), 2u);
  for (int ms : buzz) EXPECT_TRUE(ms > 0 && ms <= 100) << ms;  // a short tap, never a long rattle
  buzz.clear();
  game().g.settings.reduceMotion = 1;
  game().create<objExplosion>(100, 300);
  game().create<objLightning>(200, 300);
  EXPECT_TRUE(buzz.empty());
}

TEST_F(Feedback, EndingShakesEarlyPutsTheCameraBackAtOnce) {
  game().camera_x = 7;
  game().create<objShake>(0, 0);
  frames(3);
  ASSERT_NE(game().camera_x, 7);
  end_all_shakes(game());
  EXPECT_FALSE(game().exists<objShake>());
  EXPECT_EQ(game().camera_x, 7);
}

TEST_F(Feedback, FlashesFadeByATenthAFrameAndHoldSolidAboveOne) {
  struct Case {
    double alpha;
    Colour colour;
    int drawn, solid;
  } cases[] = {{1, colours::white, 10, 0}, {10, colours::black, 100, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha);
    game().camera_x = 5;  // drawn wherever the camera is (the round eases it home meanwhile)
    objFlash* f = flash(game(), c.alpha, c.colour);
    EXPECT_GT(f->depth, -2000);
    Handle<objFlash> h(f);
    std::vector<double> seen;
    while (h && seen.size() < 200) {
      frames(1);
      const double cx = game().camera_x, cy = game().camera_y;
      for (const DrawCall& d : drawn("rect", cx, cy))
        if (d.colour == c.colour && real_eq(d.args[2], cx + game().W()) &&
            real_eq(d.args[3], cy + game().H()))
          seen.push_back(d.alpha);
    }
    ASSERT_EQ(static_cast<int>(seen.size()), c.drawn);
    EXPECT_NEAR(seen.front(), c.alpha - 0.1, 1e-9);
    EXPECT_NEAR(seen.back(), 0, 1e-9);
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](double a) { return a >= 1 - 1e-9; }), c.solid);
    game().camera_x = 0;
  }
}

TEST_F(Feedback, OneFlashAtATimeTakingTheStrongerOfTwo) {
  struct Case {
    double alpha;
    Colour colour;
    double alpha_after;
    Colour colour_after;
  } cases[] = {
      {1, colours::white, 1, colours::white},     // the first one
      {0.5, colours::white, 1, colours::white},   // a weaker one changes nothing
      {10, colours::black, 10, colours::black},   // a stronger one takes over
      {0.6, colours::white, 10, colours::black},  // a word's flash cannot lift a blackout
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha);
    flash(game(), c.alpha, c.colour);
    ASSERT_EQ(game().count<objFlash>(), 1);
    EXPECT_DOUBLE_EQ(game().first<objFlash>()->alpha, c.alpha_after);
    EXPECT_EQ(game().first<objFlash>()->colour, c.colour_after);
  }
}

TEST_F(Feedback, ALongWordsFlashLeavesTheBoardInView) {
  const std::string word = "CONVERSATIONS";
  std::vector<objLetter*> tiles;
  for (size_t i = 0; i < word.size(); ++i)
    tiles.push_back(tile(2, word[i], static_cast<int>(i % 7) + 1, 8 + static_cast<int>(i / 7)));
  frames(60);
  ASSERT_TRUE(word_exists(game(), word));
  for (objLetter* t : tiles) {
    picker()->list.emplace_back(t);
    t->selected = 1;
  }
  picker()->rebuild_word();
  ASSERT_EQ(picker()->word, word);
  in_next_frame([&] { picker()->submit_word(); });
  frames(1);
  ASSERT_EQ(game().g.log.front(), word);
  ASSERT_EQ(game().count<objFlash>(), 1);
  EXPECT_LE(game().first<objFlash>()->alpha, 0.6 + 1e-9);
}

TEST_F(Feedback, TheSelectRingIsSeenForSevenFramesGrowingAndFading) {
  game().create<objSelectEffect>(150, 200);
  std::vector<double> radius, alpha;
  for (int f = 0; f < 10; ++f) {
    frames(1);
    for (const DrawCall& d : drawn("circle", 150, 200))
      radius.push_back(d.args[0] / s()), alpha.push_back(d.alpha);
  }
  ASSERT_EQ(radius.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_NEAR(radius[i], 30 + 10 * i, 1e-9);
    EXPECT_NEAR(alpha[i], 0.65 - 0.1 * i, 1e-9);
  }
  EXPECT_FALSE(game().exists<objSelectEffect>());
}

TEST_F(Feedback, StampsLandOnTheEighteenthUpdateAndOnlyMessagesFadeAway) {
  struct Case {
    bool message;
    int ends;  // updates after becoming active; 0: stays
  } cases[] = {{true, 67}, {false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message ? "objMessage" : "objStar");
    Stamp* st = c.message ? static_cast<Stamp*>(game().create<objMessage>(180, 200))
                          : static_cast<Stamp*>(game().create<objStar>(180, 200));
    if (c.message) static_cast<objMessage*>(st)->sprite = game().g.sprites.levelup_sprite;
    Handle<Stamp> h(st);
    frames(17);
    EXPECT_EQ(st->fall, 1);
    EXPECT_NEAR(st->alpha, 0.55, 1e-9);
    EXPECT_FALSE(game().exists<objShake>());
    frames(1);
    EXPECT_EQ(st->fall, 0);
    EXPECT_EQ(st->alpha, 4);
    EXPECT_TRUE(game().exists<objShake>());
    EXPECT_EQ(stamp_sounds(), 1);
    // Drawn at its own scale, unrotated; a message tinted with its colour.
    std::vector<DrawCall> d = drawn("sprite", 180, 200);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].args, (std::vector<double>{st->scale, st->scale, 0}));
    if (c.ends > 0) {
      frames(c.ends - 19);
      EXPECT_TRUE(h);
      frames(1);
      EXPECT_FALSE(h);
    } else {
      frames(200);
      EXPECT_TRUE(h);
      EXPECT_EQ(st->alpha, 4);
      game().destroy(st);
    }
    frames(20);  // the landing's shake is over
  }
}

TEST_F(Feedback, ATextStampDrawsItsTextLargeAndNeverItsImage) {
  objMessage* m = display_message(game(), "Good job!", colours::black);
  EXPECT_EQ(m->x, game().W() / 2);
  EXPECT_EQ(m->y, game().H() / 3);
  frames(1);
  EXPECT_TRUE(drawn("sprite", m->x, m->y).empty());
  std::vector<DrawCall> t = drawn("text", m->x, m->y);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].text, "Good job!");
  EXPECT_EQ(t[0].font, "messageFont");
  EXPECT_EQ(t[0].colour, colours::black);
  // Three times the stamp's scale over the layout unit the font already has in it.
  EXPECT_NEAR(t[0].args[0], 3 * m->scale / game().scale(), 1e-9);
}

TEST_F(Feedback, StampsCreatedTogetherComeOutOneAtATimeThroughTheQueue) {
  std::vector<Handle<objMessage>> m;
  in_next_frame([&] {
    for (const char* text : {"Keep it up!", "You can do it!", "Good job!"})
      m.emplace_back(display_message(game(), text, colours::black));
  });
  frames(1);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(level()->messages.size(), 2u);
  EXPECT_EQ(m[2]->text, "Good job!");  // set even though it waits
  // The frames (0: the one that made them) on which each one started falling and landed.
  std::vector<int> started(3, -1), landed(3, -1);
  for (int f = 0; f <= 200; ++f) {
    if (f > 0) frames(1);
    for (int i = 0; i < 3; ++i) {
      if (!m[i]) continue;
      if (started[i] < 0 && !m[i]->suspended()) started[i] = f;
      if (landed[i] < 0 && m[i]->fall == 0) landed[i] = f;
    }
  }
  const int gap = seconds(1.6);
  EXPECT_EQ(started, (std::vector<int>{0, gap, 2 * gap}));
  EXPECT_EQ(landed, (std::vector<int>{17, 17 + gap, 17 + 2 * gap}));
  EXPECT_EQ(stamp_sounds(), 3);
  EXPECT_TRUE(level()->messages.empty());
}

TEST_F(Feedback, EachReleasedStampIsDrawnOverTheOneBefore) {
  objMessage* a = display_message(game(), "A", colours::white);
  objMessage* b = display_message(game(), "B", colours::white);
  const int d = a->depth;
  ASSERT_EQ(b->depth, d);
  frames(seconds(1.6));
  EXPECT_FALSE(b->suspended());
  EXPECT_EQ(a->depth, d + 1);  // drawn behind the newly released one
}

TEST_F(Feedback, ResumingAPausedRoundReleasesEveryWaitingStampTogether) {
  std::vector<Handle<objMessage>> m;
  for (const char* text : {"A", "B", "C"}) m.emplace_back(display_message(game(), text, colours::white));
  frames(5);
  game_pause(game(), nullptr, false);
  frames(10);
  EXPECT_NEAR(m[0]->alpha, -0.3 + 5 * 0.05, 1e-9);  // nothing falls while paused
  game_resume(game());
  EXPECT_FALSE(m[1]->suspended());
  EXPECT_FALSE(m[2]->suspended());
  frames(17);
  EXPECT_EQ(m[1]->fall, 1);
  frames(1);
  EXPECT_EQ(m[1]->fall, 0);
  EXPECT_EQ(m[2]->fall, 0);
  // Their entries stay in the queue until release timers take them off, one each.
  frames(seconds(1.6) - 5 - 18);
  EXPECT_EQ(level()->messages.size(), 1u);  // the first stamp's timer
  frames(5);
  EXPECT_TRUE(level()->messages.empty());  // the second's (the third finds the list empty)
}

}  // namespace
}  // namespace qm
