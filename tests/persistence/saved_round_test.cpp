#include "persistence/saved_round.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/data.h"

namespace qm {
namespace {

SavedRound sample() {
  SavedRound r;
  r.tiles = {{10.5, 20, 2, 'A', 24.75}, {100, 200.25, 5, 'Z', 22}, {0.125, 3, 3, 'Q', 25}};
  r.score = 1234;
  r.seconds = 56;
  r.level = 3;
  r.letters_used = 81;
  r.row_timer = 120;
  r.level_speed = 240;
  r.starting_rows = 2;
  r.longest_word = "QUILL";
  return r;
}

constexpr const char* kSamplePlain =
    "10.5!20!2!65!24.75|100!200.25!5!90!22|0.125!3!3!81!25|~1234~56~3~81~120~240~2~QUILL~";

TEST(SavedRoundText, IsTheTilePartThenEightFieldsEachClosed) {
  EXPECT_EQ(saved_round_text(sample()), kSamplePlain);
  EXPECT_EQ(encode_saved_round(sample()), base64_encode(kSamplePlain));
  // No tiles and no words yet: an empty tile part and an empty last field.
  SavedRound empty = sample();
  empty.tiles.clear();
  empty.longest_word = "";
  EXPECT_EQ(saved_round_text(empty), "~1234~56~3~81~120~240~2~~");
  // The file is one line of Base64 and nothing else.
  std::string line = encode_saved_round(sample());
  EXPECT_EQ(line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
}

TEST(SavedRoundText, TheScreensSizeFollowsTheEightFieldsAndIsReadWithOrWithoutIt) {
  const std::string plain = kSamplePlain;
  SavedRound sized = sample();
  sized.screen_width = 1080;
  sized.screen_height = 1920;
  // The older text unchanged, then the two fields: a reader of eight fields finds its own text first.
  EXPECT_EQ(saved_round_text(sized), plain + "1080~1920~");
  EXPECT_EQ(saved_round_from_text(saved_round_text(sized)), sized);
  // An older file reads as before, with no size.
  EXPECT_EQ(saved_round_from_text(kSamplePlain), sample());
  // Half a size, a cut one, or one no screen has is no size; the rest still reads.
  for (const char* tail : {"1080~", "1080~19", "0~0~", "1080~x~", "-5~640~", "1e3~640~"}) {
    SCOPED_TRACE(tail);
    EXPECT_EQ(saved_round_from_text(plain + tail), sample());
  }
}

TEST(SavedRoundText, ReadsBackEveryTileAndFieldExactly) {
  SavedRound r = sample();
  r.tiles.push_back({1.0 / 3, 2.0 / 3, 4, 'M', 28 * 3.375});
  r.level_speed = -15;  // below zero from level 19 on
  EXPECT_EQ(decode_saved_round(encode_saved_round(r)), r);
  SavedRound empty = sample();
  empty.tiles.clear();
  empty.longest_word = "";
  EXPECT_EQ(decode_saved_round(encode_saved_round(empty)), empty);
}

TEST(SavedNumber, DecimalTextBothWays) {
  struct Written {
    double v;
    const char* text;
  } written[] = {
      {0, "0"},    {-3, "-3"},   {24.75, "24.75"},    {1e20, "100000000000000000000"},
      {-0.0, "0"}, {0.1, "0.1"}, {std::nan(""), "0"}, {std::numeric_limits<double>::infinity(), "0"}};
  for (const auto& w : written) EXPECT_EQ(saved_number(w.v), w.text) << w.v;
  for (double v : {1.0 / 3, 94.5, 1e-7, 123456.789}) EXPECT_EQ(read_saved_number(saved_number(v)), v);

  struct Read {
    const char* text;
    std::optional<double> v;
  } read[] = {{"12", 12},
              {"-0.5", -0.5},
              {".5", 0.5},
              {"5.", 5},
              {"+5", 5},
              {"007", 7},
              {"1e5", std::nullopt},
              {"inf", std::nullopt},
              {"nan", std::nullopt},
              {"0x10", std::nullopt},
              {" 1", std::nullopt},
              {"1 ", std::nullopt},
              {"", std::nullopt},
              {"-", std::nullopt},
              {".", std::nullopt},
              {"1.2.3", std::nullopt},
              {"--5", std::nullopt},
              {"1,5", std::nullopt},
              {"1111111111111111111111111111111111111111111111111111111111111111111", std::nullopt}};
  for (const auto& r : read) EXPECT_EQ(read_saved_number(r.text), r.v) << r.text;
}

// A plain text with one good tile and all fields, then the same with one piece damaged.
std::string with_tile(const std::string& tile) {
  return "10!20!2!65!24|" + tile + "|~1234~56~3~81~120~240~2~QUILL~";
}

TEST(SavedRoundDamage, EachDamagedTileIsLeftOutAndTheRestIsKept) {
  const char* damaged[] = {
      "10!20!2!65",       // too few values
      "10!20!2!65!24!7",  // too many
      "10!20!1!65!24",    // kind codes outside 2..5
      "10!20!6!65!24",   "10!20!2.5!65!24", "10!20!!65!24",
      "10!20!2!64!24",  // letters outside 'A'..'Z'
      "10!20!2!91!24",   "10!20!2!97!24",   "10!20!2!65.5!24",
      "10!20!2!65!0",  // radii that are no size
      "10!20!2!65!-24",  "10!20!2!65!inf",  "10!20!2!65!nan",  "10!20!2!65!1e300", "10!20!2!65!99999",
      "nan!20!2!65!24",  // positions that are not numbers or far off
      "10!-inf!2!65!24", "1e9!20!2!65!24",  "-10!20!2!65!24",  "10!20!2!65!2 4",   "x!y!kind!letter!r", "",
  };
  SavedRoundLimits limits;
  limits.max_x = limits.max_y = 1000;
  limits.min_radius = 20;
  limits.max_radius = 40;
  for (const char* tile : damaged) {
    SavedRound r = saved_round_from_text(with_tile(tile), limits);
    ASSERT_EQ(r.tiles.size(), 1u) << tile;
    EXPECT_EQ(r.tiles[0], (SavedTile{10, 20, 2, 'A', 24}));
    EXPECT_EQ(r.score, 1234) << tile;
    EXPECT_EQ(r.longest_word, "QUILL") << tile;
  }
  // And the undamaged form of that tile is kept.
  EXPECT_EQ(saved_round_from_text(with_tile("30!40!5!90!22"), limits).tiles.size(), 2u);
}

TEST(SavedRoundDamage, EachDamagedFieldIsLeftOutAndTheOthersKept) {
  // The fields in order, each replaced in turn by bad values.
  const std::string good[8] = {"1234", "56", "3", "81", "120", "240", "2", "QUILL"};
  const char* bad[] = {"", "x", "1e3", "-", "nan", "12.5.1", "99999999999999999999999", "1.5", "-7", "ab"};
  SavedRoundLimits limits;
  limits.max_starting_rows = 4;
  limits.max_row_timer = 270;
  limits.max_level_speed = 270;
  for (int f = 0; f < 8; ++f) {
    for (const char* b : bad) {
      std::string plain = "10!20!2!65!24|~";
      for (int i = 0; i < 8; ++i) plain += (i == f ? std::string(b) : good[i]) + "~";
      SavedRound r = saved_round_from_text(plain, limits);
      SCOPED_TRACE(plain);
      EXPECT_EQ(r.tiles.size(), 1u);
      const bool present[8] = {r.score.has_value(),         r.seconds.has_value(),
                               r.level.has_value(),         r.letters_used.has_value(),
                               r.row_timer.has_value(),     r.level_speed.has_value(),
                               r.starting_rows.has_value(), r.longest_word.has_value()};
      for (int i = 0; i < 8; ++i) {
        if (i != f) {
          EXPECT_TRUE(present[i]) << "field " << i + 1;
          continue;
        }
        // What a bad value may still be: a negative row timer is a disarmed one, a real interval and an
        // empty word are allowed, and a word of letters only is a word.
        bool allowed = (f == 4 && std::string(b) == "-7") || (f == 5 && std::string(b) == "1.5") ||
                       (f == 5 && std::string(b) == "-7") || (f == 7 && std::string(b).empty());
        EXPECT_EQ(present[i], allowed) << "field " << i + 1 << " = '" << b << "'";
      }
    }
  }
  SavedRound disarmed = saved_round_from_text("~0~0~1~0~-7~0~0~~", limits);
  EXPECT_EQ(disarmed.row_timer, 0);
  // Past the mode's bounds: more opening rows than it drops, a row timer longer than its interval.
  SavedRound over = saved_round_from_text("~0~0~1~0~271~271~5~~", limits);
  EXPECT_FALSE(over.row_timer);
  EXPECT_FALSE(over.level_speed);
  EXPECT_FALSE(over.starting_rows);
}

TEST(SavedRoundDamage, WholeFilesOfEverySort) {
  const std::string good_plain = kSamplePlain;
  const std::string good = base64_encode(good_plain);
  std::string thousands;
  for (int i = 0; i < 2000; ++i) thousands += "10!20!3!66!25|";
  thousands += "~1~2~3~4~5~6~7~AB~";
  std::string huge(kMaxSavedRoundFile + 4, 'A');
  struct Case {
    const char* name;
    std::string file;
    size_t tiles;
    bool fields;  // all eight fields read
  } cases[] = {
      {"empty", "", 0, false},
      {"not Base64", "this is not a saved round!", 0, false},
      {"binary", std::string("\0\x01\xff~|!", 6), 0, false},
      {"Base64 of nonsense", base64_encode("hello~world~~~|||!!!"), 0, false},
      {"cut in the tile part", base64_encode(good_plain.substr(0, 25)), 1, false},
      {"cut in the fields", base64_encode(good_plain.substr(0, good_plain.size() - 10)), 3, false},
      {"cut mid-character", good.substr(0, good.size() - 3), 3, false},
      {"no fields", base64_encode("10!20!2!65!24|"), 1, false},
      {"too few fields", base64_encode("10!20!2!65!24|~1~2~"), 1, false},
      {"thousands of tiles", base64_encode(thousands), 40, true},
      {"a line end after it", good + "\r\n", 3, true},
      {"garbage after it", good + "#$%", 3, true},
      {"larger than any save", huge, 0, false},
      {"the good file", good, 3, true},
  };
  for (const auto& c : cases) {
    SavedRound r = decode_saved_round(c.file);
    EXPECT_EQ(r.tiles.size(), c.tiles) << c.name;
    const bool all = r.score && r.seconds && r.level && r.letters_used && r.row_timer && r.level_speed &&
                     r.starting_rows && r.longest_word;
    EXPECT_EQ(all, c.fields) << c.name;
    for (const SavedTile& t : r.tiles) {
      EXPECT_TRUE(t.kind >= 2 && t.kind <= 5) << c.name;
      EXPECT_TRUE(t.letter >= 'A' && t.letter <= 'Z') << c.name;
    }
  }
}

TEST(SavedRoundDamage, EveryCutAndEveryFlippedCharacterStillReads) {
  // Whatever a cut or a bit error leaves, the reader returns tiles and fields within the limits.
  const std::string good = encode_saved_round(sample());
  SavedRoundLimits limits;
  limits.min_x = -1;
  limits.max_x = limits.max_y = 500;
  limits.min_radius = 20;
  limits.max_radius = 30;
  auto check = [&](const std::string& file) {
    SavedRound r = decode_saved_round(file, limits);
    ASSERT_LE(r.tiles.size(), 3u) << file;
    for (const SavedTile& t : r.tiles) {
      EXPECT_TRUE(t.x >= limits.min_x && t.x <= limits.max_x && t.y >= limits.min_y && t.y <= limits.max_y);
      EXPECT_TRUE(t.radius >= 20 && t.radius <= 30);
    }
    EXPECT_LE(r.starting_rows.value_or(0), limits.max_starting_rows);
    EXPECT_GE(r.level.value_or(1), 1);
  };
  for (size_t n = 0; n <= good.size(); ++n) check(good.substr(0, n));
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=!";
  for (size_t i = 0; i < good.size(); ++i)
    for (char c : alphabet) {
      std::string f = good;
      f[i] = c;
      check(f);
    }
}

}  // namespace
}  // namespace qm
