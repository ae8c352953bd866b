// Achievements, leaderboards and adverts: what the game asks of the platform, on each kind of device,
// signed in or out, online or off.
#include <algorithm>
#include <set>

#include "core/helpers.h"
#include "game/scenes.h"
#include "round/loader.h"
#include "services/achievements.h"
#include "services/adverts.h"
#include "services/identifiers.h"
#include "support/gameover_fixture.h"
#include "support/small_world.h"
#include "support/test_platform.h"
#include "ui/widgets.h"

namespace qm {
namespace {

using test::RoundResult;

// Identifiers are 18 characters long: the first 16 are common to all of them and the last two tell
// them apart. The names must map to identifiers and back without loss, while a name or identifier
// that is not known gives an empty string instead of an error.
TEST(Identifiers, EveryNameHasAnIdentifierOfThePlatformsForm) {
  const auto& ach = achievement_names();
  const auto& lbs = leaderboard_names();
  ASSERT_EQ(ach.size(), 14u);
  ASSERT_EQ(lbs, (std::vector<std::string>{"lb_normal", "lb_timed", "lb_puzzle"}));
  std::set<std::string> ids;
  const std::string prefix = service_id(ach.front()).substr(0, 16);
  for (const auto* names : {&ach, &lbs}) {
    for (const std::string& name : *names) {
      SCOPED_TRACE(name);
      const std::string id = service_id(name);
      EXPECT_EQ(id.size(), 18u);
      EXPECT_EQ(id.substr(0, 16), prefix);
      EXPECT_EQ(service_name(id), name);
      ids.insert(id);
    }
  }
  // 14 achievements and 3 leaderboards go into one set, so an identifier shared between the two
  // kinds would also bring the count below 17.
  EXPECT_EQ(ids.size(), 17u);  // no two alike
  EXPECT_EQ(service_id("ach_unknown"), "");
  EXPECT_EQ(service_name(""), "");
  EXPECT_EQ(advert_app_id().size(), 20u);
  EXPECT_EQ(advert_zone_id().size(), 20u);
}

// The enum's numeric value serves as the index into the list of names. Adding or moving an entry
// in one of them without the other breaks this test.
TEST(Identifiers, EachAchievementOfTheEnumIsTheCataloguesNameInItsPlace) {
  const std::vector<std::pair<Achievement, const char*>> cases = {
      {Achievement::easter_egg, "ach_easter_egg"},
      {Achievement::nine_letters, "ach_nine_letters"},
      {Achievement::chain_explosions, "ach_chain_explosions"},
  };
  // These pairs are written out by hand, so they tie the enumerators themselves to their names;
  // the loop below only ties numbers to places.
  for (const auto& [achievement, name] : cases) EXPECT_STREQ(achievement_name(achievement), name);
  const auto& names = achievement_names();
  for (size_t i = 0; i < names.size(); ++i) {
    const char* name = achievement_name(static_cast<Achievement>(i));
    EXPECT_EQ(name, names[i]);
    EXPECT_NE(service_id(name), "") << name;
  }
}

struct Device {
  OsKind os;
  bool available, signed_in, network;
};

// Labels a failure with the device it happened on, since the tests below run through many devices
// in one body.
std::string name_of(const Device& d) {
  return std::string(os_name(d.os)) + (d.available ? " available" : " unavailable") +
         (d.signed_in ? " signed-in" : " signed-out") + (d.network ? " online" : " offline");
}

// Every combination of the four switches.
std::vector<Device> every_device() {
  // Three systems times eight bit patterns make 24 devices. Bit 0 is available, bit 1 signed in
  // and bit 2 network, so bits = 5 is a platform that is there and online with the player signed
  // out.
  std::vector<Device> out;
  for (OsKind os : {OsKind::desktop, OsKind::ios, OsKind::android})
    for (int bits = 0; bits < 8; ++bits)
      out.push_back({os, (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0});
  return out;
}

// On the small world: the rounds are ended with results of the test's own.
class OnDevice : public test::SmallWorld<test::GameOverFixture> {
 protected:
  // Starts a new simulator, so grants, posts and statistics of the previous device do not carry
  // over. The system is chosen before the simulator is built, but the three switches are set only
  // once the menu is up, so start-up does not see them. Anything taken from game() before this
  // call belongs to the old simulator and must be fetched again.
  void use(const Device& d) {
    SimOptions o = options();
    o.os = d.os;
    sim = std::make_unique<Simulator>(o);
    to_menu();
    ask(std::string("set services ") + (d.available ? "1" : "0"));
    ask(std::string("set signed_in ") + (d.signed_in ? "1" : "0"));
    ask(std::string("set network ") + (d.network ? "1" : "0"));
  }
  // The grants in the order they were made, repeats included. The list grows over all rounds
  // played in one simulator.
  std::vector<std::string> achievements() {
    return ask("state")["services"]["achievements"].get<std::vector<std::string>>();
  }
};

// One round is ended on each of the 24 devices, and three things are checked that depend on
// different switches: grants on the platform alone, posting on all three switches, and the
// button's label on those and the system.
TEST_F(OnDevice, RoundEndGrantsPostsAndTheButtonsLabelFollowThePlatform) {
  for (const Device& d : every_device()) {
    SCOPED_TRACE(name_of(d));
    use(d);
    Stats& st = game().g.stats;
    // With Timed and Puzzle already scored, this Normal round is the one that completes all modes.
    // The letters start ten short of 10000, so the round's own letters must be added before the
    // last grant is decided.
    st.timedhighscore = 10;
    st.puzzlehighscore = 20;
    st.lettersused = 9990;
    // 5200 is the score, past the 5000 of one achievement and posted below as it stands. 7300 is
    // the time in seconds, past the 7200 of two hours.
    objGameover* go = end_round("normal", {5200, 4, 7300, 12});
    ASSERT_TRUE(go);
    const bool reachable = d.available && d.signed_in && d.network;
    auto s = ask("state");
    // Grants go through whenever the platform is there, signed in or not, online or not.
    const std::vector<std::string> granted = {"ach_normal_three_stars", "ach_score_5000",
                                              "ach_all_modes_scored", "ach_two_hours",
                                              "ach_ten_thousand_letters"};
    EXPECT_EQ(achievements(), d.available ? granted : std::vector<std::string>{});
    // The score goes only to a reachable leaderboard, and nothing waits to be sent later.
    EXPECT_EQ(s["services"]["scores"],
              reachable ? test::Answer::parse(R"([["lb_normal",5200.0]])") : test::Answer::array());
    // A reachable leaderboard adds one row to the screen.
    EXPECT_EQ(s["gameover"]["rows"].size(), reachable ? 7u : 6u);
    EXPECT_EQ(s["gameover"]["leaderboard"], "lb_normal");
    // A desktop's own board holds the round already: nothing is left to submit there.
    EXPECT_EQ(game().first<objLeaderboardsButton>()->text,
              reachable || d.os == OsKind::desktop ? "Leaderboards" : "Submit Score");
    // Everything is switched on only after the round has ended. A score held back for later would
    // go out during the 30 frames and raise the count from 0 to 1; where it was posted already,
    // the count of 1 also shows it is not sent twice.
    ask("set network 1");
    ask("set services 1");
    ask("set signed_in 1");
    frames(30);
    EXPECT_EQ(ask("state")["services"]["scores"].size(), reachable ? 1u : 0u);
  }
}

// A press has one of three outcomes: a view, a request to sign in, or a message. On iOS it is the
// message even when the platform is available, signed in and online.
TEST_F(OnDevice, TheAchievementsAndLeadersButtonsOpenAViewOnlyOnAnOnlineAndroid) {
  for (const Device& d : every_device()) {
    if (d.os == OsKind::desktop) continue;  // the device's own screens: RecordsScreens
    SCOPED_TRACE(name_of(d));
    use(d);
    Game& gm = game();
    // The two buttons stand at different heights so that each tap reaches only its own.
    // Achievements is tapped first, which fixes the order of the lists compared below.
    auto* ach = gm.create<objAchievementsButton>(gm.W() / 2, gm.H() / 3);
    auto* leaders = gm.create<objLeadersButton>(gm.W() / 2, gm.H() * 2 / 3);
    frames(1);
    tap_entity(ach);
    tap_entity(leaders);
    auto s = ask("state");
    const bool android_online = d.os == OsKind::android && d.network && d.available;
    std::vector<std::string> views, messages;
    // Each button asks for itself, so a signed-out player on an online Android who presses both is
    // asked twice.
    int sign_ins = 0;
    if (!android_online)
      messages = {"Could not connect to achievements, please try again later.",
                  "Could not connect to leaderboards, please try again later."};
    else if (d.signed_in)
      views = {"achievements", "leaderboards"};
    else
      sign_ins = 2;
    // All three outcomes are compared on every device, so the two that are not expected are
    // checked to be absent.
    EXPECT_EQ(s["services"]["views"].get<std::vector<std::string>>(), views);
    EXPECT_EQ(s["message_boxes"].get<std::vector<std::string>>(), messages);
    EXPECT_EQ(s["services"]["sign_ins"], sign_ins);
  }
}

// The press that asks for the sign-in is spent on it: the list ends with a single view, the one
// opened by the second press. That press asks for no further sign-in, so the count stays at 1.
TEST_F(OnDevice, AfterSigningInThePressOpensTheView) {
  use({OsKind::android, true, false, true});
  auto* ach = game().create<objAchievementsButton>(game().W() / 2, game().H() / 2);
  frames(1);
  tap_entity(ach);
  EXPECT_EQ(ask("state")["services"]["sign_ins"], 1);
  ask("set signed_in 1");
  tap_entity(ach);
  auto s = ask("state");
  EXPECT_EQ(s["services"]["views"], test::Answer::array({"achievements"}));
  EXPECT_EQ(s["services"]["sign_ins"], 1);
}

// The device is signed out and offline, which holds back no grant. The letters stay above 10000
// throughout, so that achievement comes again at the end of every round, while the stars come only
// from a round that scores enough.
TEST_F(OnDevice, RoundEndAchievementsAreGrantedAgainWhileTheyHoldAndTimedNeverReachesTwoHours) {
  use({OsKind::android, true, false, false});
  game().g.stats.lettersused = 20000;
  game().g.stats.normalhighscore = 1;  // with Timed and then Puzzle scored, every mode has scored
  end_round("timed", {3100, 2, 0, 5});
  end_round("timed", {100, 2, 0, 5});
  // The first Timed round gives the stars and the letters, the second only the letters. All modes
  // are not yet scored because Puzzle is still missing.
  EXPECT_EQ(achievements(), (std::vector<std::string>{"ach_timed_three_stars", "ach_ten_thousand_letters",
                                                      "ach_ten_thousand_letters"}));
  // A Timed round's time ends up as 120 seconds, far below the 7200 that two hours need.
  EXPECT_EQ(game().g.time, 120);
  // Exactly 7200 seconds is enough for two hours, and exactly 3000 points for the three stars in
  // Puzzle.
  end_round("puzzle", {3000, 2, 7200, 5});
  auto a = achievements();
  // The first three grants are those of the two Timed rounds checked above; the rest belong to the
  // Puzzle round.
  EXPECT_EQ(std::vector<std::string>(a.begin() + 3, a.end()),
            (std::vector<std::string>{"ach_puzzle_three_stars", "ach_all_modes_scored", "ach_two_hours",
                                      "ach_ten_thousand_letters"}));
}

// The game is booted directly on a test platform, without the simulator, because the sign-in is
// decided during boot and the switches must be set before it. A player reported as signed in on a
// platform that is not there causes no request either.
TEST(StartUp, SignsInOnlyWhenThePlatformIsThereAndThePlayerIsOut) {
  struct Case {
    bool available, signed_in;
    int sign_ins;
  } cases[] = {{false, false, 0}, {true, true, 0}, {true, false, 1}, {false, true, 0}};
  for (OsKind os : {OsKind::desktop, OsKind::ios, OsKind::android}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << os_name(os) << " " << c.available << c.signed_in);
      // Declared before the game, so it is destroyed after it. A new one for each case also starts
      // the counts and events from nothing.
      test::TestPlatform tp;
      tp.device.os_kind = os;
      tp.services.is_available = c.available;
      tp.services.is_signed_in = c.signed_in;
      GameConfig config;
      config.assets_dir = QUILLOMO_ASSETS_DIR;
      config.seed = 1;
      Game game(tp.platform(), config);
      game.boot(register_scenes);
      EXPECT_EQ(tp.services.sign_ins, c.sign_ins);
      // The video network is set up on Android only, with the account's identifiers.
      if (os == OsKind::android) {
        ASSERT_EQ(tp.adverts.events.size(), 1u);
        EXPECT_EQ(tp.adverts.events[0].first, "video_setup");
        EXPECT_EQ(tp.adverts.events[0].second, advert_app_id() + "/" + advert_zone_id());
        EXPECT_EQ(game.g.ZoneId, advert_zone_id());
      } else {
        EXPECT_TRUE(tp.adverts.events.empty());
        EXPECT_EQ(game.g.ZoneId, "");
      }
      // Boot makes no draw for the video; that is left to the loader of a round.
      EXPECT_EQ(game.g.showAd, 0);
    }
  }
}

// --- adverts ------------------------------------------------------------------------------------------

// On the small world: the rounds are ended with results of the test's own.
using Adverts = test::SmallWorld<test::GameOverFixture>;

// Four conditions must hold together: network, adverts on, at least three rounds finished in the
// lifetime and at least one in this run. The counts are of rounds finished before the one being
// loaded, so 3 means that the fourth is loading.
TEST_F(Adverts, TheVideoDrawNeedsAnEarlierRoundOfThisRunAndThreeInTheLifetime) {
  struct Case {
    bool network;
    int ads;
    double gamesplayed;
    int this_session;
    bool eligible;
  } cases[] = {
      {true, 1, 3, 1, true},   // the fourth lifetime round, played second in a run
      {true, 1, 3, 0, false},  // the fourth lifetime round, played first in a run
      {true, 1, 2, 1, false}, {false, 1, 9, 4, false}, {true, 0, 9, 4, false}, {true, 1, 40, 12, true},
  };
  to_menu();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gamesplayed << " " << c.this_session);
    ask(std::string("set network ") + (c.network ? "1" : "0"));
    game().g.settings.ads = c.ads;
    game().g.stats.gamesplayed = c.gamesplayed;
    game().g.gamesPlayedThisSession = c.this_session;
    EXPECT_EQ(video_draw_eligible(game()), c.eligible);
    // Over many loads an eligible round draws both ways; an ineligible one keeps the previous draw.
    std::set<int> seen;
    // Starting from both values shows that an ineligible round keeps a 1 as well as a 0, and does
    // not simply clear it.
    for (int previous : {0, 1}) {
      for (int i = 0; i < 40; ++i) {
        game().g.showAd = previous;
        draw_video_advert(game());
        seen.insert(game().g.showAd);
        if (!c.eligible) {
          EXPECT_EQ(game().g.showAd, previous);
        }
      }
    }
    // This holds in both kinds of case, for different reasons: an eligible round must draw both
    // values within its 80 tries, while an ineligible one only hands back the 0 and the 1 it was
    // given.
    EXPECT_EQ(seen.size(), 2u);
  }
}

