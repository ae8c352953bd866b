// A check that a PNG file decodes, without decoding its pixels: what the game does at start-up for every
// image it draws only later, and for every image when nothing is drawn.
#pragma once

#include <optional>
#include <string_view>

namespace qm {

struct PngSize {
  int width = 0, height = 0;
};

// The image's size when the bytes are a whole PNG file that a decoder reads without an error, else
// nothing. Everything a decoder refuses is refused here too: a signature, header or chunk order that is
// not the format's, a critical chunk of an unknown kind, a chunk cut short or failing its checksum (every
// chunk's, where a decoder passes over an ancillary one), a compressed stream that is damaged, ends
// early or runs on past the image, or a row whose filter is not one of the five. The stream is
// inflated to see that, into a small buffer, but never unfiltered into pixels.
std::optional<PngSize> png_whole(std::string_view bytes);

}  // namespace qm
