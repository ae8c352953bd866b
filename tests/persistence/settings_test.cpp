#include "persistence/settings.h"

#include <gtest/gtest.h>

#include "core/globals.h"
#include "platform/data.h"
#include "support/game_fixture.h"

namespace qm {
namespace {

TEST(StringSplit, KeepsEveryItemIncludingEmptyOnes) {
  struct Case {
    std::string text;
    std::vector<std::string> parts;
  } cases[] = {
      {"", {""}},        {"abc", {"abc"}}, {"a|b|c", {"a", "b", "c"}}, {"a||c", {"a", "", "c"}},
      {"a|", {"a", ""}}, {"|", {"", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(string_split(c.text, '|'), c.parts) << c.text;
}

TEST(Base64, StandardAlphabetWithPaddingBothWays) {
  struct Case {
    std::string plain, encoded;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"0.75|0|1", "MC43NXwwfDE="},
               {std::string("\xff\xfe?>", 4), "//4/Pg=="}};
  for (const auto& c : cases) {
    EXPECT_EQ(base64_encode(c.plain), c.encoded);
    bool ok = false;
    EXPECT_EQ(base64_decode(c.encoded, &ok), c.plain);
    EXPECT_TRUE(ok) << c.encoded;
  }
  bool ok = true;
  base64_decode("not base64!", &ok);
  EXPECT_FALSE(ok);
}

TEST(SettingsText, DefaultsAndTheLockFieldRule) {
  Settings d;
  EXPECT_EQ(settings_text(d), "0.75|0|1|1|1|1|0|0|1|1");
  // Seven or nine fields keep the default locks; ten read them.
  Settings seven = settings_from_text("0.5|0.25|0|0|0|0|1");
  EXPECT_DOUBLE_EQ(seven.soundVolume, 0.5);
  EXPECT_DOUBLE_EQ(seven.musicVolume, 0.25);
  EXPECT_EQ(seven.ads + seven.timeBar + seven.alarmSound + seven.modeMessage, 0);
  EXPECT_EQ(seven.theme, 1);
  EXPECT_EQ(std::tuple(seven.normalLocked, seven.timedLocked, seven.puzzleLocked), std::tuple(0, 1, 1));
  Settings nine = settings_from_text("0.5|0.25|0|0|0|0|1|1|0");
  EXPECT_EQ(std::tuple(nine.normalLocked, nine.timedLocked, nine.puzzleLocked), std::tuple(0, 1, 1));
  Settings ten = settings_from_text("0.5|0.25|0|0|0|0|1|1|0|0");
  EXPECT_EQ(std::tuple(ten.normalLocked, ten.timedLocked, ten.puzzleLocked), std::tuple(1, 0, 0));
}

TEST(SettingsText, DamagedFieldsTakeTheirDefaults) {
  const Settings d;
  struct Case {
    const char* what;
    std::string plain;
  } cases[] = {
      {"words instead of numbers", "loud|quiet|yes|no|1|1|0|0|1|1"},
      {"too few fields", "0.75"},
      {"exponent is not decimal text", "1e2|0|1|1|1|1|0|0|1|1"},
      {"empty fields", "|||||||||"},
      {"very long number", std::string(5000, '9') + "|0|1|1|1|1|0|0|1|1"},
      {"flag out of range", "0.75|0|7|1|1|1|0|0|1|1"},
      {"binary garbage", std::string("\x01\x02\x03|\xff", 5)},
  };
  for (const auto& c : cases) {
    Settings s = settings_from_text(c.plain);
    EXPECT_DOUBLE_EQ(s.soundVolume, d.soundVolume) << c.what;
    EXPECT_EQ(s.ads, d.ads) << c.what;
    EXPECT_EQ(s.timedLocked, d.timedLocked) << c.what;
  }
  // Volumes beyond the range are brought back into it rather than deafening the player.
  EXPECT_DOUBLE_EQ(settings_from_text("5|-1|1|1|1|1|0").soundVolume, 1.0);
  EXPECT_DOUBLE_EQ(settings_from_text("5|-1|1|1|1|1|0").musicVolume, 0.0);
}

TEST(StatsText, DefaultsJoinTwelveFields) {
  EXPECT_EQ(stats_text(Stats{}), "0|0|0|||0|0|0|0|0|0|0");
  Stats s;
  s.normalhighscore = 1234;
  s.longestword = "QUILLS";
  s.favouriteword = "CAT";
  s.gamesplayed = 17;
  s.timeplayed = 4000;
  s.puzzlestars = 3;
  Stats back = stats_from_text(stats_text(s));
  EXPECT_EQ(stats_text(back), stats_text(s));
  EXPECT_EQ(back.longestword, "QUILLS");
  // A word that is not upper-case letters is not taken from a damaged file.
  EXPECT_EQ(stats_from_text("0|0|0|bad word|X|0|0|0|0|0|0|0").longestword, "");
}

using SettingsFiles = test::GameFixture;

TEST_F(SettingsFiles, MissingFileGivesDefaultsAndSavingRoundTrips) {
  to_menu();
  const Settings& s = game().g.settings;
  EXPECT_DOUBLE_EQ(s.soundVolume, 0.75);
  EXPECT_EQ(s.timedLocked, 1);
  game().g.settings.soundVolume = 0.3;
  game().g.settings.theme = 2;
  game().g.settings.puzzleLocked = 0;
  save_settings(game());
  game().g.settings = Settings{};
  load_settings(game());
  EXPECT_DOUBLE_EQ(game().g.settings.soundVolume, 0.3);
  EXPECT_EQ(game().g.settings.theme, 2);
  EXPECT_EQ(game().g.settings.puzzleLocked, 0);
  // The file is an INI file with section A, key A holding Base64.
  Ini ini = game().storage().read_ini("set.ini");
  EXPECT_EQ(base64_decode(ini.get("A", "A")), "0.3|0|1|1|1|1|2|0|1|0");
}

TEST_F(SettingsFiles, DamagedFilesNeverStopTheGame) {
  for (const char* text : {"", "[A]\nA=\"%%%not base64%%%\"\n", "garbage\n\x01\x02", "[A]\nA=\"\"\n"}) {
    ASSERT_TRUE(game().storage().write_text("set.ini", text));
    ASSERT_TRUE(game().storage().write_text("stats.ini", text));
    load_settings(game());
    load_stats(game());
    EXPECT_EQ(game().g.settings.timedLocked, 1) << text;
    EXPECT_EQ(stats_text(game().g.stats), "0|0|0|||0|0|0|0|0|0|0") << text;
  }
  // "MC41" is "0.5": a one-field value keeps that field and defaults the rest.
  game().storage().write_text("set.ini", "[A]\nA=\"MC41\"\n");
  load_settings(game());
  EXPECT_DOUBLE_EQ(game().g.settings.soundVolume, 0.5);
  EXPECT_EQ(game().g.settings.ads, 1);
}

}  // namespace
}  // namespace qm
