// PNG files taken apart into chunks and put together again with right checksums, so that a test can
// damage an image where only decoding it finds the damage; and small images of every kind made.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qm::test {

struct PngChunk {
  std::string type;
  std::string data;
};

inline uint32_t png_be32(const std::string& b, size_t at) {
  auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])); };
  return (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
}

inline std::string png_put32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// The chunks of a whole file (its checksums not checked).
inline std::vector<PngChunk> png_chunks(const std::string& file) {
  std::vector<PngChunk> out;
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t n = png_be32(file, at);
    if (file.size() - at - 12 < n) break;
    out.push_back({file.substr(at + 4, 4), file.substr(at + 8, n)});
    at += 12 + size_t{n};
  }
  return out;
}

inline std::string png_chunk_bytes(const PngChunk& c) {
  const std::string typed = c.type + c.data;
  const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
  return png_put32(static_cast<uint32_t>(c.data.size())) + typed + png_put32(static_cast<uint32_t>(crc));
}

// A file of these chunks, each with its right checksum.
inline std::string png_file(const std::vector<PngChunk>& chunks) {
  std::string out("\x89PNG\r\n\x1a\n", 8);
  for (const PngChunk& c : chunks) out += png_chunk_bytes(c);
  return out;
}

inline std::string deflated(const std::string& raw) {
  uLongf n = compressBound(static_cast<uLong>(raw.size()));
  std::string out(n, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 9);
  out.resize(n);
  return out;
}

// The whole zlib stream inflated; empty when it does not inflate to its end.
inline std::string inflated(const std::string& z) {
  z_stream s{};
  if (inflateInit(&s) != Z_OK) return {};
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.data()));
  s.avail_in = static_cast<uInt>(z.size());
  std::string out;
  int r = Z_OK;
  char buf[65536];
  while (r == Z_OK) {
    s.next_out = reinterpret_cast<Bytef*>(buf);
    s.avail_out = sizeof buf;
    r = inflate(&s, Z_NO_FLUSH);
    out.append(buf, sizeof buf - s.avail_out);
  }
  inflateEnd(&s);
  return r == Z_STREAM_END ? out : std::string();
}

// The image's rows as stored (each behind its filter byte): all its IDAT chunks, inflated.
inline std::string png_rows(const std::vector<PngChunk>& chunks) {
  std::string z;
  for (const PngChunk& c : chunks)
    if (c.type == "IDAT") z += c.data;
  return inflated(z);
}

// The same chunks with `zdata` as the one IDAT chunk in place of the image's.
inline std::vector<PngChunk> with_idat(const std::vector<PngChunk>& chunks, const std::string& zdata) {
  std::vector<PngChunk> out;
  bool put = false;
  for (const PngChunk& c : chunks) {
    if (c.type != "IDAT") {
      out.push_back(c);
    } else if (!put) {
      out.push_back({"IDAT", zdata});
      put = true;
    }
  }
  return out;
}

// A header chunk.
inline PngChunk png_header(uint32_t w, uint32_t h, int depth, int colour, bool interlaced) {
  std::string d = png_put32(w) + png_put32(h);
  d += static_cast<char>(depth);
  d += static_cast<char>(colour);
  d += std::string(2, '\0');
  d += static_cast<char>(interlaced ? 1 : 0);
  return {"IHDR", d};
}

// The bytes of one row of w pixels of that kind, without its filter byte.
inline size_t png_row_bytes(uint32_t w, int depth, int colour) {
  const int channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
  return (size_t{w} * static_cast<size_t>(channels * depth) + 7) / 8;
}

// The rows' lengths, filter bytes included, in stream order: one pass, or Adam7's seven.
inline std::vector<size_t> png_row_lengths(uint32_t w, uint32_t h, int depth, int colour, bool interlaced) {
  std::vector<size_t> rows;
  if (!interlaced) {
    rows.assign(h, 1 + png_row_bytes(w, depth, colour));
    return rows;
  }
  const uint32_t passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                 {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  for (const auto& p : passes) {
    const uint32_t pw = w > p[0] ? (w - p[0] + p[2] - 1) / p[2] : 0;
    const uint32_t ph = h > p[1] ? (h - p[1] + p[3] - 1) / p[3] : 0;
    if (pw == 0) continue;
    for (uint32_t i = 0; i < ph; ++i) rows.push_back(1 + png_row_bytes(pw, depth, colour));
  }
  return rows;
}

// A whole image of that kind: rows of made-up pixels under filters 0 to 4 in turn, a full palette for a
// palette image.
inline std::string png_made(uint32_t w, uint32_t h, int depth, int colour, bool interlaced) {
  std::string raw;
  uint32_t seed = w * 7919u + h * 104729u + static_cast<uint32_t>(depth * 31 + colour);
  int filter = 0;
  for (size_t len : png_row_lengths(w, h, depth, colour, interlaced)) {
    raw += static_cast<char>(filter);
    filter = (filter + 1) % 5;
    for (size_t i = 1; i < len; ++i) {
      seed = seed * 1664525u + 1013904223u;
      raw += static_cast<char>(seed >> 24);
    }
  }
  std::vector<PngChunk> chunks = {png_header(w, h, depth, colour, interlaced)};
  if (colour == 3) {
    std::string palette;
    for (int i = 0; i < (1 << depth); ++i)
      palette += std::string{static_cast<char>(i), '\x40', static_cast<char>(255 - i)};
    chunks.push_back({"PLTE", palette});
  }
  chunks.push_back({"IDAT", deflated(raw)});
  chunks.push_back({"IEND", ""});
  return png_file(chunks);
}

}  // namespace qm::test
