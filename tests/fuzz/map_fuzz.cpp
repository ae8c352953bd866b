// The map text format (the dictionary's): any text reads, and what it read writes and reads back to the
// same entries, and every entry it walks is found by its key.
#include <map>

#include "fuzz_common.h"
#include "platform/data.h"

namespace {
std::map<std::string, std::string> entries(const qm::StringMap& m) {
  std::map<std::string, std::string> out;
  for (const auto& item : m) out[std::string(item.first)] = std::string(item.second);
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qm::fuzz::TimeLimit limit;
  qm::StringMap first;
  qm::map_deserialise(qm::fuzz::text(data, size), first);
  for (const auto& item : first) {
    auto found = first.find(item.first);
    qm::fuzz::require(found && *found == item.second, "every entry found with its value");
  }
  qm::StringMap second;
  qm::map_deserialise(qm::map_serialise(first), second);
  qm::fuzz::require(entries(first) == entries(second), "map read, write, read");
  return 0;
}
