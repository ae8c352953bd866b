// The dictionary's map against the same text read the plain way into standard containers: every key,
// value and the insertion order agree, and so does every lookup of words and of things that are not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <sstream>
#include <unordered_map>

#include "platform/data.h"
#include "platform/ini.h"
#include "platform/storage.h"

namespace qm {
namespace {

// The text format read with the standard library: split on ';', the key before the first ':', escapes
// of two hex digits decoded and anything else kept as written, empty entries and keys skipped, the
// last value of a repeated key kept.
struct Plain {
  std::unordered_map<std::string, std::string> values;
  std::vector<std::string> order;  // keys as first read
};

std::string plain_unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

Plain read_plainly(const std::string& text) {
  Plain p;
  std::istringstream in(text);
  std::string entry;
  while (std::getline(in, entry, ';')) {
    size_t colon = entry.find(':');
    std::string key = plain_unescape(entry.substr(0, colon));
    std::string value = colon == std::string::npos ? "" : plain_unescape(entry.substr(colon + 1));
    if (entry.empty() || colon == 0) continue;
    auto [at, added] = p.values.insert_or_assign(key, value);
    if (added) p.order.push_back(key);
  }
  return p;
}

std::string shipped_text() {
  auto file = read_file(QUILLOMO_ASSETS_DIR "/data.ini");
  if (!file) return {};
  return Ini::parse(*file).get("DATA", "a");
}

// Lookups that are no word, or odd: empty, one letter, case, spaces, separators and escapes, bytes
// outside ASCII, an embedded NUL, very long.
std::vector<std::string> odd_probes() {
  return {"",
          "A",
          "a",
          "Z",
          "AA",
          "aah",
          "Aah",
          "AAH ",
          " AAH",
          std::string("AAH\0", 4),
          std::string("\0", 1),
          "\xff",
          "\xC3\x89TUDE",
          "AAH;AALII",
          "AAH:",
          "%41AH",
          "QQQQ",
          "ZYMURGYS",
          std::string(46, 'A'),
          std::string(1000, 'Z')};
}

// Every key with its value and place, then each probe, and for every key the probes a player's
// near miss makes: lower case, the last letter dropped, one letter more.
void expect_same(const StringMap& map, const Plain& plain, const std::string& what) {
  ASSERT_EQ(map.size(), plain.values.size()) << what;
  size_t wrong = 0;
  std::string first_wrong;
  auto note = [&](const std::string& s) {
    if (wrong++ == 0) first_wrong = s;
  };
  size_t i = 0;
  for (const auto& item : map) {
    if (i >= plain.order.size() || item.first != plain.order[i]) note("order at " + std::to_string(i));
    ++i;
  }
  if (i != plain.order.size()) note("walked " + std::to_string(i) + " entries");
  std::vector<std::string> probes = odd_probes();
  for (const auto& key : plain.order) {
    auto found = map.find(key);
    if (!found || *found != plain.values.at(key)) note("value of " + key);
    std::string lower = key;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    probes.push_back(lower);
    probes.push_back(key.substr(0, key.size() - 1));
    probes.push_back(key + "S");
  }
  for (const auto& probe : probes) {
    bool there = plain.values.count(probe) > 0;
    if ((map.count(probe) == 1) != there || map.find(probe).has_value() != there) note("lookup of " + probe);
  }
  EXPECT_EQ(wrong, 0u) << what << ": first " << first_wrong;
}

TEST(StringMapAgainstPlain, ShippedDictionary) {
  std::string text = shipped_text();
  ASSERT_GT(text.size(), 100000u);
  StringMap map;
  map_deserialise(text, map);
  Plain plain = read_plainly(text);
  ASSERT_GT(plain.values.size(), 100000u);
  expect_same(map, plain, "shipped");

  auto longest = std::max_element(plain.order.begin(), plain.order.end(),
                                  [](const auto& a, const auto& b) { return a.size() < b.size(); });
  EXPECT_EQ(map.count(*longest), 1u);

  // What the map says it holds covers at least its letters and a 32-bit start a word, and stays within
  // the dictionary's 4 MB.
  size_t letters = 0;
  for (const auto& key : plain.order) letters += key.size();
  EXPECT_GE(map.memory_bytes(), letters + 4 * map.size());
  EXPECT_LE(map.memory_bytes(), 4000000u);
}

TEST(StringMapAgainstPlain, DamagedAndReorderedDictionaries) {
  const std::string shipped = shipped_text();
  ASSERT_GT(shipped.size(), 100000u);
  std::vector<std::string> words;
  for (size_t pos = 0; pos < shipped.size();) {
    size_t end = std::min(shipped.find(';', pos), shipped.size());
    words.push_back(shipped.substr(pos, end - pos));
    pos = end + 1;
  }
  auto joined = [](const std::vector<std::string>& ws) {
    std::string out;
    for (const auto& w : ws) out += w + ";";
    return out;
  };
  std::vector<std::string> reversed(words.rbegin(), words.rend());
  std::vector<std::string> shuffled = words;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  std::vector<std::string> twice = words;
  twice.insert(twice.end(), words.begin(), words.begin() + 5000);  // repeats after the end
  std::string flipped = shipped, escaped = shipped, valued = shipped;
  flipped[shipped.size() / 2] = '\xff';
  escaped.replace(shipped.size() / 3, 1, "%4");   // a broken escape mid-word
  valued.replace(shipped.size() / 4, 1, ":%3B");  // a word given a value holding an escaped ';'

  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"cut to nothing", shipped.substr(0, 0)},
      {"cut after one byte", shipped.substr(0, 1)},
      {"cut mid-word", shipped.substr(0, shipped.size() / 2 + 3)},
      {"cut one byte short", shipped.substr(0, shipped.size() - 1)},
      {"a byte outside ASCII", flipped},
      {"a broken escape", escaped},
      {"a value", valued},
      {"empty entries and a keyless one",
       ";;" + shipped.substr(0, 5000) + ";;:ORPHAN;" + shipped.substr(5000)},
      {"reversed", joined(reversed)},
      {"shuffled", joined(shuffled)},
      {"words repeated", joined(twice)},
  };
  for (const auto& c : cases) {
    StringMap map;
    map_deserialise(c.text, map);
    expect_same(map, read_plainly(c.text), c.what);
  }
}

