/*
 * Hands out handles and sizes without decoding pixels or opening fonts. Texture loads read no more
 * than the PNG headers, and text is measured from the size stored under each font's handle.
 */
#include "platform/headless/null_renderer.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

#include "platform/storage.h"

namespace qm {

namespace {

// Width and height from a PNG file's header.
bool png_size(const std::string& file, int* w, int* h) {
  if (!regular_file(file)) return false;
  std::ifstream in(file, std::ios::binary);
  // The signature fills bytes 0 to 7 and the first chunk's type starts at 12; width follows at 16
  // and height at 20, high byte first.
  unsigned char b[24];
  if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!std::equal(sig, sig + 8, b) || !std::equal(b + 12, b + 16, "IHDR")) return false;
  auto be32 = [&](int at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
  };
  uint32_t pw = be32(16), ph = be32(20);
  // The cap of 2^24 keeps both casts to int in range.
  if (pw == 0 || ph == 0 || pw > 1u << 24 || ph > 1u << 24) return false;
  *w = static_cast<int>(pw);
  *h = static_cast<int>(ph);
  return true;
}

}  // namespace

int NullRenderer::do_load_texture(const std::string& colour_file, const std::string& mask_file, int* w,
                                  int* h) {
  int mw = 0, mh = 0;
  // The mask must have a valid header too, but the size reported is the colour file's.
  if (!png_size(colour_file, w, h) || !png_size(mask_file, &mw, &mh)) return -1;
  return textures_++;
}

bool NullRenderer::do_check_texture(const std::string& colour_file, const std::string& mask_file) {
  int w = 0, h = 0;
  return png_size(colour_file, &w, &h) && png_size(mask_file, &w, &h);
}

int NullRenderer::do_load_font(const std::string&, double size, bool) {
  font_sizes_.push_back(size);
  return static_cast<int>(font_sizes_.size()) - 1;
}

void NullRenderer::do_free_font(int handle) {
  // The entry is marked, not erased, so other handles keep their index.
  if (handle >= 0 && handle < static_cast<int>(font_sizes_.size())) font_sizes_[handle] = -1;
}

double NullRenderer::do_line_width(int font, const std::string& line) const {
  if (font < 0 || font >= static_cast<int>(font_sizes_.size()) || font_sizes_[font] < 0) return 0;
  // Length counts bytes: size 20 with four ASCII letters gives 20 * 0.5 * 4 = 40.
  return font_sizes_[font] * 0.5 * static_cast<double>(line.size());
}

double NullRenderer::do_line_height(int font) const {
  if (font < 0 || font >= static_cast<int>(font_sizes_.size()) || font_sizes_[font] < 0) return 0;
  return font_sizes_[font] * 1.2;
}

}  // namespace qm
