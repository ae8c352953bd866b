// Data helpers: the text form of a string-keyed map (the dictionary's file format) and Base64.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// A string-keyed map built for the dictionary: 100,000-odd short keys, filled once and then only looked
// up. Keys and values live in one growing buffer and an open-addressing index points into it, so
// filling is a few copies and probes per entry rather than an allocation each.
class StringMap {
 public:
  struct Item {
    std::string_view first, second;  // key, value
  };

  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  size_t count(std::string_view key) const { return slot_of(key) >= 0 ? 1 : 0; }
  // The value of a key, or nullptr.
  const std::string_view* find(std::string_view key) const;
  void insert_or_assign(std::string_view key, std::string_view value);
  void reserve(size_t n);
  void clear();
  // Entries in the order they were first inserted.
  std::vector<Item>::const_iterator begin() const { return items_.begin(); }
  std::vector<Item>::const_iterator end() const { return items_.end(); }

 private:
  std::string_view keep(std::string_view s);
  long slot_of(std::string_view key) const;  // index of the key's slot, -1 if absent
  void grow();

  std::vector<std::unique_ptr<char[]>> blocks_;  // keys and values; never moved once written
  size_t block_used_ = 0, block_size_ = 0;
  std::vector<Item> items_;
  std::vector<uint32_t> slots_;  // item index + 1; 0 is empty
};

// The text form of a string-keyed map:
//   entries separated by ';', each "KEY" (empty value) or "KEY:VALUE";
//   in keys and values '%', ';', ':', '"', CR and LF stand as %25, %3B, %3A, %22, %0D, %0A.
// The empty text is the empty map. Entries are written sorted by key, so the text is stable.
std::string map_serialise(const StringMap& map);
// Reads entries into `map` (adding to what it holds). Damaged escapes are kept literally; empty
// entries are skipped. Returns the number of entries read.
size_t map_deserialise(std::string_view text, StringMap& map);

// Standard alphabet, with '=' padding, no line breaks.
std::string base64_encode(std::string_view bytes);
// Decoding stops at the first character that is not Base64 (or at '='); `ok` tells whether the whole
// text was well formed.
std::string base64_decode(std::string_view text, bool* ok = nullptr);

}  // namespace qm
