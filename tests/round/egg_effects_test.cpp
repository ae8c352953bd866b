// The easter-egg effects over time: the freeze and pausing, reversed gravity and its walls, portals,
// the bird, the blackout, the quote pop-up, the stamps, the weather, and nothing outliving the round.
#include "round/egg_effects.h"

#include <cmath>
#include <set>

#include "core/sounds.h"
#include "effects/egg_visuals.h"
#include "platform/physics.h"
#include "round/pause.h"
#include "support/answers.h"
#include "support/egg_checks.h"
#include "support/round_fixture.h"
#include "support/small_world.h"
#include "ui/popup.h"

namespace qm {
namespace {

// On the small world: the effects are started through the egg command, no word is spelled.
class EggEffects : public test::WithAnswers<test::SmallWorld<test::RoundFixture>> {
 protected:
  void SetUp() override {
    RoundFixture::SetUp();
    start(mode());
    quiet_board();
  }
  virtual std::string mode() { return "timed"; }
  bool ticking() { return game().audio().is_playing(sndTickTock); }
  PhysicsWorld& physics() { return *game().physics(); }
  struct Wall {
    double x, y;
  };
  // Each wall block where its body stands (the engine keeps single precision).
  std::vector<Wall> walls() {
    std::vector<Wall> out;
    for (objSolid* w : game().all<objSolid>()) {
      BodyState b = physics().state(w->body);
      EXPECT_NEAR(b.x, w->x, 1e-3);
      EXPECT_NEAR(b.y, w->y, 1e-3);
      out.push_back({b.x, b.y});
    }
    return out;
  }
  void expect_same(const std::vector<Wall>& a, const std::vector<Wall>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_NEAR(a[i].x, b[i].x, 1e-3) << i;
      EXPECT_NEAR(a[i].y, b[i].y, 1e-3) << i;
    }
  }
  double s() { return game().scale(); }
};

TEST_F(EggEffects, FreezeInTimedModeHoldsTheClockTenSecondsAndTheTilesInMidAir) {
  objLevel* lv = level();
  objMode* m = rules();
  // The supply runs again, with 30 seconds left on the clock.
  m->set_timer(objMode::clock_timer, 12);
  m->set_timer(objMode::refill_timer, 7);
  lv->seconds = 30;
  lv->time = format_time(30);
  objLetter* t = tile(2, 'A', 4, 3);  // in mid-air
  frames(2);
  const double ty = t->y;
  ask("egg FREEZE");
  const int clock = m->timer(objMode::clock_timer);
  const int tiles = tile_count(game());
  for (int f = 0; f < 299; ++f) {
    frames(1);
    ASSERT_EQ(lv->seconds, 30) << "frame " << f;
    ASSERT_EQ(m->timer(objMode::clock_timer), clock);
  }
  EXPECT_EQ(lv->time, "00:00:30");
  EXPECT_DOUBLE_EQ(t->y, ty);
  EXPECT_EQ(tile_count(game()), tiles);  // the refill waited too
  EXPECT_TRUE(ticking());
  frames(1);  // the tenth second ends the freeze
  EXPECT_EQ(game().count<objFreeze>(), 0);
  EXPECT_FALSE(physics().paused());
  EXPECT_FALSE(ticking());
  frames(clock);
  EXPECT_EQ(lv->seconds, 29);
  EXPECT_GT(t->y, ty);
}

TEST_F(EggEffects, AFreezeHoldsTheFourRoundTimersAtAnyValueInEveryMode) {
  const int timers[] = {objMode::clock_timer, objMode::row_timer, objMode::start_rows_timer,
                        objMode::refill_timer};
  for (const char* mode : {"normal", "timed", "puzzle"})
    for (int held : {1, 2, 10}) {
      SCOPED_TRACE(std::string(mode) + ", held at " + std::to_string(held));
      sim = std::make_unique<Simulator>(options());
      start(mode);
      quiet_board();
      objLevel* lv = level();
      objMode* m = rules();
      // Every timer one step from what it does: a second off the clock, a row, an opening row, a refill.
      m->starting_rows = 2;
      lv->seconds = 60;
      for (int t : timers) m->set_timer(t, held);
      ask("egg FREEZE");
      for (int f = 0; f < 90; ++f) {
        frames(1);
        for (int t : timers) ASSERT_EQ(m->timer(t), held) << "timer " << t << ", frame " << f;
        ASSERT_EQ(lv->seconds, 60) << f;
        ASSERT_EQ(tile_count(game()), 0) << f;
        ASSERT_EQ(game().state(), State::playing);
      }
      // Once the freeze is over they go on from where they stood.
      while (game().exists<objFreeze>()) frames(1);
      EXPECT_EQ(lv->seconds, 60);
      frames(held);
      EXPECT_EQ(lv->seconds, std::string(mode) == "timed" ? 59 : 61);
      EXPECT_GT(tile_count(game()), 0);
    }
}

TEST_F(EggEffects, TwoFreezesTheFirstEndingFreesTheBoardAndSilencesBothLoops) {
  ask("egg FREEZE");
  frames(100);
  ask("egg FROZEN");
  EXPECT_EQ(game().count<objFreeze>(), 2);
  frames(200);
  EXPECT_EQ(game().count<objFreeze>(), 1);
  EXPECT_FALSE(physics().paused());
  EXPECT_FALSE(ticking());
}

class PuzzleEggEffects : public EggEffects {
  std::string mode() override { return "puzzle"; }
};

TEST_F(PuzzleEggEffects, TilesCreatedDuringAFreezeHangWhereTheyWereMade) {
  ask("egg FREEZE");
  frames(5);
  rules()->drop_row();  // as an accepted Puzzle word does
  auto tiles = game().all<objLetter>();
  ASSERT_EQ(tiles.size(), 5u);
  frames(200);
  for (objLetter* t : tiles) EXPECT_NEAR(t->y, rules()->letter_create_y, 1e-3);
  frames(100);
  for (objLetter* t : tiles) EXPECT_GT(t->y, rules()->letter_create_y);
}

TEST_F(EggEffects, PausingDuringAFreezeKeepsTheBoardFrozenAndTheLoopPlaying) {
  objLetter* t = tile(2, 'A', 4, 3);
  frames(2);
  ask("egg FREEZE");
  frames(100);
  const double ty = t->y;
  game_pause(game(), nullptr, true);
  frames(90);
  auto s = ask("state");
  EXPECT_EQ(s["effects"]["objFreeze"][0]["life"], 200);  // its own time stood still
  EXPECT_TRUE(s["effects"]["objFreeze"][0]["suspended"]);
  EXPECT_TRUE(ticking());
  game_resume(game());
  EXPECT_TRUE(physics().paused());
  frames(199);
  EXPECT_DOUBLE_EQ(t->y, ty);
  EXPECT_TRUE(ticking());
  frames(1);
  EXPECT_FALSE(physics().paused());
  EXPECT_FALSE(ticking());
  // Without a freeze, resuming lets the board go at once.
  game_pause(game(), nullptr, true);
  game_resume(game());
  EXPECT_FALSE(physics().paused());
}

TEST_F(EggEffects, ReverseTwiceRestoresTheNormalWallsBodyForBody) {
  objLevel* lv = level();
  const auto normal = walls();
  ASSERT_EQ(normal.size(), 44u);
  ask("egg REVERSE");
  auto reversed = walls();
  ASSERT_EQ(reversed.size(), 44u);
  // The reversed layout is the normal one mirrored about the board's middle.
  const double mid = lv->board_y + lv->board_height / 2;
  std::vector<Wall> mirrored = normal;
  for (Wall& w : mirrored) w.y = 2 * mid - w.y;
  auto by_place = [](const Wall& a, const Wall& b) {
    return std::round(a.x) != std::round(b.x) ? a.x < b.x : a.y < b.y;
  };
  std::sort(mirrored.begin(), mirrored.end(), by_place);
  auto sorted = reversed;
  std::sort(sorted.begin(), sorted.end(), by_place);
  expect_same(sorted, mirrored);
  EXPECT_NEAR(reversed[0].y, lv->board_y - 16 * s(), 1e-3);
  EXPECT_EQ(physics().body_count(), 44);
  ask("egg REVERSED");
  expect_same(walls(), normal);
  EXPECT_EQ(physics().body_count(), 44);
  auto st = ask("state");
  EXPECT_NEAR(st["physics"]["gravity"][1].get<double>(), 8 * s(), 1e-4);
  EXPECT_DOUBLE_EQ(rules()->letter_create_y, lv->board_y);
}

TEST_F(EggEffects, WhileReversedTilesRiseToTheCeilingAndNewOnesStartAtTheBottom) {
  objLevel* lv = level();
  ask("egg REVERSE");
  rules()->drop_row();
  auto tiles = game().all<objLetter>();
  ASSERT_EQ(tiles.size(), 5u);
  for (objLetter* t : tiles) EXPECT_DOUBLE_EQ(t->y, lv->board_y + lv->board_height);
  frames(120);
  for (objLetter* t : tiles) EXPECT_LT(t->y, lv->board_y + t->radius + 4 * s());
  // A minute later the board turns back by itself.
  frames(seconds(60) - 120);
  EXPECT_EQ(game().count<objReverse>(), 0);
  EXPECT_DOUBLE_EQ(rules()->letter_create_y, lv->board_y);
}

TEST_F(EggEffects, ATileRollingOntoThePortalComesOutOfTheExit) {
  ask("egg PORTAL");
  objPortalIn* in = game().first<objPortalIn>();
  objPortalOut* out = game().first<objPortalOut>();
  objLetter* t = create_tile(game(), TileKind::letter, in->x, in->y - 60 * s());
  t->letter = 'A';
  bool passed = false;
  for (int f = 0; f < 60 && !passed; ++f) {
    const int rings = game().count<objSelectEffect>();
    frames(1);
    if (std::abs(t->y - out->y) < 1e-6 && std::abs(t->x - out->x) < 1e-6) {
      passed = true;
      EXPECT_EQ(game().count<objSelectEffect>(), rings + 2);  // one where it went in, one where it came out
    }
  }
  ASSERT_TRUE(passed);
  frames(10);
  EXPECT_GT(t->y, out->y);  // and falls on from there
}

TEST_F(EggEffects, ATileNearTheEntryIsPushedUpAndToTheLeft) {
  ask("egg PORTAL");
  objPortalIn* in = game().first<objPortalIn>();
  // Resting on the floor just to the right of the entry, out of its reach.
  objLetter* t = create_tile(game(), TileKind::letter, in->x + 60 * s(), level()->cell_y(10));
  t->letter = 'A';
  t->set_radius(22 * s());
  const double x0 = t->x;
  frames(20);
  EXPECT_LT(t->x, x0 - 5 * s());
  EXPECT_EQ(game().count<objPortalOut>(), 1);
}

TEST_F(EggEffects, APortalPlayedTwiceWithinSixSecondsLosesItsExitToTheFirst) {
  ask("egg PORTAL");
  frames(60);
  ask("egg PORTAL");
  EXPECT_EQ(game().count<objPortalIn>(), 2);
  EXPECT_EQ(game().count<objPortalOut>(), 2);
  frames(120);  // the first entry's six seconds
  EXPECT_EQ(game().count<objPortalIn>(), 1);
  EXPECT_EQ(game().count<objPortalOut>(), 0);
  objPortalIn* second = game().first<objPortalIn>();
  objLetter* t = create_tile(game(), TileKind::letter, second->x, second->y);
  t->letter = 'A';
  const double tx = t->x;
  frames(5);
  EXPECT_GT(t->y, second->y - 1);  // not sent anywhere
  EXPECT_NEAR(t->x, tx, 2 * s());  // nor pushed
  frames(55);
  EXPECT_EQ(game().count<objPortalIn>(), 0);
}

TEST_F(EggEffects, TheBirdEndsInItsThirtyThirdFrame) {
  ask("egg FLAPPY");
  frames(32);
  ASSERT_EQ(game().count<objFlappy>(), 1);
  EXPECT_DOUBLE_EQ(game().first<objFlappy>()->x, game().W());
  EXPECT_EQ(ask("draws")["draws"].dump().find("\"bird\"") != std::string::npos, true);
  frames(1);
  EXPECT_EQ(game().count<objFlappy>(), 0);
}

TEST_F(EggEffects, BlindBlacksOutAboutNinetyFramesWithBlindedInFront) {
  ask("egg BLIND");
  frames(1);
  auto d = ask("draws")["draws"];
  int black = -1, text = -1;
  for (int i = 0; i < static_cast<int>(d.size()); ++i) {
    // The flash covers the whole screen (the wipe's black bands do not).
    if (d[i]["op"] == "rect" && d[i]["colour"] == "#000000" && d[i]["alpha"].get<double>() >= 1 &&
        d[i]["x1"] == 0 && d[i]["x2"].get<double>() == game().W())
      black = i;
    if (d[i]["op"] == "text" && d[i]["text"] == "Blinded!") text = i;
  }
  ASSERT_GE(black, 0);
  EXPECT_GT(text, black);
  int solid = 1;
  for (int f = 0; f < 120; ++f) {
    frames(1);
    auto flashes = game().all<objFlash>();
    if (!flashes.empty() && flashes[0]->alpha >= 1 - 1e-9) ++solid;
  }
  EXPECT_EQ(solid, 90);
}

TEST_F(EggEffects, TheQuotePausesTheRoundUntilThanks) {
  objLetter* t = tile(2, 'A', 4, 3);
  frames(2);
  ask("egg QUOTE");
  frames(10);
  const double ty = t->y;
  frames(30);
  EXPECT_EQ(game().state(), State::paused);
  EXPECT_DOUBLE_EQ(t->y, ty);
  objOkButton* ok = game().first<objOkButton>();
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text, "Thanks!");
  tap_at(ok->x, ok->y);
  frames(2);
  EXPECT_EQ(game().state(), State::playing);
  EXPECT_TRUE(ask("state")["popups"].empty());
  frames(10);
  EXPECT_GT(t->y, ty);
}

