// The font file check: any bytes are judged without reading outside them.
#include "fuzz_common.h"
#include "platform/sfnt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qm::fuzz::TimeLimit limit;
  qm::sfnt_whole(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
