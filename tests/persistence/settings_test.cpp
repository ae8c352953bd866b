/*
 * Checks how settings and player statistics become text and come back, from splitting fields up to
 * whole files in storage. A record is joined with bars, encoded as Base64 and stored under key A
 * of section A, and loading takes the same path backwards. The first tests call the text functions
 * alone, while the SettingsFiles tests save and load through a game's g.settings and g.stats.
 * Damaged or older input must give usable values, and neither direction may depend on the process
 * locale. The closing tests pin how numbers are written and parsed.
 */
#include "persistence/settings.h"

#include <gtest/gtest.h>

#include <clocale>

#include "core/globals.h"
#include "core/helpers.h"
#include "platform/data.h"
#include "platform/ini.h"
#include "platform/storage.h"
#include "support/game_fixture.h"

namespace qm {
namespace {

// A text with n separators gives n + 1 items, so the empty text gives one empty item, not none,
// and an empty field never shifts the position of those after it.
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
  // Plain texts of one, two and three bytes need two, one and no padding characters. The last row
  // holds bytes above 0x7F, which would come out wrong if a signed char were widened with its
  // sign. Its length is passed explicitly.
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
  // The flag starts at the opposite of the expected result, here and in the loop, so the decoder
  // has to write it on success and on failure alike.
  bool ok = true;
  base64_decode("not base64!", &ok);
  EXPECT_FALSE(ok);
}

TEST(SettingsText, DefaultsAndTheLockFieldRule) {
  Settings d;
  // Position carries the meaning. Counted from 0: sound volume, music volume, four flags that
  // start with ads, theme at 6, the normal, timed and puzzle locks at 7 to 9, reduceMotion at 10.
  EXPECT_EQ(settings_text(d), "0.75|0|1|1|1|1|0|0|1|1|0");
  // Seven or nine fields keep the default locks; ten read them.
  Settings seven = settings_from_text("0.5|0.25|0|0|0|0|1");
  EXPECT_DOUBLE_EQ(seven.soundVolume, 0.5);
  EXPECT_DOUBLE_EQ(seven.musicVolume, 0.25);
  EXPECT_EQ(seven.ads + seven.timeBar + seven.alarmSound + seven.modeMessage, 0);
  EXPECT_EQ(seven.theme, 1);
  EXPECT_EQ(std::tuple(seven.normalLocked, seven.timedLocked, seven.puzzleLocked), std::tuple(0, 1, 1));
  // The eighth and ninth fields say 1 and 0, the reverse of the default locks 0 and 1, so reading
  // them by mistake would show. The locks count only when all three are there.
  Settings nine = settings_from_text("0.5|0.25|0|0|0|0|1|1|0");
  EXPECT_EQ(std::tuple(nine.normalLocked, nine.timedLocked, nine.puzzleLocked), std::tuple(0, 1, 1));
  Settings ten = settings_from_text("0.5|0.25|0|0|0|0|1|1|0|0");
  EXPECT_EQ(std::tuple(ten.normalLocked, ten.timedLocked, ten.puzzleLocked), std::tuple(1, 0, 0));
}

TEST(SettingsText, ReduceMotionIsTheLastFieldAndOffInFilesWrittenBeforeIt) {
  struct Case {
    const char* what;
    std::string plain;
    int reduce_motion;
  } cases[] = {
      {"seven fields", "0.5|0.25|0|0|0|0|1", 0},
      {"ten fields, written before the setting", "0.5|0.25|0|0|0|0|1|1|0|0", 0},
      {"eleven fields, on", "0.5|0.25|0|0|0|0|1|1|0|0|1", 1},
      {"eleven fields, off", "0.5|0.25|0|0|0|0|1|1|0|0|0", 0},
      {"damaged flag", "0.5|0.25|0|0|0|0|1|1|0|0|yes", 0},
  };
  // The number of fields tells old files from new: ten fields end at the puzzle lock, so
  // reduceMotion stays 0, and only an eleventh field can turn it on.
  for (const auto& c : cases) {
    Settings s = settings_from_text(c.plain);
    EXPECT_EQ(s.reduceMotion, c.reduce_motion) << c.what;
    // The fields before it read as they always did.
    EXPECT_DOUBLE_EQ(s.musicVolume, 0.25) << c.what;
    EXPECT_EQ(s.theme, 1) << c.what;
  }
  Settings on;
  on.reduceMotion = 1;
  EXPECT_EQ(settings_text(on), "0.75|0|1|1|1|1|0|0|1|1|1");
  EXPECT_EQ(settings_from_text(settings_text(on)).reduceMotion, 1);
}

TEST(SettingsText, DamagedFieldsTakeTheirDefaults) {
  // Each field falls back on its own. Undamaged fields in the rows hold the default values, so the
  // same three checks serve for each row. An exponent or 5000 nines must give the default volume
  // 0.75; clamping the number instead would give 1.0.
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
  // Volumes and flags differ here: a readable volume out of range moves to the nearest end, so -1
  // becomes 0, while a flag out of range, such as 7, takes its default.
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
  // Comparing the joined texts covers all twelve fields at once, including those left at their
  // defaults.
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
  // Wiping the settings in memory means the values checked below can only have come from the file.
  game().g.settings = Settings{};
  load_settings(game());
  EXPECT_DOUBLE_EQ(game().g.settings.soundVolume, 0.3);
  EXPECT_EQ(game().g.settings.theme, 2);
  EXPECT_EQ(game().g.settings.puzzleLocked, 0);
  // The file is an INI file with section A, key A holding Base64.
  Ini ini = game().storage().read_ini("set.ini");
  // Theme 2 stands at position 6 and the opened puzzle lock at 9. The volume is written as 0.3,
  // without trailing zeros or binary rounding digits.
  EXPECT_EQ(base64_decode(ini.get("A", "A")), "0.3|0|1|1|1|1|2|0|1|0|0");
}

TEST_F(SettingsFiles, AFileWrittenBeforeReduceMotionReadsBackWithItOff) {
  // The ten fields an earlier version wrote: sound 0.4, music 0.6, no adverts, theme 1, all modes open.
  ASSERT_TRUE(game().storage().write_text("set.ini",
                                          "[A]\nA=\"" + base64_encode("0.4|0.6|0|1|0|1|1|0|0|0") + "\"\n"));
  // Set to 1 beforehand, so the 0 expected below shows that loading replaces the old value even
  // when the file lacks the field.
  game().g.settings.reduceMotion = 1;
  load_settings(game());
  const Settings& s = game().g.settings;
  EXPECT_EQ(s.reduceMotion, 0);
  EXPECT_DOUBLE_EQ(s.soundVolume, 0.4);
  EXPECT_DOUBLE_EQ(s.musicVolume, 0.6);
  EXPECT_EQ(std::tuple(s.ads, s.alarmSound, s.theme, s.timedLocked, s.puzzleLocked),
            std::tuple(0, 0, 1, 0, 0));
  // Saved again, it gains the field, and the setting survives the next start.
  game().g.settings.reduceMotion = 1;
  save_settings(game());
  game().g.settings = Settings{};
  load_settings(game());
  EXPECT_EQ(game().g.settings.reduceMotion, 1);
  EXPECT_DOUBLE_EQ(game().g.settings.soundVolume, 0.4);
}

TEST_F(SettingsFiles, DamagedFilesNeverStopTheGame) {
  // The texts cover an empty file, a value that is not Base64, lines that are not INI at all, and
  // an empty value. Both records use the same section and key, so one text serves for both files.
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

// Damage a player's records may suffer: each is read as far as it goes, and the first write over a file
// that did not read whole keeps the old one beside it.
TEST_F(SettingsFiles, DamagedRecordsAreReadAsFarAsTheyGoAndKeptBesideTheNewFile) {
  const std::string stats_plain = "333|987|3040|SPLENDIDEST||674|52000|9000|12|3|2|1";
  const std::string set_plain = "0.5|0.25|1|1|1|1|2|0|0|0";
  auto file = [](const std::string& plain, size_t cut, bool closing_quote) {
    std::string b64 = base64_encode(plain);
    // Seven characters leave a length no whole Base64 text has. The 49 bytes of statistics encode
    // to 68 characters; of the 61 left, 60 decode to 45 bytes, ending after the 3. The 24 bytes of
    // settings encode to 32; of the 25 left, 24 decode to 18 bytes, ending at the theme.
    if (cut) b64.resize(b64.size() - cut);
    return "[A]\nA=\"" + b64 + (closing_quote ? "\"\n" : "\n");
  };
  struct Case {
    const char* name;
    size_t cut;          // Base64 characters cut off the end
    bool closing_quote;  // the value's closing quote is there
    bool whole;          // everything read
  };
  // A lost closing quote still counts as whole, because the Base64 before it is complete and
  // nothing would be lost by overwriting the file.
  const Case cases[] = {
      {"as written", 0, true, true},
      {"closing quote lost", 0, false, true},
      {"cut short", 7, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Replacing the simulator gives each case a new game. The references st and s must be taken
    // after this line, since earlier ones would belong to the game just destroyed.
    sim = std::make_unique<Simulator>(test::sim_options());
    Storage& st = game().storage();
    const std::string stats_file = file(stats_plain, c.cut, c.closing_quote);
    ASSERT_TRUE(st.write_text("stats.ini", stats_file));
    ASSERT_TRUE(st.write_text("set.ini", file(set_plain, c.cut, c.closing_quote)));
    load_settings(game());
    load_stats(game());
    const Stats& s = game().g.stats;
    // The fields before the cut are all there.
    EXPECT_EQ(s.normalhighscore, 333);
    EXPECT_EQ(s.timedhighscore, 987);
    EXPECT_EQ(s.puzzlehighscore, 3040);
    EXPECT_EQ(s.longestword, "SPLENDIDEST");
    EXPECT_EQ(s.gamesplayed, 674);
    EXPECT_EQ(game().g.settings.soundVolume, 0.5);
    EXPECT_EQ(game().g.settings.alarmSound, 1);
    // After the cut the locks are gone and the theme is the last character left, so these values
    // are checked only for files read whole.
    if (c.whole) {
      EXPECT_EQ(game().g.settings.theme, 2);
      EXPECT_EQ(stats_text(s), stats_plain);
      EXPECT_EQ(game().g.settings.timedLocked, 0);
      EXPECT_EQ(game().g.settings.puzzleLocked, 0);
    }
    // The next writes keep what could not be read whole beside the new files.
    game().g.stats.gamesplayed += 1;
    save_stats(game());
    save_settings(game());
    EXPECT_EQ(st.exists("stats.ini.damaged"), !c.whole);
    EXPECT_EQ(st.exists("set.ini.damaged"), !c.whole);
    if (!c.whole) {
      // The copy must match the damaged file byte for byte, not a repaired or re-encoded form of
      // it.
      EXPECT_EQ(st.read_text("stats.ini.damaged"), stats_file);
    }
    load_stats(game());
    EXPECT_EQ(game().g.stats.gamesplayed, 675);
    // Once written whole, later writes keep nothing more aside.
    save_stats(game());
    // Any name containing .damaged is counted, so a further copy made by the second save would
    // fail the check. Two are expected after a cut, one for each record.
    std::vector<std::string> damaged;
    for (const std::string& f : st.list())
      if (f.find(".damaged") != std::string::npos) damaged.push_back(f);
    EXPECT_EQ(damaged.size(), c.whole ? 0u : 2u);
  }
}

// A locale with a decimal comma, as a library may set for the whole process (a desktop dialog, a
// sound server's client): the files and the numbers on screen stay exactly the same.
class CommaLocale {
 public:
  // setlocale returns null and changes nothing when the locale is not installed; the caller must
  // check ok() before relying on the comma.
  CommaLocale() : ok_(std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {}
  // The locale belongs to the whole process, so it is put back even when a failed assertion leaves
  // the test early. It returns to "C", not to whatever was set before.
  ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

TEST_F(SettingsFiles, SavingAndLoadingUnderADecimalCommaLocaleGivesTheSameFiles) {
  to_menu();
  Settings& s = game().g.settings;
  // Fractions are needed here, as whole numbers would look the same under either locale.
  s.soundVolume = 0.35;
  s.musicVolume = 0.125;
  Stats& st = game().g.stats;
  st.normalhighscore = 98765;
  st.timeplayed = 4321.5;
  st.normalstars = 2.25;
  st.longestword = "QUILLS";
  const std::string settings_plain = "0.35|0.125|1|1|1|1|0|0|1|1|0";
  const std::string stats_plain = "98765|0|0|QUILLS||0|4321.5|0|0|2.25|0|0";
  save_settings(game());
  save_stats(game());
  // These bytes, written before the locale changes, are the reference for the second save.
  const auto set_c = game().storage().read_text("set.ini");
  const auto stats_c = game().storage().read_text("stats.ini");
  ASSERT_TRUE(set_c && stats_c);
  EXPECT_EQ(base64_decode(game().storage().read_ini("set.ini").get("A", "A")), settings_plain);
  EXPECT_EQ(base64_decode(game().storage().read_ini("stats.ini").get("A", "A")), stats_plain);

  CommaLocale comma;
  ASSERT_TRUE(comma.ok()) << "the de_DE.UTF-8 locale is missing: tools/install-deps.sh generates it";
  // Confirms that the comma is really in force; otherwise the checks below would pass without
  // testing anything.
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  save_settings(game());
  save_stats(game());
  EXPECT_EQ(game().storage().read_text("set.ini"), set_c);
  EXPECT_EQ(game().storage().read_text("stats.ini"), stats_c);
  game().g.settings = Settings{};
  game().g.stats = Stats{};
  load_settings(game());
  load_stats(game());
  EXPECT_EQ(settings_text(game().g.settings), settings_plain);
  EXPECT_EQ(stats_text(game().g.stats), stats_plain);
  // Numbers on screen and the simulator's numbers read the same way.
  EXPECT_EQ(number_string(2.5), "2.50");
  EXPECT_EQ(number_text(0.1), "0.1");
  double v = 0;
  // The C library's strtod follows the locale and would stop at the point here, reading 0. The
  // parser must take the point and refuse the comma whatever the locale says.
  EXPECT_TRUE(parse_decimal("0.75", &v));
  EXPECT_DOUBLE_EQ(v, 0.75);
  EXPECT_FALSE(parse_decimal("0,75", &v));
  EXPECT_TRUE(run("tap 100.5 200.25"));
}

TEST(NumberText, WholeNumbersWithoutAPointOthersToSixPlacesTrimmed) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {{0, "0"},
               {-0.0, "-0"},
               {3, "3"},
               {-12, "-12"},
               {0.75, "0.75"},
               {0.1, "0.1"},
               {1.0 / 3, "0.333333"},
               {2.0000004, "2"},
               {1e15, "1000000000000000"},
               {-2.5, "-2.5"},
               {1e16, "10000000000000000"}};
  // Rounding to six places comes before trimming: 2.0000004 becomes 2.000000 and then 2. Large
  // values keep all their digits, since parse_decimal refuses exponents and could not read one
  // back. Negative zero keeps its sign.
  for (const auto& c : cases) EXPECT_EQ(number_text(c.v), c.text) << c.v;
}

// Accepted are one optional sign, digits and at most one point, with at least one digit on either
// side of it. Exponents, hexadecimal, inf, nan and leading spaces, which strtod would take, are
// refused.
TEST(ParseDecimal, PlainDecimalsOnly) {
  struct Case {
    const char* text;
    bool ok;
    double v;
  } cases[] = {{"-12", true, -12},  {"+3", true, 3},    {"0.75", true, 0.75}, {".5", true, 0.5},
               {"5.", true, 5},     {"", false, 0},     {"-", false, 0},      {".", false, 0},
               {"1e3", false, 0},   {"0x10", false, 0}, {"inf", false, 0},    {"nan", false, 0},
               {"1.2.3", false, 0}, {"0,5", false, 0},  {" 1", false, 0},     {"+-1", false, 0}};
  for (const auto& c : cases) {
    double v = -999;
    EXPECT_EQ(parse_decimal(c.text, &v), c.ok) << c.text;
    // The value is compared only on success; for refused text nothing is required of v.
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.v) << c.text;
    }
  }
}

}  // namespace
}  // namespace qm
