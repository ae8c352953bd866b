// The device's own records: the file both ways, what a damaged file still gives, and the ten-best board.
#include "services/device_records.h"

#include <gtest/gtest.h>

#include "services/identifiers.h"

namespace qm {
namespace {

// Each record here tries a different shape: a board of two rows, a row whose word is empty (so its
// text ends in a bare bar), and boards[1] left with no rows at all. Boards are indexed in the
// order Normal, Timed, Puzzle.
TEST(DeviceRecords, WrittenAndReadBackTheSame) {
  DeviceRecords r;
  r.earned["ach_nine_letters"] = "2027-01-01 12:00";
  r.earned["ach_easter_egg"] = "2026-12-24 09:05";
  r.boards[0] = {{1275, "2027-01-01", "SPLENDID"}, {40, "2026-12-31", ""}};
  r.boards[2] = {{3040, "2026-12-30", "QUILLOMO"}};
  const std::string text = records_text(r);
  // A file a person can read: one line per record.
  EXPECT_NE(text.find("ach_nine_letters=\"2027-01-01 12:00\""), std::string::npos) << text;
  EXPECT_NE(text.find("[lb_normal]\n1=\"1275|2027-01-01|SPLENDID\"\n2=\"40|2026-12-31|\""), std::string::npos)
      << text;
  const DeviceRecords back = records_from_text(text);
  EXPECT_EQ(back.earned, r.earned);
  // All three boards are compared, the empty one included. The size is asserted first because the
  // inner loop indexes both boards with the same i.
  for (int m = 0; m < 3; ++m) {
    ASSERT_EQ(back.boards[m].size(), r.boards[m].size()) << m;
    for (size_t i = 0; i < r.boards[m].size(); ++i) {
      EXPECT_EQ(back.boards[m][i].score, r.boards[m][i].score);
      EXPECT_EQ(back.boards[m][i].date, r.boards[m][i].date);
      EXPECT_EQ(back.boards[m][i].longest, r.boards[m][i].longest);
    }
  }
}

TEST(DeviceRecords, ADamagedFileLosesOnlyWhatIsDamaged) {
  struct Case {
    const char* name;
    std::string text;
    size_t earned;       // achievements read
    size_t normal_rows;  // rows of the Normal board read
  };
  // The case that drops the last 8 characters cuts this text at 1="900|2027-01-0, in the middle of
  // the date and before the word and the closing quote. The row still counts, since its score was
  // read whole.
  const std::string good =
      "[achievements]\nach_easter_egg=\"2027-01-01 12:00\"\n[lb_normal]\n1=\"900|2027-01-01|CAT\"\n";
  // The binary case passes its length, 7, because the text starts with a zero byte and would
  // otherwise be taken as empty. Rows are refused for a score that is no number, negative or huge,
  // or for a place above ten; a refused row does not stop the next one from being read.
  const Case cases[] = {
      {"empty", "", 0, 0},
      {"binary", std::string("\0\xff\x01[\n=\"", 7), 0, 0},
      {"whole", good, 1, 1},
      {"cut in the last row", good.substr(0, good.size() - 8), 1, 1},
      {"closing quote missing", "[lb_normal]\n1=\"900|2027-01-01|CAT\n", 0, 1},
      {"unknown achievement", "[achievements]\nach_flying=\"x\"\n", 0, 0},
      {"score not a number", "[lb_normal]\n1=\"lots|2027-01-01|CAT\"\n2=\"5|2027-01-01|DOG\"\n", 0, 1},
      {"negative or huge score", "[lb_normal]\n1=\"-5||\"\n2=\"1e300||\"\n3=\"nan||\"\n", 0, 0},
      {"row beyond ten", "[lb_normal]\n11=\"5||\"\n", 0, 0},
      {"rows out of order", "[lb_normal]\n1=\"5||\"\n2=\"50||\"\n", 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DeviceRecords r = records_from_text(c.text);
    EXPECT_EQ(r.earned.size(), c.earned);
    EXPECT_EQ(r.boards[0].size(), c.normal_rows);
    // Places in the file are not believed: 5 in place 1 and 50 in place 2 must come back as 50, 5.
    // Starting at 1 skips boards of no row or one.
    for (size_t i = 1; i < r.boards[0].size(); ++i) EXPECT_GE(r.boards[0][i - 1].score, r.boards[0][i].score);
  }
  // A damaged moment keeps the achievement earned; a damaged word or date keeps the score.
  const DeviceRecords r =
      records_from_text("[achievements]\nach_two_hours=\"<script>\"\n[lb_timed]\n1=\"77|yesterday|lower\"\n");
  ASSERT_EQ(r.earned.count("ach_two_hours"), 1u);
  EXPECT_EQ(r.earned.at("ach_two_hours"), "");
  ASSERT_EQ(r.boards[1].size(), 1u);
  EXPECT_EQ(r.boards[1][0].score, 77);
  EXPECT_EQ(r.boards[1][0].date, "");
  EXPECT_EQ(r.boards[1][0].longest, "");
}

TEST(DeviceRecords, TheBoardKeepsTheTenBestAndAnEqualScoreRanksBelowTheOlder) {
  std::vector<RoundRecord> board;
  // Scores rise from 100 to 1200, so each round beats all before it and is taken. The last two
  // push out 100 and 200, leaving 300 as the tenth.
  for (int i = 1; i <= 12; ++i)
    EXPECT_EQ(insert_round(board, {i * 100.0, std::string("d").append(std::to_string(i)), ""}), true);
  ASSERT_EQ(board.size(), DeviceRecords::kBoardSize);
  EXPECT_EQ(board.front().score, 1200);
  EXPECT_EQ(board.back().score, 300);
  EXPECT_FALSE(insert_round(board, {300, "late", ""}));  // as good as the tenth is not better
  EXPECT_FALSE(insert_round(board, {0, "late", ""}));
  // 700 goes in below the older 700 and pushes out 300, so 400 becomes the tenth.
  EXPECT_TRUE(insert_round(board, {700, "new", ""}));
  EXPECT_EQ(board.back().score, 400);
  int seven = 0;
  for (size_t i = 0; i < board.size(); ++i)
    if (board[i].score == 700) {
      EXPECT_EQ(board[i].date, seven == 0 ? "d7" : "new");
      ++seven;
    }
  EXPECT_EQ(seven, 2);
}

TEST(DeviceRecords, EveryAchievementHasANameAndAWayToEarnIt) {
  const auto& list = achievement_catalogue();
  // Asserted, because the loop reads both lists by one index. The catalogue must keep the same
  // order as the names.
  ASSERT_EQ(list.size(), achievement_names().size());
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].name, achievement_names()[i]);
    EXPECT_GT(std::string(list[i].title).size(), 3u);
    EXPECT_GT(std::string(list[i].how).size(), 10u);
    // The game's fonts hold the printable ASCII glyphs only, and "#" would break the line.
    for (const char* text : {list[i].title, list[i].how})
      for (const char* c = text; *c; ++c) EXPECT_TRUE(*c >= 32 && *c < 127 && *c != '#') << text;
  }
}

// Months, days, hours and minutes below ten are padded to two digits, which gives the text its
// fixed width.
TEST(DeviceRecords, MomentsAreWrittenAsTheyAreRead) {
  EXPECT_EQ(moment_text({2027, 3, 4, 5, 6}), "2027-03-04 05:06");
  EXPECT_EQ(date_text({2027, 12, 31, 23, 59}), "2027-12-31");
}

}  // namespace
}  // namespace qm