// Here the counts are raised by rounds really ended, not set by hand, so the test also covers when
// they go up in relation to the loader's draw. With 2 finished before, the rounds load at 2, 3 and
// 4 in the lifetime and 0, 1 and 2 in the run: no draw, then two draws.
TEST_F(Adverts, TheFourthRoundAsTheSecondOfARunIsDrawnForButNotAsTheFirst) {
  // Whether a loader drew is seen by a value no draw can give: it stays only when no draw was made.
  constexpr int kUndrawn = 7;
  struct Case {
    double finished_before_the_run;
    std::vector<bool> drawn;  // for each round of the run, from its first
  } cases[] = {
      {2, {false, true, true}},  // the fourth lifetime round comes second in the run
      {3, {false, true}},        // the fourth lifetime round comes first in the run
      {0, {false, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finished_before_the_run);
    // A new simulator is a new run: its count of rounds played starts again at 0, while the
    // lifetime count is set by hand below.
    sim = std::make_unique<Simulator>(options());
    to_menu();
    game().g.settings.modeMessage = 0;
    game().g.stats.gamesplayed = c.finished_before_the_run;
    for (size_t round = 0; round < c.drawn.size(); ++round) {
      SCOPED_TRACE(round);
      // Put back before every round. Otherwise the value drawn in one round would still be there
      // in the next and pass for a new draw.
      game().g.showAd = kUndrawn;
      ask("start normal");
      ASSERT_TRUE(run("until play 400"));
      EXPECT_EQ(game().g.showAd != kUndrawn, c.drawn[round]);
      // Ends the round without playing it. The game-over screen must be reached before the next
      // start, so that this round is counted when the next loader decides.
      level_end(game());
      ASSERT_TRUE(run("until gameover 200"));
    }
  }
}

// The first case has all three conditions; each of the others takes away exactly one, so none of
// them can be made up for by the other two.
TEST_F(Adverts, TheRoundEndVideoNeedsTheNetworkTheSettingAndTheDraw) {
  struct Case {
    bool network;
    int ads, show;
    bool video;
  } cases[] = {{true, 1, 1, true}, {false, 1, 1, false}, {true, 0, 1, false}, {true, 1, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.network << c.ads << c.show);
    SimOptions o = options();
    o.os = OsKind::android;
    sim = std::make_unique<Simulator>(o);
    to_menu();
    game().g.settings.ads = c.ads;
    game().g.settings.modeMessage = 0;
    ask("start puzzle");
    ASSERT_TRUE(run("until play 400"));
    // Set only once play has begun, after the loader has had its turn, so that the outcome does
    // not hang on a random draw. The network is switched here too, because it is its state at the
    // round's end that is tested.
    game().g.showAd = c.show;  // as the loader left it
    ask(std::string("set network ") + (c.network ? "1" : "0"));
    level_end(game());
    ASSERT_TRUE(run("until gameover 200"));
    auto ads = ask("state")["ads"];
    EXPECT_EQ(ads["videos"], c.video ? 1 : 0);
    if (c.video) {
      // The video is the last event, after the set-up made at boot, and is shown for the advert
      // zone's identifier.
      EXPECT_EQ(ads["events"].back(), test::Answer::array({"video_show", advert_zone_id()}));
    }
    EXPECT_EQ(game().g.showAd, c.show);  // left for the next loader to decide
  }
}

// The record of hidden slots grows with each menu shown. With adverts on, two menus give 0, 1, 0,
// 1; with adverts off before the second, it stays at 0, 1.
TEST_F(Adverts, TheMenuHidesTwoBannerSlotsOnlyWithAdvertsOn) {
  for (int ads : {1, 0}) {
    SCOPED_TRACE(ads);
    sim = std::make_unique<Simulator>(options());
    to_menu();
    game().g.settings.ads = ads;
    end_round("normal", {10});
    ask("key back");
    ASSERT_TRUE(run("until menu 200"));
    auto hidden = ask("state")["ads"]["banners_hidden"].get<std::vector<int>>();
    // The first menu came with the defaults (adverts on); the second with the setting.
    std::vector<int> expected = {0, 1};
    if (ads == 1) expected.insert(expected.end(), {0, 1});
    EXPECT_EQ(hidden, expected);
  }
}

// With adverts off and no network the first call fails only because no interstitial is available:
// making one available is the sole change before the second call succeeds. Interstitials are
// counted apart from videos.
TEST_F(Adverts, InterstitialsShowWhenAvailableWhateverTheSettingOrNetwork) {
  to_menu();
  game().g.settings.ads = 0;
  ask("set network 0");
  EXPECT_FALSE(show_interstitial(game()));
  ask("set interstitial 1");
  EXPECT_TRUE(show_interstitial(game()));
  auto ads = ask("state")["ads"];
  EXPECT_EQ(ads["interstitials"], 1);
  EXPECT_EQ(ads["videos"], 0);
}

// The whole list of events is compared, so the preload must come before the fire and each must
// happen just once in a full press and release.
TEST_F(Adverts, TheMoreGamesButtonPreloadsItsEventAndFiresItOnRelease) {
  to_menu();
  auto* b = game().create<objMoreGamesButton>(game().W() / 2, game().H() / 2);
  EXPECT_EQ(b->text, "More Games");
  EXPECT_EQ(b->image(), game().g.sprites.purple_button_sprite);
  frames(1);
  tap_entity(b);
  EXPECT_EQ(ask("state")["ads"]["events"],
            test::Answer::parse(R"([["preload","more_games"],["fire","more_games"]])"));
}

// A request for entries is accepted without failing, but no answer to it ever arrives, so a caller
// must not wait for one.
TEST(DesktopPlatform, IsUnavailableAndShowsNothing) {
  DesktopGameServices services;
  DesktopAdverts adverts;
  EXPECT_FALSE(services.available());
  EXPECT_FALSE(services.signed_in());
  services.request_entries("x", 0, 1, 0);
  EXPECT_TRUE(services.take_events().empty());
  EXPECT_FALSE(adverts.interstitial_available());
}

// Board A holds 120 and then 90, board B 300. The answer must be 120: the best of the board asked
// for, not its latest score and not the best of all boards.
TEST(FakeServices, AnswersTheTopEntryAFewFramesLater) {
  FakeGameServices fake;
  fake.post_score("B", 300);
  fake.post_score("A", 120);
  fake.post_score("A", 90);
  fake.request_entries("A", 0, 1, 0);
  EXPECT_EQ(fake.requests, (std::vector<std::string>{"A 0 1 0"}));
  int frames = 0;
  std::vector<AsyncEvent> got;
  // Each call of take_events stands for one frame. The limit of 100 ends the loop if no answer
  // comes.
  while (got.empty() && frames < 100) {
    got = fake.take_events();
    ++frames;
  }
  // The count includes the call that delivered the answer, so the answer comes on call number
  // kAnswerDelay itself.
  EXPECT_EQ(frames, FakeGameServices::kAnswerDelay);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, AsyncEvent::Kind::services);
  EXPECT_EQ(got[0].leaderboard, "A");
  EXPECT_EQ(got[0].score, 120);
  // An answer is handed out once; taking it removes it.
  EXPECT_TRUE(fake.take_events().empty());
}

}  // namespace
}  // namespace qm
