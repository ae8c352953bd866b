// Every asset the game names is shipped, in the form the game expects.
#include "core/assets.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "core/sounds.h"

namespace qm {
namespace {

const std::string kAssets = QUILLOMO_ASSETS_DIR;

// Until a header is read, ok stays false, the size is 0 by 0 and the colour type is -1, which no
// real PNG has.
struct PngHeader {
  bool ok = false;
  uint32_t width = 0, height = 0;
  int bit_depth = 0, colour_type = -1;  // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
};

// Reads only the first 29 bytes: the 8-byte signature, the chunk's length and type (4 bytes each)
// and the 13 bytes of IHDR data, which PNG puts first. No pixel is decoded, so damage further on
// goes unnoticed here.
PngHeader png_header(const std::string& path) {
  PngHeader h;
  std::ifstream in(path, std::ios::binary);
  unsigned char b[29];
  if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return h;
  const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(sig, sig + 8, b) || std::string(reinterpret_cast<char*>(b + 12), 4) != "IHDR") return h;
  // PNG integers are big-endian: the bytes 00 00 03 48 give 3 * 256 + 72 = 840. Each byte is
  // widened to unsigned before its shift, since << 24 on a plain int could reach the sign bit.
  auto be = [&](int o) {
    return uint32_t(b[o]) << 24 | uint32_t(b[o + 1]) << 16 | uint32_t(b[o + 2]) << 8 | b[o + 3];
  };
  h.width = be(16);
  h.height = be(20);
  h.bit_depth = b[24];
  h.colour_type = b[25];
  h.ok = true;
  return h;
}

// The pixel size of each image's whole file, frames included.
struct Size {
  const char* file;
  uint32_t w, h;
};
// Only files listed here have their exact size checked, so resizing one means changing its row
// too.
const Size kSizes[] = {
    {"tile", 256, 256},
    {"bomb", 256, 256},
    {"square_gem", 256, 256},
    {"hex_gem", 256, 256},
    {"reflection", 256, 256},
    {"title", 840, 300},
    {"levelup", 720, 240},
    {"clear", 720, 240},
    {"gameover", 720, 240},
    {"star", 240, 240},
    {"alarm_light", 384, 384},
    {"loading", 128, 128},
    {"button_blue", 600, 144},
    {"button_red", 600, 144},
    {"button_purple", 600, 144},
    {"button_grey", 600, 144},
    {"tick", 768, 384},
    {"cross", 768, 384},
    {"pause", 512, 256},
    {"shop", 96, 96},
    {"cog", 96, 96},
    {"leaders", 96, 96},
    {"help", 48, 48},
    {"padlock", 48, 48},
    {"save_icon", 96, 96},
    {"border_default", 1546, 96},
    {"border_space", 1546, 96},
    {"border_third", 1546, 96},
    {"backdrop_default", 500, 612},
    {"backdrop_space", 500, 612},
    {"bird", 96, 24},
    {"grin", 480, 480},
};

void expect_pair(const std::string& colour, const std::string& mask) {
  PngHeader c = png_header(kAssets + "/images/" + colour + ".png");
  PngHeader m = png_header(kAssets + "/images/" + mask + ".png");
  // A failed ASSERT returns from this helper alone, so one unreadable image ends its own pair and
  // the caller's loop goes on to the next.
  ASSERT_TRUE(c.ok) << colour;
  ASSERT_TRUE(m.ok) << mask;
  EXPECT_EQ(m.colour_type, 0) << mask << " is not grey-scale";
  EXPECT_EQ(m.bit_depth, 8) << mask;
  EXPECT_EQ(c.width, m.width) << colour;
  EXPECT_EQ(c.height, m.height) << colour;
}

TEST(Assets, EveryLoadedImageHasItsColourAndGreyMask) {
  for (const ImageEntry& e : loading_images()) expect_pair(e.colour, e.mask);
  for (const LazyImage& l : lazy_images()) expect_pair(l.name, std::string(l.name) + "_mask");
}

TEST(Assets, ImagesHaveTheSizesAndFrameLayoutsTheGameDrawsWith) {
  for (const Size& s : kSizes) {
    PngHeader h = png_header(kAssets + "/images/" + s.file + ".png");
    EXPECT_EQ(h.width, s.w) << s.file;
    EXPECT_EQ(h.height, s.h) << s.file;
  }
  // Two-frame buttons are two square frames side by side; the frame strips fit 16 cells and the fill.
  for (const ImageEntry& e : loading_images()) {
    PngHeader h = png_header(kAssets + "/images/" + e.colour + ".png");
    if (e.frames == 2) {
      EXPECT_EQ(h.width, 2 * h.height) << e.colour;
    }
    if (e.tile) {
      EXPECT_EQ(h.width, 256u) << e.colour;  // the hit square over pixels 24..231 needs it
    }
  }
  // Sixteen cells and one fill make 17 frames. The first extra frame must end at 1546, the width
  // kSizes gives border_default, so the layout reaches the file's right edge exactly.
  const SpriteLayout& strip = lazy_layout("border_default");
  EXPECT_EQ(strip.frames + strip.extra_frames.size(), 17u);
  EXPECT_EQ(strip.extra_frames[0].x + strip.extra_frames[0].w, 1546);
}

TEST(Assets, EverySoundDecodesAndTheTickTockLoopsOnTheSecond) {
  for (int id = 0; id < kSoundCount; ++id) {
    std::string path = kAssets + "/sounds/" + sound_name(id) + ".ogg";
    // libsndfile wants this struct zeroed before opening for reading, and then fills it in.
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << path;
    EXPECT_EQ(info.samplerate, 44100) << path;
    EXPECT_GT(info.frames, 0) << path;
    // 44100 frames at 44100 Hz last exactly one second; libsndfile counts a frame once whatever
    // the number of channels.
    if (id == sndTickTock) {
      EXPECT_EQ(info.frames, 44100);
    }
    if (id == sndMusic) {
      EXPECT_GE(info.frames, 60 * 44100);
    }
    sf_close(f);
  }
}

TEST(Assets, FontsDictionaryAndLicencesAreShipped) {
  namespace fs = std::filesystem;
  // file_size throws when the file is missing, so an absent font fails the test just as one cut
  // short does.
  for (const char* font : {"AGENCYB.ttf", "Arial.ttf", "Vrinda.ttf", "Britanic.ttf"})
    EXPECT_GT(fs::file_size(kAssets + "/fonts/" + font), 10000u) << font;
  EXPECT_GT(fs::file_size(kAssets + "/data.ini"), 500000u);
  EXPECT_TRUE(fs::exists(kAssets + "/LICENSES"));
  // Sums the regular files in every subfolder; the total must stay under 20 MiB, that is
  // 20,971,520 bytes.
  uintmax_t total = 0;
  for (const auto& e : fs::recursive_directory_iterator(kAssets))
    if (e.is_regular_file()) total += e.file_size();
  EXPECT_LT(total, 20u * 1024 * 1024);
}

}  // namespace
}  // namespace qm