TEST_F(EggEffects, MotivationStampsFallOneAfterAnotherAboutAndAHalfSecondsApart) {
  ask("egg MOTIVATION");
  std::vector<long> out;
  std::set<std::string> seen;
  for (int f = 0; f < 150; ++f) {
    for (objMessage* m : game().all<objMessage>())
      if (seen.insert(m->text).second) out.push_back(f);
    frames(1);
  }
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1] - out[0], 48);
  EXPECT_EQ(out[2] - out[1], 48);
}

TEST_F(EggEffects, AnEarthquakeMergesIntoARunningShake) {
  game().create<objShake>(0, 0);
  ask("egg EARTHQUAKE");
  auto shakes = game().all<objShake>();
  ASSERT_EQ(shakes.size(), 1u);
  EXPECT_DOUBLE_EQ(shakes[0]->amount, 2 * s());
  EXPECT_EQ(shakes[0]->times, 5);
}

TEST_F(EggEffects, TheHeartSwellsFadesAndEndsAndTwoOverlap) {
  ask("egg HEART");
  ask("egg LOVE");
  EXPECT_EQ(game().count<objHeartEffect>(), 2);
  double last_scale = 0;
  int frames_alive = 0;
  while (game().count<objHeartEffect>() > 0 && frames_alive < 100) {
    last_scale = game().first<objHeartEffect>()->scale;
    frames(1);
    ++frames_alive;
  }
  EXPECT_EQ(frames_alive, 31);
  EXPECT_NEAR(last_scale, 0.85 * s(), 0.01 * s());
}

