// Data helpers: the text form of a string-keyed map (the dictionary's file format) and Base64.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// A string-keyed map built for the dictionary: 100,000-odd short keys, filled once and then only looked
// up. Every entry is packed into one text block (a length byte or two, the key, then the value if it has
// one) and an array of 32-bit starts keeps them in insertion order. While every key has come in sorted
// order, as the dictionary file holds them, a lookup is a binary search of the starts and filling is an
// append per word: 5 bytes a word beside its letters. The first key out of order builds an
// open-addressing index of 32-bit slots, at most half full, which finds keys from then on.
class StringMap {
 public:
  struct Item {
    std::string_view first, second;  // key, value; valid until the map next changes
  };
  // Walks the entries in the order they were first inserted, each made on the fly from the block.
  class Iterator {
   public:
    // An input iterator to the standard library: what it yields is made, not referred to.
    using iterator_category = std::input_iterator_tag;
    using value_type = Item;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Item;

    Item operator*() const { return map_->item(index_); }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator was = *this;
      ++index_;
      return was;
    }
    bool operator==(const Iterator& other) const { return map_ == other.map_ && index_ == other.index_; }
    bool operator!=(const Iterator& other) const { return !(*this == other); }

    Iterator() = default;

   private:
    friend class StringMap;
    Iterator(const StringMap* map, size_t index) : map_(map), index_(index) {}
    const StringMap* map_ = nullptr;
    size_t index_ = 0;
  };

  size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  size_t count(std::string_view key) const { return index_of(key) ? 1 : 0; }
  // The value of a key ("" for a key without one), or nothing when the key is absent.
  std::optional<std::string_view> find(std::string_view key) const;
  // False, and the entries unchanged, only when the block would pass 4 GiB or the entries 4 billion,
  // which 32-bit starts and slots cannot reach.
  bool insert_or_assign(std::string_view key, std::string_view value);
  // Room for `entries` more entries holding `bytes` more bytes of keys and values, so that filling
  // neither rehashes nor moves the block.
  void make_room(size_t entries, size_t bytes);
  // Empties the map and gives its memory back.
  void clear();
  // Bytes the map holds on the heap: its block, starts and slots as allocated.
  size_t memory_bytes() const;
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, size()); }

 private:
  Item item(size_t index) const;
  std::string_view key_at(uint32_t start) const;
  // The slot that holds the key (index + 1 inside it), or the empty slot where it would go.
  size_t slot_for(std::string_view key) const;
  uint32_t index_of(std::string_view key) const;              // entry index + 1, 0 if absent
  bool append(std::string_view key, std::string_view value);  // to the block
  bool add(std::string_view key, std::string_view value);     // a new entry
  bool reassign(size_t index, std::string_view key, std::string_view value);
  void rehash(size_t slot_count);

  std::string block_;
  std::vector<uint32_t> starts_;  // where each entry begins in block_
  std::vector<uint32_t> slots_;   // entry index + 1; 0 is empty; a power of two, at most half full
  bool sorted_ = true;            // every key greater than the one before; no slots while so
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
