// The start-up check of images without decoding them, against the decoder the game draws with: it takes
// every image the decoder takes, and refuses every file the decoder refuses.
#include "platform/png_check.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/png_bytes.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::PngChunk;

std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The size SDL_image decodes the bytes to, as the game's first draw of an image does; nothing when it
// refuses them. What the decoder says of a fault is not shown.
std::optional<PngSize> decoded(const std::string& bytes) {
  std::fflush(stderr);
  const int saved = dup(2);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 2);
  close(null);
  SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  if (!s) return std::nullopt;
  PngSize size{s->w, s->h};
  SDL_FreeSurface(s);
  return size;
}

std::string shipped(const char* name) { return bytes_of(fs::path(QUILLOMO_ASSETS_DIR) / "images" / name); }

TEST(PngCheck, TakesEveryShippedImageAtItsDecodedSize) {
  int files = 0;
  for (const auto& e : fs::directory_iterator(fs::path(QUILLOMO_ASSETS_DIR) / "images")) {
    if (e.path().extension() != ".png") continue;
    SCOPED_TRACE(e.path().filename().string());
    const std::string b = bytes_of(e.path());
    const std::optional<PngSize> d = decoded(b), c = png_whole(b);
    ASSERT_TRUE(d.has_value());
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->width, d->width);
    EXPECT_EQ(c->height, d->height);
    ++files;
  }
  EXPECT_GT(files, 0);
}