TEST_F(EggEffects, TheGrinningFaceLandsLikeAStampAndFadesAtHalfRate) {
  ask("egg TROLL");
  objTrollface* f = game().first<objTrollface>();
  int fall = 0;
  while (f->fall == 1 && fall < 100) frames(1), ++fall;
  EXPECT_EQ(fall, 18);  // 17 steps of 0.07 down from 1.5 to below 1/3, then the landing
  EXPECT_NEAR(f->scale, s() / 3, 0.07 * s());
  EXPECT_EQ(game().count<objShake>(), 1);
  int landed = 0;
  while (game().count<objTrollface>() > 0 && landed < 200) frames(1), ++landed;
  EXPECT_EQ(landed, 98);
}

TEST_F(EggEffects, SnowAndRainFillTheScreenInFrontOfEverythingAndDieOut) {
  for (const char* word : {"SNOW", "RAIN"}) {
    SCOPED_TRACE(word);
    ask(std::string("egg ") + word);
    frames(120);
    objWeather* w = game().first<objWeather>();
    ASSERT_NE(w, nullptr);
    EXPECT_GT(w->count(), 80);
    // Over the whole screen: every quarter of it has its share.
    int quarters[4] = {};
    for (const Particle& p : w->system->particles()) {
      const int q = (p.x < game().W() / 2 ? 0 : 1) + (p.y < game().H() / 2 ? 0 : 2);
      if (p.x >= 0 && p.x < game().W() && p.y >= 0 && p.y < game().H()) ++quarters[q];
    }
    for (int q : quarters) EXPECT_GT(q, w->count() / 10);
    // The last thing drawn.
    auto d = ask("draws")["draws"];
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d.back()["op"], "sprite");
    frames(180);
    EXPECT_EQ(game().count<objSnow>() + game().count<objRain>(), 0);
    frames(200);
    EXPECT_EQ(game().count<objWeather>(), 0);
  }
}