TEST(StringMapAgainstPlain, AwkwardTexts) {
  const char* texts[] = {
      "",
      "A",
      ";",
      "A;a;A;a",
      "K:1;K:22;K:;K:333",            // reassigned, back to empty, longer again
      "%3B%3A%25%22%0D%0A:%00value",  // every escape in a key, a NUL in a value
      "ZZ;YY;XX;AA;BB",
      "B;A:1;C;A:2",
      "B;C;A",  // out of order first before all keys, then between two
      "A;C;B;D",
      "A;B;B:1;C;B:2",    // new values while the keys are still in order
      "AB;A;ABC;ABD;AB",  // keys sharing a start
      "%zz;%;%4;%41",
  };
  for (const char* t : texts) {
    StringMap map;
    map_deserialise(t, map);
    expect_same(map, read_plainly(t), t);
  }
  // Long keys and values take more than one length byte.
  std::string long_key(300, 'K'), long_value(70000, 'v');
  std::string text = long_key + ":" + long_value + ";" + long_key.substr(1) + ";S:" + long_value;
  StringMap map;
  map_deserialise(text, map);
  expect_same(map, read_plainly(text), "long keys and values");
}

TEST(StringMapAgainstPlain, InsertsAfterAFillAndValuesFromTheMapItself) {
  std::string text = shipped_text();
  StringMap map;
  map_deserialise(text, map);
  Plain plain = read_plainly(text);
  // A new value for a word and a key after the last keep the keys in order.
  map.insert_or_assign(plain.order[10], "ten");
  plain.values[plain.order[10]] = "ten";
  map.insert_or_assign("ZZZZZZZZ", "");
  plain.values["ZZZZZZZZ"] = "";
  plain.order.push_back("ZZZZZZZZ");
  expect_same(map, plain, "in order");
  // Keys out of the file's order after it, one that is a word already, and one that sorts first.
  for (const char* key : {"QQQQ", "AAAAAA", "MIDDLE", "0"}) {
    map.insert_or_assign(key, "");
    if (plain.values.insert_or_assign(key, "").second) plain.order.push_back(key);
  }
  // Each entry given its own key as value, read from the map while the map grows under it.
  for (size_t i = 0; i < 3000; i += 7) {
    auto item = *std::next(map.begin(), static_cast<std::ptrdiff_t>(i));
    std::string key(item.first);
    map.insert_or_assign(item.first, item.first);
    plain.values[key] = key;
  }
  expect_same(map, plain, "after inserts");

  // The same from a map grown one entry at a time, whose block moves many times under those views.
  StringMap small;
  Plain small_plain;
  for (int i = 0; i < 300; ++i) {
    std::string key = "KEY" + std::to_string(i * 7919 % 1000);
    small.insert_or_assign(key, "");
    if (small_plain.values.insert_or_assign(key, "").second) small_plain.order.push_back(key);
  }
  for (size_t i = 0; i < small_plain.order.size(); ++i) {
    auto item = *std::next(small.begin(), static_cast<std::ptrdiff_t>(i));
    small.insert_or_assign(item.first, item.first);
    small_plain.values[small_plain.order[i]] = small_plain.order[i];
  }
  expect_same(small, small_plain, "values from the map's own keys");
  map.clear();
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.count(plain.order[0]), 0u);
  EXPECT_EQ(map.memory_bytes(), 0u);
}

}  // namespace
}  // namespace qm
