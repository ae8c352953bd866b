// The INI reader: any text reads, and what it read writes and reads back the same.
#include "fuzz_common.h"
#include "platform/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qm::fuzz::TimeLimit limit;
  const qm::Ini first = qm::Ini::parse(qm::fuzz::text(data, size));
  const std::string written = first.serialise();
  const qm::Ini second = qm::Ini::parse(written);
  qm::fuzz::require(second.serialise() == written, "INI parse, write, parse");
  return 0;
}
