// The image file check: any bytes are judged without reading outside them, and an image it takes has
// a size.
#include "fuzz_common.h"
#include "platform/png_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qm::fuzz::TimeLimit limit;
  const auto taken = qm::png_whole(std::string_view(reinterpret_cast<const char*>(data), size));
  qm::fuzz::require(!taken || (taken->width > 0 && taken->height > 0), "a taken image has a size");
  return 0;
}
