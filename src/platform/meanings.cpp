/*
 * Looks words up in a block-compressed file while holding only its index and one inflated block.
 * open() checks the header and index and keeps the path; lookup() goes through find_line(), which
 * picks a block by its first word and has load_block() reopen the file and inflate it. The lines
 * handed back are views into text_, so they last only until another block is loaded. Failures on
 * the way come out as false, an empty view or nullopt.
 */
#include "platform/meanings.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/storage.h"

namespace qm {

namespace {

constexpr char kMagic[] = "QMEANS1\n";
// Without the terminating zero, which is not in the file: 8 bytes, so the header read in open() is
// 16.
constexpr size_t kMagicSize = sizeof(kMagic) - 1;
// No real file comes near these; a header that claims more is damaged.
constexpr uint32_t kMaxBlocks = 1 << 16;
constexpr uint32_t kMaxEntries = 1 << 22;

// unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose, and
// every early return closes the file.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Least significant byte first, whatever the machine's own order: the bytes 1, 2, 0, 0 give 1 + 2
// * 256 = 513. The casts come before the shifts so that a high top byte is not shifted into the
// sign of an int.
uint32_t u32_at(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

bool read_exact(std::FILE* f, void* out, size_t n) { return std::fread(out, 1, n, f) == n; }

std::string upper(std::string_view word) {
  std::string out(word);
  // toupper is undefined for negative values other than EOF, which a plain char above 127 may be;
  // hence the cast to unsigned char.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The tab-separated fields of an entry line: word, base, part of speech, text.
struct Fields {
  std::string_view word, base, pos, text;
};
// Wants exactly three tabs. The empty view find_line() gives for a missing word has none, so it
// ends as nullopt here too. The fields are views into the line, not copies.
std::optional<Fields> split_line(std::string_view line) {
  std::string_view parts[4];
  for (int i = 0; i < 3; ++i) {
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    parts[i] = line.substr(0, tab);
    line.remove_prefix(tab + 1);
  }
  if (line.find('\t') != std::string_view::npos) return std::nullopt;
  parts[3] = line;
  return Fields{parts[0], parts[1], parts[2], parts[3]};
}

}  // namespace

const char* part_of_speech_name(char code) {
  switch (code) {
    case 'n':
      return "noun";
    case 'v':
      return "verb";
    case 'a':
      return "adjective";
    case 'r':
      return "adverb";
    default:
      return "";
  }
}

// The old state is cleared first and the new index is built aside, moved in only after the last
// check, so a failure at any point leaves the object closed.
bool MeaningsFile::open(const std::string& path) {
  blocks_.clear();
  entries_ = 0;
  cached_ = -1;
  text_.clear();
  path_ = path;
  File f(regular_file(path) ? std::fopen(path.c_str(), "rb") : nullptr);
  if (!f) return false;
  unsigned char head[kMagicSize + 8];
  if (!read_exact(f.get(), head, sizeof head) || std::memcmp(head, kMagic, kMagicSize) != 0) return false;
  const uint32_t count = u32_at(head + kMagicSize), nblocks = u32_at(head + kMagicSize + 4);
  if (count == 0 || nblocks == 0 || count > kMaxEntries || nblocks > kMaxBlocks) return false;
  std::vector<Block> blocks(nblocks);
  for (Block& b : blocks) {
    // An index record is 13 fixed bytes, three numbers and a length, then the block's first word
    // of that length (1 to 255 bytes).
    unsigned char rec[13];
    if (!read_exact(f.get(), rec, sizeof rec)) return false;
    b.offset = u32_at(rec);
    b.packed = u32_at(rec + 4);
    b.size = u32_at(rec + 8);
    b.first.resize(rec[12]);
    if (b.first.empty() || !read_exact(f.get(), b.first.data(), b.first.size())) return false;
    // These limits bound what load_block() allocates, and a size above 0 is what lets it look at
    // text.back().
    if (b.size == 0 || b.size > kMaxBlockBytes || b.packed == 0 || b.packed > kMaxBlockBytes) return false;
  }
  // The blocks are in word order: the search by first word depends on it.
  for (size_t i = 1; i < blocks.size(); ++i)
    if (!(blocks[i - 1].first < blocks[i].first)) return false;
  blocks_ = std::move(blocks);
  entries_ = count;
  return true;
}

bool MeaningsFile::load_block(size_t i) {
  if (cached_ == static_cast<long long>(i)) return true;
  // The cache is marked empty before anything can fail, so a failed load is never taken for a kept
  // block.
  cached_ = -1;
  text_.clear();
  const Block& b = blocks_[i];
  File f(regular_file(path_) ? std::fopen(path_.c_str(), "rb") : nullptr);
  if (!f || std::fseek(f.get(), static_cast<long>(b.offset), SEEK_SET) != 0) return false;
  std::string packed(b.packed, '\0');
  if (!read_exact(f.get(), packed.data(), packed.size())) return false;
  std::string text(b.size, '\0');
  // Goes in as the room available and comes back as the bytes written; a block that inflates to
  // fewer than the index says is refused.
  uLongf size = b.size;
  if (uncompress(reinterpret_cast<Bytef*>(text.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                 static_cast<uLong>(packed.size())) != Z_OK ||
      size != b.size || text.back() != '\n')
    return false;
  text_ = std::move(text);
  cached_ = static_cast<long long>(i);
  return true;
}

std::string_view MeaningsFile::find_line(const std::string& word) {
  if (blocks_.empty() || word.empty()) return {};
  // The last block whose first word is at or before the word.
  auto it = std::upper_bound(blocks_.begin(), blocks_.end(), word,
                             [](const std::string& w, const Block& b) { return w < b.first; });
  // With first words ABLE, HOUSE and TREE, LAMP stops at TREE and block 1, HOUSE, is loaded. A
  // word before ABLE stops at the beginning and can be in no block.
  if (it == blocks_.begin()) return {};
  if (!load_block(static_cast<size_t>(it - blocks_.begin() - 1))) return {};
  // The block is small: a walk over its lines, each starting with its word and a tab.
  std::string_view text = text_;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The tab must follow straight after the word, so CAT does not match the line of CATS. The
    // length test comes first to keep the index inside the line.
    if (line.size() > word.size() && line[word.size()] == '\t' && line.compare(0, word.size(), word) == 0)
      return line;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return {};
}

std::optional<Meaning> MeaningsFile::lookup(std::string_view asked) {
  const std::string word = upper(asked);
  auto fields = split_line(find_line(word));
  if (!fields) return std::nullopt;
  Meaning m;
  m.word = word;
  m.base = std::string(fields->base);
  std::string pos(fields->pos);
  if (pos == "=") {
    // The meaning of the base form, which is an entry of its own (perhaps in another block, so the
    // fields of this line are copied out before it is looked up).
    const std::string base = upper(m.base);
    // A line naming itself as its base has no meaning to give. Only one step is followed: if the
    // base's own line is "=" too, part_of_speech_name() has no name for it and the lookup gives
    // nothing.
    if (base.empty() || base == word) return std::nullopt;
    auto target = split_line(find_line(base));
    if (!target) return std::nullopt;
    pos = std::string(target->pos);
    fields = target;
  }
  if (pos.size() != 1 || fields->text.empty()) return std::nullopt;
  m.pos = part_of_speech_name(pos[0]);
  if (m.pos.empty()) return std::nullopt;
  m.text = std::string(fields->text);
  return m;
}

size_t MeaningsFile::memory_bytes() const {
  // Capacities rather than lengths, as that is the storage held.
  size_t n = sizeof(*this) + blocks_.capacity() * sizeof(Block) + text_.capacity() + path_.capacity();
  for (const Block& b : blocks_) n += b.first.capacity();
  return n;
}

}  // namespace qm
