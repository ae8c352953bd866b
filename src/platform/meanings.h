// The meanings file (assets/meanings.dat, made by tools/dictionary/make_meanings.py from WordNet): what
// the words of the dictionary mean, for the player to read after playing them.
//
// The file is an index of blocks followed by the blocks, each a few hundred entries compressed on its
// own. Opening reads the header and the index only (a few kilobytes); a lookup finds the block whose
// first word is the last at or before the word, inflates that block alone and keeps it, so a list of
// words close together costs one inflation. A damaged or missing file opens as no file, and a damaged
// block reads as no meanings in it: never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct Meaning {
  std::string word;  // as asked, in capitals
  std::string base;  // the form the meaning is of, in lower case ("" when it is the word itself)
  std::string pos;   // "noun", "verb", "adjective" or "adverb"
  std::string text;  // the first sense or two, under about 120 characters

  bool operator==(const Meaning&) const = default;
};

class MeaningsFile {
 public:
  static constexpr size_t kMaxBlockBytes = 1 << 20;

  // Reads the header and index of the file at `path`; false (and closed) when it is missing or damaged.
  bool open(const std::string& path);
  bool is_open() const { return !blocks_.empty(); }
  // The meaning of a word in any case; nothing when the file has none (or is not open).
  std::optional<Meaning> lookup(std::string_view word);
  size_t entries() const { return entries_; }
  size_t blocks() const { return blocks_.size(); }
  // What the open file holds in memory: the index and the block kept.
  size_t memory_bytes() const;

 private:
  struct Block {
    uint32_t offset = 0, packed = 0, size = 0;
    std::string first;
  };
  // The entry line of a word in capitals, from its block; "" when there is none.
  std::string_view find_line(const std::string& word);
  bool load_block(size_t i);

  std::string path_;
  size_t entries_ = 0;
  std::vector<Block> blocks_;
  long long cached_ = -1;
  std::string text_;  // the block inflated last
};

// The text form of a part of speech code of the file (n, v, a, r); "" for any other.
const char* part_of_speech_name(char code);

}  // namespace qm