TEST_F(EggEffects, NoLoopOrEffectOutlivesThePlayScene) {
  struct Case {
    const char* how;
    void (*leave)(Game&);
    const char* scene;
  } cases[] = {
      {"Save & Exit", [](Game& gm) { gm.room_change(Scene::menu); }, "menu"},
      {"Restart", [](Game& gm) { gm.room_change(Scene::level_loading); }, "level_loading"},
      {"round end", [](Game& gm) { level_end(gm); }, "gameover"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    if (game().scene() != Scene::menu) {
      game().room_change(Scene::menu);
      ASSERT_TRUE(ask("until menu 200")["ok"]);
    }
    start("timed");
    quiet_board();
    ask("egg FREEZE");
    ask("egg SNOW");
    ask("egg REVERSE");
    frames(5);
    game_pause(game(), nullptr, true);  // the freeze is suspended with the round
    if (std::string(c.how) == "round end") game_resume(game());
    c.leave(game());
    ASSERT_TRUE(ask(std::string("until ") + c.scene + " 200")["ok"]);
    EXPECT_FALSE(ticking());
    EXPECT_TRUE(ask("state")["effects"].empty());
  }
}

// The same numbers at another width: the bird and the weather scale with the screen, not its square.
class WideEggEffects : public EggEffects {
  SimOptions options() override { return test::small_world_options(words(), 1080, 1920); }
};

TEST_F(WideEggEffects, TheBirdAndTheWeatherLookTheSameAtEveryWidth) {
  ask("egg FLAPPY");
  frames(32);
  ASSERT_EQ(game().count<objFlappy>(), 1);
  frames(1);
  EXPECT_EQ(game().count<objFlappy>(), 0);
  ask("egg SNOW");
  frames(120);
  const int n = game().first<objWeather>()->count();
  EXPECT_GT(n, 80);
  EXPECT_LT(n, 600);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// A landed text stamp ("Keep it up!") takes the same share of the screen's width at every width: its
// font grows with the layout unit, so its drawing scale must not grow with it again.
TEST(EggStamps, TextStampsTakeTheSameShareOfTheScreenAtEveryWidth) {
  std::vector<double> shares;
  for (auto [w, h] : {std::pair{360, 640}, {1080, 1920}, {1200, 1600}}) {
    SCOPED_TRACE(w);
    Simulator sim(test::small_world_options(test::few_words(), w, h));
    auto ask = [&](const std::string& line) { return test::Answer::parse(sim.handle(line)); };
    ASSERT_TRUE(ask("until menu 200")["ok"]);
    ask("start normal");
    ASSERT_TRUE(ask("until play 400")["ok"]);
    ask("frames 12");
    for (objPopUp* p : sim.game().all<objPopUp>()) sim.game().destroy(p);  // the mode's hint
    ask("egg MOTIVATION");
    ask("frames 20");  // landed
    double share = -1;
    const auto draws = ask("draws");
    for (const auto& d : draws["draws"])
      if (d["op"] == "text" && d["text"] == "Keep it up!")
        share = d["xscale"].get<double>() * sim.game().g.fonts.messageFont->size / sim.game().W();
    ASSERT_GT(share, 0);
    shares.push_back(share);
  }
  EXPECT_NEAR(shares[1], shares[0], 1e-9);
  EXPECT_NEAR(shares[2], shares[0], 1e-9);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

class PortalReach : public test::SmallWorld<test::RoundFixture> {
 protected:
  void SetUp() override {
    RoundFixture::SetUp();
    start("normal");
    quiet_board();
  }
};

// The entry's circle of 10 x scale against a tile's hit area as taps see it: a round tile's disc, a
// lightning gem's square turned with the gem.
TEST_F(PortalReach, TheEntryCircleMeetsATilesHitArea) {
  const double s = game().scale();
  struct Case {
    TileKind kind;
    double radius, angle, dx, dy;
    bool meets;
  } cases[] = {
      // Hit disc 103.5/124 of the radius: 20.9 x scale for 25, so reach 30.9.
      {TileKind::letter, 25, 0, 29.5, 0, true},
      {TileKind::letter, 25, 0, 31.5, 0, false},
      {TileKind::letter, 25, 0, 0, -29.5, true},
      // Hit square half 103.5/122 of 22: 18.7, so reach 28.7 along an axis.
      {TileKind::square_gem, 22, 0, 28, 0, true},
      {TileKind::square_gem, 22, 0, 29.5, 0, false},
      {TileKind::square_gem, 22, 0, 26, 26, false},  // past the corner: 10.4 from it
      {TileKind::square_gem, 22, 0, 22, 22, true},   // 4.7 from the corner
      // Turned by 45 degrees its corner points along the axis: 26.4 out, reach 36.4.
      {TileKind::square_gem, 22, 45, 36, 0, true},
      {TileKind::square_gem, 22, 45, 37.5, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " " << c.angle << " " << c.dx << ","
                                    << c.dy);
    objLetter* t = create_tile(game(), c.kind, 150 * s, 200 * s, c.radius * s);
    t->image_angle = c.angle;
    EXPECT_EQ(hit_area_overlaps(*t, t->x + c.dx * s, t->y + c.dy * s, 10 * s), c.meets);
    game().destroy(t);
  }
}

}  // namespace
}  // namespace qm
