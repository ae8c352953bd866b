#include "platform/png_check.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace qm {

namespace {

uint32_t be32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool is_type(const unsigned char* p, const char* name) {
  return p[0] == name[0] && p[1] == name[1] && p[2] == name[2] && p[3] == name[3];
}

// The header's fields, as the format allows them together.
struct Header {
  uint32_t width = 0, height = 0;
  int depth = 0, colour = 0;
  bool interlaced = false;

  int channels() const {
    switch (colour) {
      case 2:
        return 3;
      case 4:
        return 2;
      case 6:
        return 4;
      default:
        return 1;  // grey (0) and palette (3)
    }
  }
  // Bytes of one row of `w` pixels, without its filter byte.
  uint64_t row_bytes(uint32_t w) const {
    return (uint64_t{w} * static_cast<uint64_t>(channels() * depth) + 7) / 8;
  }
};

std::optional<Header> read_header(const unsigned char* d) {
  Header h;
  h.width = be32(d);
  h.height = be32(d + 4);
  h.depth = d[8];
  h.colour = d[9];
  const int compression = d[10], filter = d[11], interlace = d[12];
  if (h.width == 0 || h.height == 0 || h.width > 0x7FFFFFFFu || h.height > 0x7FFFFFFFu) return std::nullopt;
  bool depth_fits = false;
  switch (h.colour) {
    case 0:
      depth_fits = h.depth == 1 || h.depth == 2 || h.depth == 4 || h.depth == 8 || h.depth == 16;
      break;
    case 3:
      depth_fits = h.depth == 1 || h.depth == 2 || h.depth == 4 || h.depth == 8;
      break;
    case 2:
    case 4:
    case 6:
      depth_fits = h.depth == 8 || h.depth == 16;
      break;
    default:
      break;
  }
  if (!depth_fits || compression != 0 || filter != 0 || interlace > 1) return std::nullopt;
  h.interlaced = interlace == 1;
  return h;
}

// Walks the inflated stream row by row: every row starts with its filter byte, and the stream holds
// exactly the image's rows (of each of the seven passes, when interlaced).
class RowWalk {
 public:
  explicit RowWalk(const Header& h) : header_(h) {
    if (!h.interlaced) {
      passes_.push_back({h.width, h.height});
    } else {
      // Adam7: each pass's first column and row, and its steps across and down.
      static constexpr std::array<std::array<uint32_t, 4>, 7> kPasses = {
          {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
      for (const auto& p : kPasses) {
        const uint32_t w = h.width > p[0] ? (h.width - p[0] + p[2] - 1) / p[2] : 0;
        const uint32_t rows = h.height > p[1] ? (h.height - p[1] + p[3] - 1) / p[3] : 0;
        if (w > 0 && rows > 0) passes_.push_back({w, rows});
      }
    }
    start_pass();
  }

  // Takes the next inflated bytes; false at a filter byte over 4 or at a byte past the image's end.
  bool take(const unsigned char* p, size_t n) {
    while (n > 0) {
      if (pass_ >= passes_.size()) return false;
      if (left_in_row_ == 0) {
        if (*p > 4) return false;
        ++p, --n;
        left_in_row_ = row_bytes_;
        if (left_in_row_ == 0) end_row();
        continue;
      }
      const uint64_t k = std::min<uint64_t>(left_in_row_, n);
      p += k, n -= static_cast<size_t>(k);
      left_in_row_ -= k;
      if (left_in_row_ == 0) end_row();
    }
    return true;
  }
  bool done() const { return pass_ >= passes_.size(); }

 private:
  struct Pass {
    uint32_t width, rows;
  };
  void start_pass() {
    if (pass_ >= passes_.size()) return;
    row_bytes_ = header_.row_bytes(passes_[pass_].width);
    rows_left_ = passes_[pass_].rows;
    left_in_row_ = 0;
  }
  // A row's bytes are all taken: the next byte is the next row's filter, or the next pass's.
  void end_row() {
    // left_in_row_ stays 0, so that the next byte is read as a filter byte.
    if (--rows_left_ == 0) {
      ++pass_;
      start_pass();
    }
  }

  Header header_;
  std::vector<Pass> passes_;
  size_t pass_ = 0;
  uint64_t row_bytes_ = 0, left_in_row_ = 0;
  uint32_t rows_left_ = 0;
};

// The image stream: inflated as its chunks come, its rows walked.
class Stream {
 public:
  explicit Stream(const Header& h) : rows_(h) { started_ = ok_ = inflateInit(&z_) == Z_OK; }
  // The inflater is ended whether or not its stream went wrong on the way.
  ~Stream() {
    if (started_) inflateEnd(&z_);
  }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  bool feed(const unsigned char* data, uint32_t n) {
    if (!ok_) return false;
    if (ended_) return n == 0;  // nothing may follow the stream's end
    z_.next_in = const_cast<unsigned char*>(data);
    z_.avail_in = n;
    while (z_.avail_in > 0) {
      z_.next_out = out_.data();
      z_.avail_out = static_cast<uInt>(out_.size());
      const int r = inflate(&z_, Z_NO_FLUSH);
      if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) return ok_ = false;
      const size_t got = out_.size() - z_.avail_out;
      if (!rows_.take(out_.data(), got)) return ok_ = false;
      if (r == Z_STREAM_END) {
        ended_ = true;
        return ok_ = z_.avail_in == 0;
      }
      if (r == Z_BUF_ERROR && got == 0) break;  // it wants more input than is left
    }
    return true;
  }
  // The input is all taken: any output inflate still holds comes out, then the stream must have ended
  // exactly at the image's last byte.
  bool finish() {
    while (ok_ && !ended_) {
      z_.next_in = nullptr;
      z_.avail_in = 0;
      z_.next_out = out_.data();
      z_.avail_out = static_cast<uInt>(out_.size());
      const int r = inflate(&z_, Z_NO_FLUSH);
      const size_t got = out_.size() - z_.avail_out;
      if (!rows_.take(out_.data(), got)) return false;
      if (r == Z_STREAM_END)
        ended_ = true;
      else if (got == 0)
        return false;  // cut short
    }
    return ok_ && ended_ && rows_.done();
  }

 private:
  z_stream z_{};
  RowWalk rows_;
  std::array<unsigned char, 16384> out_{};
  bool started_ = false, ok_ = false, ended_ = false;
};

}  // namespace

std::optional<PngSize> png_whole(std::string_view bytes) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  if (size < 8 || !std::equal(kSignature, kSignature + 8, b)) return std::nullopt;
  std::optional<Header> header;
  std::optional<Stream> stream;
  bool palette = false, after_image = false;
  for (size_t at = 8;;) {
    if (size - at < 12) return std::nullopt;  // cut short before its end chunk
    const uint32_t length = be32(b + at);
    const unsigned char* type = b + at + 4;
    const unsigned char* data = b + at + 8;
    if (length > 0x7FFFFFFFu || size - at - 12 < length) return std::nullopt;
    if (!is_letter(type[0]) || !is_letter(type[1]) || !is_letter(type[2]) || !is_letter(type[3]))
      return std::nullopt;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), type, length + 4);
    if (crc != be32(data + length)) return std::nullopt;
    at += 12 + size_t{length};

    const bool first = !header;
    if (is_type(type, "IHDR")) {
      if (!first || length != 13) return std::nullopt;
      header = read_header(data);
      if (!header) return std::nullopt;
      continue;
    }
    if (first) return std::nullopt;  // the header comes first
    if (is_type(type, "IDAT")) {
      if (after_image || (header->colour == 3 && !palette)) return std::nullopt;
      if (!stream) stream.emplace(*header);
      if (!stream->feed(data, length)) return std::nullopt;
      continue;
    }
    if (stream) after_image = true;  // the image's chunks follow each other
    if (is_type(type, "PLTE")) {
      // Only before the image, once, in whole colours; as many as the depth can index in a palette
      // image, 256 at most in a colour image, none in a grey one.
      const uint32_t entries = length / 3;
      const uint32_t most = header->colour == 3 ? 1u << header->depth : 256u;
      if (stream || palette || header->colour == 0 || header->colour == 4 || length % 3 != 0 ||
          entries == 0 || entries > most)
        return std::nullopt;
      palette = true;
    } else if (is_type(type, "IEND")) {
      if (length != 0 || !stream || !stream->finish()) return std::nullopt;
      return PngSize{static_cast<int>(header->width), static_cast<int>(header->height)};
    } else if (type[0] >= 'A' && type[0] <= 'Z') {
      return std::nullopt;  // a critical chunk no decoder knows
    }
  }
}

}  // namespace qm
