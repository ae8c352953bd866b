#include "platform/data.h"

#include <algorithm>
#include <functional>

namespace qm {

namespace {
uint64_t hash_of(std::string_view s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h ^ (h >> 29);
}

// Lengths in the block take 7 bits a byte, the high bit saying another byte follows: a dictionary
// word's header is one byte.
void put_length(std::string& out, uint64_t v) {
  while (v >= 128) {
    out += static_cast<char>((v & 127) | 128);
    v >>= 7;
  }
  out += static_cast<char>(v);
}

size_t length_bytes(uint64_t v) {
  size_t n = 1;
  for (; v >= 128; v >>= 7) ++n;
  return n;
}

uint64_t get_length(const char*& at) {
  uint64_t v = 0;
  for (int shift = 0;; shift += 7) {
    auto b = static_cast<unsigned char>(*at++);
    v |= static_cast<uint64_t>(b & 127) << shift;
    if (b < 128) return v;
  }
}

constexpr size_t kMaxBlock = UINT32_MAX;         // every start fits in 32 bits
constexpr size_t kMaxEntries = UINT32_MAX - 1u;  // every index + 1 fits in a slot
}  // namespace

// An entry's header is its key's length times two, plus one when a value follows the key; a value is
// its own length and then its bytes.
std::string_view StringMap::key_at(uint32_t start) const {
  const char* at = block_.data() + start;
  uint64_t head = get_length(at);
  return {at, static_cast<size_t>(head >> 1)};
}

StringMap::Item StringMap::item(size_t index) const {
  const char* at = block_.data() + starts_[index];
  uint64_t head = get_length(at);
  Item out{{at, static_cast<size_t>(head >> 1)}, {}};
  if (head & 1) {
    at += out.first.size();
    uint64_t n = get_length(at);
    out.second = {at, static_cast<size_t>(n)};
  }
  return out;
}

size_t StringMap::slot_for(std::string_view key) const {
  size_t mask = slots_.size() - 1;
  for (size_t i = hash_of(key) & mask;; i = (i + 1) & mask) {
    uint32_t v = slots_[i];
    if (v == 0 || key_at(starts_[v - 1]) == key) return i;
  }
}

uint32_t StringMap::index_of(std::string_view key) const {
  if (sorted_) {
    size_t lo = 0, hi = starts_.size();
    while (lo < hi) {
      size_t mid = lo + (hi - lo) / 2;
      if (key_at(starts_[mid]) < key)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo < starts_.size() && key_at(starts_[lo]) == key ? static_cast<uint32_t>(lo + 1) : 0;
  }
  return slots_.empty() ? 0 : slots_[slot_for(key)];
}

std::optional<std::string_view> StringMap::find(std::string_view key) const {
  uint32_t v = index_of(key);
  if (v == 0) return std::nullopt;
  return item(v - 1).second;
}

namespace {
// Slots for `entries` keys at most half full, a power of two so a hash is masked, not divided.
size_t slots_for(size_t entries) {
  size_t n = 16;
  while (n < entries * 2) n <<= 1;
  return n;
}
}  // namespace

void StringMap::rehash(size_t slot_count) {
  slots_.assign(slot_count, 0);
  size_t mask = slot_count - 1;
  for (size_t k = 0; k < starts_.size(); ++k) {
    size_t i = hash_of(key_at(starts_[k])) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = static_cast<uint32_t>(k + 1);
  }
}

void StringMap::make_room(size_t entries, size_t bytes) {
  size_t want = size() + entries;
  // Growing by at least half keeps many small fills from copying everything each time.
  if (want > starts_.capacity()) starts_.reserve(std::max(want, starts_.capacity() + starts_.capacity() / 2));
  size_t want_bytes = block_.size() + bytes;
  if (want_bytes > block_.capacity())
    block_.reserve(std::max(want_bytes, block_.capacity() + block_.capacity() / 2));
  if (!sorted_ && slots_for(want) > slots_.size()) rehash(slots_for(want));
}

bool StringMap::append(std::string_view key, std::string_view value) {
  // A key or value viewed inside the block would move with it when it grows: copy it out first.
  auto inside = [this](std::string_view s) {
    std::less_equal<const char*> le;
    return !s.empty() && le(block_.data(), s.data()) &&
           le(s.data() + s.size(), block_.data() + block_.size());
  };
  if (inside(key) || inside(value)) {
    std::string k(key), v(value);
    return append(k, v);
  }
  uint64_t head = static_cast<uint64_t>(key.size()) * 2 + (value.empty() ? 0 : 1);
  size_t need =
      length_bytes(head) + key.size() + (value.empty() ? 0 : length_bytes(value.size()) + value.size());
  if (need > kMaxBlock - block_.size()) return false;
  put_length(block_, head);
  block_.append(key);
  if (!value.empty()) {
    put_length(block_, value.size());
    block_.append(value);
  }
  return true;
}

bool StringMap::add(std::string_view key, std::string_view value) {
  auto start = static_cast<uint32_t>(block_.size());
  if (size() >= kMaxEntries || !append(key, value)) return false;
  starts_.push_back(start);
  return true;
}

bool StringMap::reassign(size_t index, std::string_view key, std::string_view value) {
  // A new value is written as a whole new entry in the same place of the order; the old bytes stay
  // unused in the block.
  if (item(index).second == value) return true;
  auto start = static_cast<uint32_t>(block_.size());
  if (!append(key, value)) return false;
  starts_[index] = start;
  return true;
}

bool StringMap::insert_or_assign(std::string_view key, std::string_view value) {
  if (sorted_) {
    // The file's words come in order: each is new and goes at the end, with nothing to probe.
    if (starts_.empty() || key_at(starts_.back()) < key) return add(key, value);
    if (uint32_t v = index_of(key)) return reassign(v - 1, key, value);
    // A key out of order: from now on the slot index finds keys, sized for the room already made.
    sorted_ = false;
    rehash(slots_for(std::max(size() + 1, starts_.capacity())));
  }
  if ((size() + 1) * 2 > slots_.size()) rehash(slots_for(size() + 1));
  size_t slot = slot_for(key);
  if (uint32_t v = slots_[slot]) return reassign(v - 1, key, value);
  if (!add(key, value)) return false;
  slots_[slot] = static_cast<uint32_t>(size());
  return true;
}

void StringMap::clear() {
  sorted_ = true;
  std::string().swap(block_);
  std::vector<uint32_t>().swap(starts_);
  std::vector<uint32_t>().swap(slots_);
}

size_t StringMap::memory_bytes() const {
  // A short block lives inside the string itself; a longer one is an allocation with its terminator.
  size_t block = block_.capacity() > std::string().capacity() ? block_.capacity() + 1 : 0;
  return block + starts_.capacity() * sizeof(uint32_t) + slots_.capacity() * sizeof(uint32_t);
}

namespace {
void escape_into(std::string& out, std::string_view s) {
  for (char c : s) {
    switch (c) {
      case '%':
        out += "%25";
        break;
      case ';':
        out += "%3B";
        break;
      case ':':
        out += "%3A";
        break;
      case '"':
        out += "%22";
        break;
      case '\r':
        out += "%0D";
        break;
      case '\n':
        out += "%0A";
        break;
      default:
        out += c;
    }
  }
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string unescape(std::string_view s) {
  if (s.find('%') == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      int hi = hex_digit(s[i + 1]), lo = hex_digit(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}
}  // namespace

std::string map_serialise(const StringMap& map) {
  std::vector<StringMap::Item> entries;
  entries.reserve(map.size());
  for (const auto& e : map) entries.push_back(e);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  for (const auto& e : entries) {
    if (!out.empty()) out += ';';
    escape_into(out, e.first);
    if (!e.second.empty()) {
      out += ':';
      escape_into(out, e.second);
    }
  }
  return out;
}

size_t map_deserialise(std::string_view text, StringMap& map) {
  // Room for every entry up front: the dictionary's 100,000-odd keys then go in without rehashing, and
  // its block in one allocation (an entry's header byte takes the place of its ';' in the text).
  map.make_room(static_cast<size_t>(std::count(text.begin(), text.end(), ';')) + 1, text.size() + 1);
  std::string key_buf, value_buf;
  size_t count = 0, pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(';', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view entry = text.substr(pos, end - pos);
    pos = end + 1;
    if (entry.empty()) continue;
    size_t colon = entry.find(':');
    std::string_view key = entry.substr(0, colon);
    if (key.empty()) continue;
    std::string_view value = colon == std::string_view::npos ? std::string_view() : entry.substr(colon + 1);
    // Most keys hold nothing to unescape and go in as they stand.
    if (key.find('%') != std::string_view::npos) key = key_buf = unescape(key);
    if (value.find('%') != std::string_view::npos) value = value_buf = unescape(value);
    map.insert_or_assign(key, value);
    ++count;
  }
  return count;
}

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
int b64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string base64_encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                 (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  size_t rest = bytes.size() - i;
  if (rest == 1) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    unsigned v =
        (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

std::string base64_decode(std::string_view text, bool* ok) {
  std::string out;
  out.reserve(text.size() * 3 / 4);
  unsigned acc = 0;
  int bits = 0;
  bool good = true;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '=') break;
    int v = b64_value(c);
    if (v < 0) {
      good = false;
      break;
    }
    acc = (acc << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  if (good) {
    size_t pad = 0;
    for (; i < text.size(); ++i) {
      if (text[i] != '=') {
        good = false;
        break;
      }
      ++pad;
    }
    if (pad > 2 || (text.size() % 4) != 0) good = false;
  }
  if (ok) *ok = good;
  return out;
}

}  // namespace qm
