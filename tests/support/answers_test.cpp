// The answers' reader: the tests that read the simulator's answers are as strict as the JSON they read.
#include "support/answers.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace qm::test {
namespace {

// The tests below depend on the exact contents: seven top-level fields with one null, a whole
// number stored as 12.0, a three-element list and two controls. Adding a field changes the count
// made when the object is walked.
const char* const kAnswer =
    R"({"ok":true,"frame":30,"score":12.0,"name":"objLetter","none":null,)"
    R"("list":[1,"two",[3]],"controls":[{"kind":"objButton","x":5.5},{"kind":"objSlider","x":-2}]})";

TEST(Answer, ComparesAsTheJsonItHolds) {
  const Answer a = Answer::parse(kAnswer);
  // Because `other` is an Answer, the plain values in the rows go through its implicit
  // constructors, so those are tested along with the comparison.
  struct Case {
    Answer got;
    Answer other;
    bool equal;
  };
  // Numbers compare by value, so 30 equals 30.0, but true does not equal 1. The last row reads
  // index 5 of a three-element list and gets null.
  const Case cases[] = {
      {a["ok"], true, true},
      {a["ok"], false, false},
      {a["ok"], 1, false},
      {a["frame"], 30, true},
      {a["frame"], 30.0, true},
      {a["frame"], 31, false},
      {a["score"], 12, true},
      {a["score"], 12.5, false},
      {a["name"], "objLetter", true},
      {a["name"], "objletter", false},
      {a["name"], std::string("objLetter"), true},
      {a["none"], nullptr, true},
      {a["missing"], nullptr, true},
      {a["none"], 0, false},
      {a["list"], Answer::array({1, "two", Answer::array({3})}), true},
      {a["list"], Answer::array({1, "two"}), false},
      {a["controls"][1], Answer{{"kind", "objSlider"}, {"x", -2}}, true},
      {a["controls"][1], Answer{{"kind", "objSlider"}, {"x", -3}}, false},
      {a["list"][5], nullptr, true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got == c.other, c.equal) << c.got << " against " << c.other;
  EXPECT_LT(a["frame"], 31);
  EXPECT_GT(a["controls"][0]["x"], a["controls"][1]["x"]);
  EXPECT_FALSE(a["name"] <= 3);  // a string and a number are not ordered
}

TEST(Answer, ReadsValuesAndWalksArraysAndObjects) {
  const Answer a = Answer::parse(kAnswer);
  EXPECT_EQ(a["frame"].get<int>(), 30);
  EXPECT_DOUBLE_EQ(a["controls"][0]["x"].get<double>(), 5.5);
  EXPECT_EQ(a["name"].get<std::string>(), "objLetter");
  // Goes through the explicit conversion to bool, which throws for anything but a JSON boolean.
  EXPECT_TRUE(a["ok"]);
  EXPECT_EQ(a["list"].size(), 3u);
  EXPECT_EQ(a["list"].back(), Answer::array({3}));
  EXPECT_TRUE(a.contains("none"));
  EXPECT_FALSE(a.contains("missing"));
  EXPECT_EQ(a.value("frame", 0), 30);
  // The literal picks the type: 7 selects the int instantiation of value.
  EXPECT_EQ(a.value("missing", 7), 7);
  std::vector<std::string> kinds;
  for (const Answer& c : a["controls"]) kinds.push_back(c["kind"].get<std::string>());
  EXPECT_EQ(kinds, (std::vector<std::string>{"objButton", "objSlider"}));
  int values = 0;
  // Walking an object yields its values without their keys.
  for (const auto& v : a) values += !v.is_null();
  EXPECT_EQ(values, 6);  // every field but "none"
  // A missing field reads as null, whose size is 0, so size checks on absent lists fail cleanly
  // rather than throw.
  EXPECT_EQ(a["missing"].size(), 0u);
  std::ostringstream shown;
  shown << a["controls"][0];
  // The printed form is compact, with no spaces, and the library's default object keeps its keys
  // sorted.
  EXPECT_EQ(shown.str(), R"({"kind":"objButton","x":5.5})");
}

// The library's exceptions derive from std::exception, so catching that type spares this file the
// library's full header.
TEST(Answer, ThrowsWhereTheJsonLibraryDoes) {
  const Answer a = Answer::parse(kAnswer);
  EXPECT_THROW(Answer::parse("{\"ok\":"), std::exception);
  EXPECT_THROW(a["name"].get<int>(), std::exception);
  EXPECT_THROW(a["frame"]["x"], std::exception);
  EXPECT_THROW(a["name"][0], std::exception);
  // The same key read with operator[] gives null; only at insists that it exists.
  EXPECT_THROW(a.at("missing"), std::exception);
  EXPECT_THROW((void)static_cast<bool>(a["frame"]), std::exception);
}

}  // namespace
}  // namespace qm::test
