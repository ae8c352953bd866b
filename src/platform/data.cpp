#include "platform/data.h"

#include <algorithm>
#include <cstring>

namespace qm {

namespace {
uint64_t hash_of(std::string_view s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h ^ (h >> 29);
}
}  // namespace

std::string_view StringMap::keep(std::string_view s) {
  if (s.empty()) return {};
  if (block_used_ + s.size() > block_size_) {
    block_size_ = std::max<size_t>(1 << 20, s.size());
    blocks_.push_back(std::make_unique<char[]>(block_size_));
    block_used_ = 0;
  }
  char* at = blocks_.back().get() + block_used_;
  std::memcpy(at, s.data(), s.size());
  block_used_ += s.size();
  return {at, s.size()};
}

long StringMap::slot_of(std::string_view key) const {
  if (slots_.empty()) return -1;
  size_t mask = slots_.size() - 1;
  for (size_t i = hash_of(key) & mask;; i = (i + 1) & mask) {
    uint32_t v = slots_[i];
    if (v == 0) return -1;
    if (items_[v - 1].first == key) return static_cast<long>(i);
  }
}

const std::string_view* StringMap::find(std::string_view key) const {
  long i = slot_of(key);
  return i < 0 ? nullptr : &items_[slots_[static_cast<size_t>(i)] - 1].second;
}

void StringMap::reserve(size_t n) {
  items_.reserve(n);
  size_t want = 16;
  while (want < n * 2) want <<= 1;
  if (want <= slots_.size()) return;
  slots_.assign(want, 0);
  size_t mask = want - 1;
  for (size_t k = 0; k < items_.size(); ++k) {
    size_t i = hash_of(items_[k].first) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = static_cast<uint32_t>(k + 1);
  }
}

void StringMap::grow() { reserve(std::max<size_t>(16, items_.size() * 2)); }

void StringMap::insert_or_assign(std::string_view key, std::string_view value) {
  if ((items_.size() + 1) * 2 > slots_.size()) grow();
  size_t mask = slots_.size() - 1;
  size_t i = hash_of(key) & mask;
  for (; slots_[i] != 0; i = (i + 1) & mask) {
    Item& item = items_[slots_[i] - 1];
    if (item.first == key) {
      if (item.second != value) item.second = keep(value);
      return;
    }
  }
  items_.push_back(Item{keep(key), keep(value)});
  slots_[i] = static_cast<uint32_t>(items_.size());
}

void StringMap::clear() {
  items_.clear();
  slots_.clear();
  blocks_.clear();
  block_used_ = block_size_ = 0;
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
  std::vector<const StringMap::Item*> entries;
  entries.reserve(map.size());
  for (const auto& e : map) entries.push_back(&e);
  std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
  std::string out;
  for (const auto* e : entries) {
    if (!out.empty()) out += ';';
    escape_into(out, e->first);
    if (!e->second.empty()) {
      out += ':';
      escape_into(out, e->second);
    }
  }
  return out;
}

size_t map_deserialise(std::string_view text, StringMap& map) {
  // Room for every entry up front: the dictionary's 100,000-odd keys then go in without rehashing.
  map.reserve(map.size() + static_cast<size_t>(std::count(text.begin(), text.end(), ';')) + 1);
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
