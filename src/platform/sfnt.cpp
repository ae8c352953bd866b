/*
 * Checks font bytes by walking the table directory, stopping at the first record that fails. The
 * big-endian readers and the summing helper do no bounds checks of their own, so sfnt_whole must
 * prove each range lies inside the file before it calls them.
 */
#include "platform/sfnt.h"

#include <cstdint>

namespace qm {

namespace {
uint32_t be32(std::string_view b, size_t at) {
  return (uint32_t{static_cast<uint8_t>(b[at])} << 24) | (uint32_t{static_cast<uint8_t>(b[at + 1])} << 16) |
         (uint32_t{static_cast<uint8_t>(b[at + 2])} << 8) | uint32_t{static_cast<uint8_t>(b[at + 3])};
}
uint16_t be16(std::string_view b, size_t at) {
  return static_cast<uint16_t>((static_cast<uint8_t>(b[at]) << 8) | static_cast<uint8_t>(b[at + 1]));
}

// The sum of a table's big-endian 32-bit words, the last one padded with zeros.
uint32_t table_sum(std::string_view b, size_t offset, size_t length, bool head) {
  uint32_t sum = 0;
  for (size_t i = 0; i < length; i += 4) {
    if (head && i == 8) continue;  // checkSumAdjustment
    // A 6-byte table's second word is bytes 4 and 5 followed by two zeros; the padding is never
    // read from the file.
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k)
      word = (word << 8) | (i + k < length ? static_cast<uint8_t>(b[offset + i + k]) : 0u);
    sum += word;
  }
  return sum;
}
}  // namespace

bool sfnt_whole(std::string_view b) {
  if (b.size() < 12) return false;
  const uint32_t version = be32(b, 0);
  if (version != 0x00010000u && version != 0x4F54544Fu && version != 0x74727565u)
    return false;  // 1.0, OTTO, true
  const size_t tables = be16(b, 4);
  if (tables == 0 || 12 + tables * 16 > b.size()) return false;
  for (size_t t = 0; t < tables; ++t) {
    const size_t rec = 12 + t * 16;
    const uint32_t checksum = be32(b, rec + 4);
    // Held in 64 bits so the sum below cannot wrap: in 32 bits, offset 0xFFFFFFFF with length 2
    // would give 1 and pass.
    const uint64_t offset = be32(b, rec + 8), length = be32(b, rec + 12);
    if (offset + length > b.size()) return false;
    const bool head = b.substr(rec, 4) == "head";
    if (table_sum(b, offset, length, head) != checksum) return false;
  }
  return true;
}

}  // namespace qm
