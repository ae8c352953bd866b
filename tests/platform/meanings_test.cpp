// The meanings file the game ships, read as the screens read it, and damaged copies of it.
#include "platform/meanings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qm {
namespace {

const std::string kShipped = std::string(QUILLOMO_ASSETS_DIR) + "/meanings.dat";

struct Expected {
  const char* word;
  const char* base;  // nullptr: no meaning
  const char* pos;
  const char* starts;  // how the text begins
};

// Common words, rare ones, inflected forms (exception lists and detachment rules), the easter-egg
// words, and words WordNet does not have.
const Expected kWords[] = {
    {"CAT", "", "noun", "feline mammal usually having thick soft fur"},
    {"house", "", "noun", "a dwelling that serves as living quarters"},
    {"RUN", "", "verb", "move fast by using one's feet"},
    {"GOOD", "", "adjective", "having desirable or positive qualities"},
    {"QUICKLY", "", "adverb", "with rapid movements"},
    {"AGIO", "", "noun", "a fee charged for exchanging currencies"},
    {"HOATZIN", "", "noun", "crested ill-smelling South American bird"},
    {"SYZYGY", "", "noun", "the straight line configuration of 3 celestial bodies"},
    {"QI", "", "noun", "the circulating life energy"},
    {"ANTIQUING", "antique", "verb", "shop for antiques"},
    {"JELLIES", "jelly", "noun", "an edible jelly (sweet or pungent)"},
    {"GEESE", "goose", "noun", "web-footed long-necked"},
    {"RAN", "run", "verb", "move fast by using one's feet"},
    {"SAW", "see", "verb", "perceive by sight"},
    {"MEN", "man", "noun", "an adult person who is male"},
    {"HAPPIER", "happy", "adjective", "enjoying or showing or marked by joy"},
    {"BIGGEST", "big", "adjective", "above average in size"},
    {"CHURCHES", "church", "noun", "one of the groups of Christians"},
    {"GLASSES", "", "noun", "optical instrument consisting of a frame"},
    {"ZOMBIE", "", "noun", "a dead body that has been brought back to life"},
    {"SHEEP", "", "noun", "woolly usually horned ruminant mammal"},
    {"MOO", "", "verb", "make a low noise, characteristic of bovines"},
    {"BAA", "", "noun", "the cry made by sheep"},
    {"PORTAL", "", "noun", "a grand and imposing entrance"},
    {"FREEZING", "freeze", "verb", "stop moving or become immobilized"},
    {"TROLLFACE", nullptr, "", ""},
    {"FLAPPY", nullptr, "", ""},
    {"BROCH", nullptr, "", ""},
    {"COURTEOUSNESS", nullptr, "", ""},
    {"XYST", nullptr, "", ""},
};

TEST(Meanings, ShippedFileGivesTheExpectedMeaningOrNone) {
  MeaningsFile file;
  ASSERT_TRUE(file.open(kShipped));
  EXPECT_GT(file.entries(), 90000u);
  for (const Expected& e : kWords) {
    SCOPED_TRACE(e.word);
    auto m = file.lookup(e.word);
    if (!e.base) {
      EXPECT_FALSE(m) << m->text;
      continue;
    }
    ASSERT_TRUE(m);
    EXPECT_EQ(m->base, e.base);
    EXPECT_EQ(m->pos, e.pos);
    EXPECT_EQ(m->text.rfind(e.starts, 0), 0u) << m->text;
    EXPECT_LE(m->text.size(), 120u);
    for (char c : m->text) EXPECT_TRUE(c >= ' ' && c <= '~' && c != '#') << m->text;
  }
}

TEST(Meanings, WordsAtTheFilesAndBlocksEdgesAreFoundAndOthersAreNot) {
  // The file's first and last words, and the last word of its first block with the first of the next: the
  // search by first word must neither miss a block's first word nor look for a block's last word in the
  // next block.
  MeaningsFile file;
  ASSERT_TRUE(file.open(kShipped));
  for (const char* word : {"AAH", "zymurgy", "ABRIDGE", "ABRIDGED"}) EXPECT_TRUE(file.lookup(word)) << word;
  for (const char* word : {"", "A", "AA", "AAAA", "ZZZZZZ", "CAT!", "CAT\tN", "CA", "CATS\n"})
    EXPECT_FALSE(file.lookup(word)) << word;
  EXPECT_LT(file.memory_bytes(), 4u << 20);
}

class DamagedMeanings : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(kShipped, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), {});
    ASSERT_GT(bytes_.size(), 100000u);
    path_ =
        (std::filesystem::temp_directory_path() / ("meanings_test_" + std::to_string(::getpid()))).string();
  }
  void TearDown() override { std::remove(path_.c_str()); }
  void write(const std::string& bytes) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::string bytes_, path_;
};

TEST_F(DamagedMeanings, NeverCrashesAndKeepsWhatStillReads) {
  struct Case {
    const char* name;
    std::string bytes;
    bool opens;
  };
  std::string flipped_index = bytes_;
  flipped_index[16 + 13 + 4] ^= 0x7f;  // the first block's sizes
  std::string unsorted = bytes_;
  unsorted[16 + 13] = 'Z';  // the first block's first word
  std::string flipped_block = bytes_;
  flipped_block[flipped_block.size() / 2] ^= 0x55;  // inside some block's zlib stream
  const Case cases[] = {
      {"empty", "", false},
      {"magic", std::string("X").append(bytes_, 1), false},
      {"header only", bytes_.substr(0, 16), false},
      {"index cut", bytes_.substr(0, 200), false},
      {"blocks cut", bytes_.substr(0, bytes_.size() / 3), true},
      {"sizes", flipped_index, true},
      {"index order", unsorted, false},
      {"block", flipped_block, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.bytes);
    MeaningsFile file;
    EXPECT_EQ(file.open(path_), c.opens);
    int found = 0;
    for (const Expected& e : kWords)
      if (auto m = file.lookup(e.word)) {
        ++found;
        ASSERT_TRUE(e.base) << e.word;
        EXPECT_EQ(m->pos, e.pos);
      }
    EXPECT_LE(found, 25);
  }
  // A file that goes missing after opening reads as no meanings.
  write(bytes_);
  MeaningsFile file;
  ASSERT_TRUE(file.open(path_));
  std::remove(path_.c_str());
  EXPECT_FALSE(file.lookup("CAT"));
  EXPECT_FALSE(MeaningsFile().lookup("CAT"));
}

}  // namespace
}  // namespace qm
