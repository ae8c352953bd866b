// The easter-egg words: the table, the normalisation, what each row starts (played through the
// simulator's `egg` command and spelled on a real board) and the achievement that every match grants.
#include "round/easteregg.h"

#include <cctype>
#include <set>

#include "core/sounds.h"
#include "platform/data.h"
#include "platform/ini.h"
#include "platform/storage.h"
#include "round/mode.h"
#include "services/identifiers.h"
#include "support/answers.h"
#include "support/egg_checks.h"
#include "support/round_fixture.h"
#include "support/small_world.h"

namespace qm {
namespace {

TEST(EggWords, NormaliseToUpperCaseAndDropOneFinalS) {
  struct Case {
    const char* word;
    const char* normal;
    std::optional<Egg> egg;
  } cases[] = {
      {"cows", "COW", Egg::cow},
      {"SS", "S", std::nullopt},
      {"reverses", "REVERSE", Egg::reverse},
      {"Ads", "AD", Egg::advert},
      {"EXPLOSIONS", "EXPLOSION", Egg::explode},
      {"zombies", "ZOMBIE", Egg::zombie},
      {"ZOMBIE", "ZOMBIE", Egg::zombie},
      {"sheep", "SHEEP", Egg::sheep},
      {"burns", "BURN", Egg::fire},
      {"S", "", std::nullopt},
      {"", "", std::nullopt},
      {"COWSS", "COWS", std::nullopt},  // only one S goes
      {"TROLLFACE", "TROLLFACE", Egg::troll},
      {"CAT", "CAT", std::nullopt},
      {"REVERS", "REVER", std::nullopt},  // the table is compared whole
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(normalise_egg_word(c.word), c.normal);
    EXPECT_EQ(egg_for(c.word), c.egg);
  }
}

TEST(EggWords, TheTableHoldsEveryWordOnceAndNoneEndsInS) {
  EXPECT_EQ(egg_words().size(), 46u);
  std::set<std::string> seen;
  for (const EggWord& w : egg_words()) {
    EXPECT_TRUE(seen.insert(w.word).second) << w.word;
    EXPECT_NE(std::string(w.word).back(), 'S') << w.word;  // a final S could never match
  }
}

TEST(EggWords, QuotationsAreShortCreditedLines) {
  int direct = 0;
  for (const char* q : egg_quotes()) {
    SCOPED_TRACE(q);
    std::vector<std::string> lines;
    std::string text = q;
    for (size_t at = 0;;) {
      size_t hash = text.find('#', at);
      lines.push_back(text.substr(at, hash == std::string::npos ? std::string::npos : hash - at));
      if (hash == std::string::npos) break;
      at = hash + 1;
    }
    for (const auto& l : lines) EXPECT_LE(l.size(), 30u);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.back().rfind("- ", 0), 0u);  // the author's line
    const bool blank = lines[lines.size() - 2].empty();
    const size_t text_lines = lines.size() - 1 - (blank ? 1 : 0);
    EXPECT_GE(text_lines, 3u);
    EXPECT_LE(text_lines, 5u);
    if (!blank) ++direct;
  }
  EXPECT_EQ(direct, 1);
}

// On the small world: the words reach the eggs through the egg command, past the dictionary.
class EasterEggs : public test::WithAnswers<test::SmallWorld<test::RoundFixture>> {
 protected:
  void SetUp() override {
    RoundFixture::SetUp();
    ask("set services 1");
    ask("set interstitial 1");
    start("timed");
    quiet_board();
  }
  int egg_achievements() {
    auto& sv = dynamic_cast<FakeGameServices&>(game().platform().services);
    return static_cast<int>(std::count_if(sv.achievements.begin(), sv.achievements.end(), [](const auto& a) {
      return a.first == service_id("ach_easter_egg");
    }));
  }
  // Ends every effect a previous egg left, as their own ends would, and lets the round run again.
  void clear_effects() {
    Game& gm = game();
    for (Entity* e : gm.everything())
      if (dynamic_cast<objPopUp*>(e)) gm.destroy(e);
    for (Entity* e : gm.everything())
      if (dynamic_cast<objFreeze*>(e) || dynamic_cast<objReverse*>(e) || dynamic_cast<objPortalIn*>(e) ||
          dynamic_cast<objPortalOut*>(e) || dynamic_cast<objFlappy*>(e) || dynamic_cast<objSnow*>(e) ||
          dynamic_cast<objRain*>(e) || dynamic_cast<objWeather*>(e) || dynamic_cast<objHeartEffect*>(e) ||
          dynamic_cast<objTrollface*>(e) || dynamic_cast<objMessage*>(e) || dynamic_cast<objFlash*>(e) ||
          dynamic_cast<objShake*>(e) || dynamic_cast<objExplosion*>(e) || dynamic_cast<objLightning*>(e))
        gm.destroy(e);
    level()->messages.clear();
    frames(1);
    auto& ads = dynamic_cast<FakeAdverts&>(game().platform().adverts);
    ads.interstitials = 0;
    ask("state");  // drains the sounds so far
  }
};

TEST_F(EasterEggs, EveryWordThroughTheEggCommandStartsItsEffectAndGrantsTheAchievementOnce) {
  for (const EggWord& w : egg_words()) {
    SCOPED_TRACE(w.word);
    clear_effects();
    const int before = egg_achievements();
    // Played as the game would meet it: any case, with a final S where the word allows one.
    ASSERT_TRUE(ask(std::string("egg ") + w.word)["ok"]);
    auto s = ask("state");
    test::expect_started(game(), w.egg, s, 0);
    EXPECT_EQ(egg_achievements(), before + 1);
  }
}

TEST_F(EasterEggs, WordsOutsideTheTableGrantNothingAndPluralsPlay) {
  struct Case {
    const char* word;
    int achievements;
    const char* sound;
  } cases[] = {{"SS", 0, nullptr},          {"cat", 0, nullptr},     {"COWS", 1, "sndCow"},
               {"ZOMBIES", 1, "sndZombie"}, {"BURNING", 1, nullptr}, {"moos", 1, "sndCow"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    clear_effects();
    const int before = egg_achievements();
    ask(std::string("egg ") + c.word);
    auto s = ask("state");
    EXPECT_EQ(egg_achievements(), before + c.achievements);
    if (c.sound)
      EXPECT_TRUE(test::played(s, c.sound, game().g.settings.soundVolume));
    else
      EXPECT_TRUE(s["sounds"].empty()) << s["sounds"];
  }
}

TEST_F(EasterEggs, AnAdvertWordWithoutAnInterstitialShowsNothingButCounts) {
  ask("set interstitial 0");
  clear_effects();
  ask("egg ADVERTS");
  auto s = ask("state");
  EXPECT_EQ(s["ads"]["interstitials"], 0);
  EXPECT_EQ(egg_achievements(), 1);
}

TEST_F(EasterEggs, TheEggCommandNeedsThePlayScene) {
  game().room_change(Scene::menu);
  ASSERT_TRUE(ask("until menu 200")["ok"]);
  EXPECT_FALSE(ask("egg COW")["ok"]);
  EXPECT_FALSE(ask("egg")["ok"]);
}

TEST_F(EasterEggs, EnterTogglesReversedGravityAndGrantsTheAchievementEachTime) {
  for (int i = 0; i < 3; ++i) {
    ask("key enter");
    frames(1);
    EXPECT_EQ(game().count<objReverse>(), i % 2 == 0 ? 1 : 0);
    EXPECT_EQ(egg_achievements(), i + 1);
  }
}

TEST_F(EasterEggs, EnterDoesNothingOnceTheRoundHasEnded) {
  level_end(game());
  // Through the game-over stamp's two seconds.
  for (int f = 0; f < seconds(2) - 2; f += 6) {
    ask("key enter");
    frames(1);
    EXPECT_EQ(game().count<objReverse>(), 0) << f;
    frames(5);
  }
  EXPECT_EQ(egg_achievements(), 0);
  EXPECT_EQ(game().scene(), Scene::play);
}

// Each row once more, spelled on a Timed board that holds the word's letters and submitted with the
// tick, as a player would. The seeds come from tools/eggs/find_seeds.py; when the game's tile supply
// changes, the search goes on from there for a while. One test a row, so that the rows run side by side.
// They play on the small world, whose dictionary is every row's shortest word: that each of those is
// in the shipped dictionary too is the test after them.
std::vector<std::string> shortest_egg_words() {
  std::set<std::string> words;
  for (const EggWord& w : egg_words()) words.insert(test::shortest_word(w.egg));
  return {words.begin(), words.end()};
}
struct SpelledRow {
  Egg egg;
  int seed_hint;
};
class SpelledEggs : public test::WithAnswers<test::SmallWorld<test::RoundFixture>>,
                    public testing::WithParamInterface<SpelledRow> {
 protected:
  std::vector<std::string> words() override { return shortest_egg_words(); }
};

TEST_P(SpelledEggs, StartsItsEffect) {
  const auto [egg, hint] = GetParam();
  const std::string word = test::shortest_word(egg);
  bool spelled = false;
  for (int seed = hint; seed < hint + 40 && !spelled; ++seed) {
    sim = std::make_unique<Simulator>(
        test::small_world_options(words(), 360, 640, static_cast<uint64_t>(seed)));
    ask("set services 1");
    ask("set interstitial 1");
    start("timed");
    frames(150);
    spelled = ask("spell " + word)["ok"].get<bool>();
  }
  ASSERT_TRUE(spelled) << "no board nearby holds " << word << "; rerun tools/eggs/find_seeds.py";
  ask("state");  // drain
  ask("submit");
  auto s = ask("state");
  ASSERT_FALSE(s["log"].empty());
  EXPECT_EQ(s["log"][0], word);
  test::expect_started(game(), egg, s, 1);
  EXPECT_EQ(std::count(s["services"]["achievements"].begin(), s["services"]["achievements"].end(),
                       "ach_easter_egg"),
            1);
}

INSTANTIATE_TEST_SUITE_P(
    EveryRow, SpelledEggs,
    testing::Values(SpelledRow{Egg::sheep, 5}, SpelledRow{Egg::cow, 2}, SpelledRow{Egg::duck, 3},
                    SpelledRow{Egg::chicken, 3}, SpelledRow{Egg::zombie, 9}, SpelledRow{Egg::explode, 6},
                    SpelledRow{Egg::lightning, 14}, SpelledRow{Egg::earthquake, 15},
                    SpelledRow{Egg::troll, 1}, SpelledRow{Egg::rain, 1}, SpelledRow{Egg::snow, 2},
                    SpelledRow{Egg::blind, 1}, SpelledRow{Egg::advert, 1}, SpelledRow{Egg::motivation, 8},
                    SpelledRow{Egg::flappy, 18}, SpelledRow{Egg::heart, 1}, SpelledRow{Egg::portal, 2},
                    SpelledRow{Egg::quote, 1}, SpelledRow{Egg::fire, 1}, SpelledRow{Egg::freeze, 4},
                    SpelledRow{Egg::reverse, 8}),
    [](const testing::TestParamInfo<SpelledRow>& row) {
      std::string name;
      for (char c : test::shortest_word(row.param.egg))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      return name;
    });

TEST(SpelledEggWords, EveryRowsShortestWordIsInTheShippedDictionary) {
  const auto text = read_file(std::string(QUILLOMO_ASSETS_DIR) + "/data.ini");
  ASSERT_TRUE(text);
  StringMap shipped;
  map_deserialise(Ini::parse(*text).get("DATA", "a", ""), shipped);
  ASSERT_GT(shipped.size(), 100000u);
  for (const std::string& w : shortest_egg_words()) EXPECT_EQ(shipped.count(w), 1u) << w;
}

}  // namespace
}  // namespace qm
