// The map text format of the dictionary file, and the INI files around it.
#include "platform/data.h"

#include <gtest/gtest.h>

#include "platform/ini.h"

namespace qm {
namespace {

TEST(MapText, RoundTripsAwkwardKeysAndValuesSorted) {
  StringMap m;
  m.insert_or_assign("ZEBRA", "");
  m.insert_or_assign("AA", "");
  m.insert_or_assign("semi;colon", "a:b");
  m.insert_or_assign("100%", "\"quoted\"\nline");
  std::string text = map_serialise(m);
  // Keys come out in byte order whatever the insertion order, capitals before lower case, and an
  // empty value leaves out its colon. The percent sign is escaped too, so the key 100% is written
  // 100%25 and its own % is not taken for the start of an escape.
  EXPECT_EQ(text, "100%25:%22quoted%22%0Aline;AA;ZEBRA;semi%3Bcolon:a%3Ab");
  StringMap back;
  EXPECT_EQ(map_deserialise(text, back), 4u);
  EXPECT_EQ(map_serialise(back), text);
  ASSERT_TRUE(back.find("semi;colon"));
  EXPECT_EQ(*back.find("semi;colon"), "a:b");
  EXPECT_EQ(back.count("AA"), 1u);
  EXPECT_EQ(back.count("aa"), 0u);  // keys match exactly
}

TEST(MapText, DamagedTextReadsAsFarAsItMakesSense) {
  struct Case {
    std::string text;
    size_t entries;
    // Null where no entry is expected, which skips the lookup below.
    const char* present;
  } cases[] = {
      {"", 0, nullptr},          {";;;", 0, nullptr},        {"CAT;;DOG;", 2, "DOG"},
      {":orphan;CAT", 1, "CAT"}, {"BAD%ZZ;OK", 2, "BAD%ZZ"},  // a broken escape stays as written
      {"CAT;CAT;CAT", 3, "CAT"},                              // repeats count as read but the map holds one
  };
  for (const auto& c : cases) {
    StringMap m;
    // Empty pieces and a value with no key before its colon are not counted, so ":orphan;CAT"
    // gives 1.
    EXPECT_EQ(map_deserialise(c.text, m), c.entries) << c.text;
    if (c.present) {
      EXPECT_EQ(m.count(c.present), 1u) << c.text;
    }
  }
  StringMap m;
  map_deserialise("CAT;CAT;CAT", m);
  EXPECT_EQ(m.size(), 1u);
}

TEST(MapText, HoldsAHundredThousandKeysAndReassignsValues) {
  StringMap m;
  for (int i = 0; i < 100000; ++i) m.insert_or_assign(std::string("K").append(std::to_string(i)), "");
  // K5 is already among K0 to K99999, so the size must stay at 100000.
  m.insert_or_assign("K5", "five");
  EXPECT_EQ(m.size(), 100000u);
  EXPECT_EQ(*m.find("K5"), "five");
  EXPECT_EQ(m.count("K99999"), 1u);
  EXPECT_EQ(m.count("K100000"), 0u);
  m.clear();
  EXPECT_EQ(m.size(), 0u);
  EXPECT_EQ(m.count("K1"), 0u);
}

TEST(IniText, SectionsKeysQuotesAndDamage) {
  // The byte order mark must not hide the first section, and the junk and keyless lines must not
  // disturb the entries around them.
  Ini ini = Ini::parse("\xEF\xBB\xBF[DATA]\r\na=\"x;y\"\n junk line\n[A]\nA = plain \n=nokey\n");
  EXPECT_EQ(ini.get("DATA", "a"), "x;y");
  EXPECT_EQ(ini.get("A", "A"), "plain");
  EXPECT_EQ(ini.get("A", "missing", "fallback"), "fallback");
  Ini out;
  out.set("A", "A", "line\nbreak");
  // The line break is lost in the round trip, and the text on both sides of it stays one value.
  EXPECT_EQ(Ini::parse(out.serialise()).get("A", "A"), "linebreak");
}

}  // namespace
}  // namespace qm