// Every kind of pixel the format has, upright and interlaced (whose seven passes have rows of their own
// lengths, some passes empty in a small image), at sizes that leave part of a byte over.
TEST(PngCheck, TakesImagesOfEveryKindTheDecoderTakes) {
  struct Kind {
    int colour;
    std::vector<int> depths;
  };
  const Kind kinds[] = {{0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
  const std::pair<uint32_t, uint32_t> sizes[] = {{1, 1}, {3, 2}, {5, 9}, {13, 7}, {33, 17}};
  for (const Kind& k : kinds)
    for (int depth : k.depths)
      for (bool interlaced : {false, true})
        for (auto [w, h] : sizes) {
          SCOPED_TRACE(testing::Message() << "colour " << k.colour << " depth " << depth << " " << w << "x"
                                          << h << (interlaced ? " interlaced" : ""));
          const std::string b = test::png_made(w, h, depth, k.colour, interlaced);
          ASSERT_TRUE(decoded(b).has_value());
          const std::optional<PngSize> c = png_whole(b);
          ASSERT_TRUE(c.has_value());
          EXPECT_EQ(c->width, static_cast<int>(w));
          EXPECT_EQ(c->height, static_cast<int>(h));
        }
}

// One byte changed anywhere in a file changes a checksum, the signature or a chunk's length: the check
// refuses every such file, where the decoder passes over some (an ancillary chunk's checksum).
TEST(PngCheck, RefusesEveryFileWithOneByteChanged) {
  std::vector<PngChunk> with_text = test::png_chunks(test::png_made(5, 4, 8, 2, false));
  with_text.insert(with_text.begin() + 1, PngChunk{"tEXt", std::string("Comment\0made for the test", 25)});
  const std::pair<const char*, std::string> sources[] = {
      {"particle_line.png", shipped("particle_line.png")},
      {"bird_mask.png", shipped("bird_mask.png")},
      {"padlock.png", shipped("padlock.png")},
      {"an image with a text chunk", test::png_file(with_text)}};
  for (const auto& [what, b] : sources) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(png_whole(b).has_value());
    for (size_t i = 0; i < b.size(); ++i) {
      for (unsigned char x : {0x01, 0x80}) {
        std::string d = b;
        d[i] = static_cast<char>(d[i] ^ x);
        EXPECT_FALSE(png_whole(d).has_value()) << "byte " << i << " ^ " << int{x};
      }
    }
  }
}

TEST(PngCheck, RefusesEveryFileCutShort) {
  for (const char* name : {"tile.png", "backdrop_default_mask.png", "bird.png"}) {
    SCOPED_TRACE(name);
    const std::string b = shipped(name);
    for (size_t n = 0; n < b.size(); n += std::max<size_t>(1, b.size() / 97)) {
      EXPECT_FALSE(png_whole(b.substr(0, n)).has_value()) << n << " of " << b.size();
    }
    for (size_t n = b.size() - 13; n < b.size(); ++n)
      EXPECT_FALSE(png_whole(b.substr(0, n)).has_value()) << n;
  }
}

// Damage with every checksum made right again, that only inflating the image or walking its rows
// finds: the decoder refuses each, and so does the check.
TEST(PngCheck, RefusesWhatOnlyDecodingFinds) {
  struct Source {
    const char* what;
    std::string bytes;
  };
  const Source sources[] = {
      {"colour image", shipped("tile.png")},
      {"grey mask", shipped("switch_on_mask.png")},
      {"interlaced palette image", test::png_made(29, 11, 4, 3, true)},
      {"interlaced grey image", test::png_made(6, 5, 1, 0, true)},
  };
  struct Damage {
    const char* what;
    // The damaged file from the source's chunks and its rows as stored.
    std::string (*make)(const std::vector<PngChunk>& chunks, const std::string& rows);
  };
  const Damage damages[] = {
      {"a row's filter is 5",
       [](const std::vector<PngChunk>& c, const std::string& rows) {
         std::string r = rows;
         r[0] = 5;
         return test::png_file(test::with_idat(c, test::deflated(r)));
       }},
      {"the last row's filter is 200",
       [](const std::vector<PngChunk>& c, const std::string& rows) {
         const auto lengths =
             test::png_row_lengths(test::png_be32(c[0].data, 0), test::png_be32(c[0].data, 4), c[0].data[8],
                                   c[0].data[9], c[0].data[12] == 1);
         std::string r = rows;
         r[r.size() - lengths.back()] = static_cast<char>(200);
         return test::png_file(test::with_idat(c, test::deflated(r)));
       }},
      {"a byte short of the image",
       [](const std::vector<PngChunk>& c, const std::string& rows) {
         return test::png_file(test::with_idat(c, test::deflated(rows.substr(0, rows.size() - 1))));
       }},
      {"half the rows",
       [](const std::vector<PngChunk>& c, const std::string& rows) {
         return test::png_file(test::with_idat(c, test::deflated(rows.substr(0, rows.size() / 2))));
       }},
      {"the stream's bytes changed in its middle",
       [](const std::vector<PngChunk>& c, const std::string& rows) {
         std::string z = test::deflated(rows);
         for (size_t i = z.size() / 3; i < z.size() / 3 + 8; ++i) z[i] = static_cast<char>(z[i] ^ 0x5A);
         return test::png_file(test::with_idat(c, z));
       }},
      {"the stream cut off before its end",
       [](const std::vector<PngChunk>& c, const std::string& rows) {
         const std::string z = test::deflated(rows);
         return test::png_file(test::with_idat(c, z.substr(0, z.size() * 2 / 3)));
       }},
      {"no image chunk",
       [](const std::vector<PngChunk>& c, const std::string&) {
         std::vector<PngChunk> out;
         for (const PngChunk& k : c)
           if (k.type != "IDAT") out.push_back(k);
         return test::png_file(out);
       }},
      {"a critical chunk of an unknown kind",
       [](const std::vector<PngChunk>& c, const std::string&) {
         std::vector<PngChunk> out = c;
         out.insert(out.begin() + 1, PngChunk{"QUIX", "abc"});
         return test::png_file(out);
       }},
      {"a header of a depth the colour type does not have",
       [](const std::vector<PngChunk>& c, const std::string&) {
         std::vector<PngChunk> out = c;
         out[0].data[8] = 3;
         return test::png_file(out);
       }},
      {"the header not first",
       [](const std::vector<PngChunk>& c, const std::string&) {
         std::vector<PngChunk> out = c;
         out.insert(out.begin(), PngChunk{"tEXt", std::string("Title\0x", 7)});
         return test::png_file(out);
       }},
  };
  for (const Source& s : sources) {
    const std::vector<PngChunk> chunks = test::png_chunks(s.bytes);
    const std::string rows = test::png_rows(chunks);
    ASSERT_FALSE(rows.empty()) << s.what;
    ASSERT_TRUE(png_whole(test::png_file(chunks)).has_value()) << s.what;
    for (const Damage& d : damages) {
      SCOPED_TRACE(std::string(s.what) + ", " + d.what);
      const std::string b = d.make(chunks, rows);
      EXPECT_FALSE(decoded(b).has_value());
      EXPECT_FALSE(png_whole(b).has_value());
    }
  }
  // A palette image needs its palette before the image.
  std::vector<PngChunk> chunks = test::png_chunks(test::png_made(9, 9, 8, 3, false));
  ASSERT_EQ(chunks[1].type, "PLTE");
  chunks.erase(chunks.begin() + 1);
  EXPECT_FALSE(decoded(test::png_file(chunks)).has_value());
  EXPECT_FALSE(png_whole(test::png_file(chunks)).has_value());
}

// Random damage of many kinds at once: whatever the decoder refuses, the check refuses.
TEST(PngCheck, RefusesWhateverTheDecoderRefuses) {
  const std::string sources[] = {shipped("star.png"), shipped("heart_mask.png"),
                                 test::png_made(41, 23, 2, 3, true), test::png_made(17, 30, 16, 6, false)};
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  int refused_by_decoder = 0;
  for (const std::string& src : sources) {
    const std::vector<PngChunk> chunks = test::png_chunks(src);
    const std::string rows = test::png_rows(chunks);
    for (int i = 0; i < 300; ++i) {
      // Half the time the rows themselves are damaged and every checksum made right again.
      std::string b;
      if (i % 2 == 0) {
        std::string r = rows;
        for (uint32_t k = 0, n = 1 + next(4); k < n; ++k)
          r[next(static_cast<uint32_t>(r.size()))] ^= static_cast<char>(1 + next(255));
        if (next(3) == 0) r.resize(next(static_cast<uint32_t>(r.size())));
        b = test::png_file(test::with_idat(chunks, test::deflated(r)));
      } else {
        b = test::png_file(chunks);
        for (uint32_t k = 0, n = 1 + next(3); k < n; ++k)
          b[next(static_cast<uint32_t>(b.size()))] ^= static_cast<char>(1 + next(255));
      }
      if (decoded(b)) continue;
      ++refused_by_decoder;
      EXPECT_FALSE(png_whole(b).has_value()) << "source " << (&src - sources) << ", damage " << i;
    }
  }
  // The damage made is of the kinds the decoder refuses, most of the time.
  EXPECT_GT(refused_by_decoder, 100);
}

}  // namespace
}  // namespace qm
