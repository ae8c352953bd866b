// The settings and statistics readers: the first byte picks one, the rest is the plain text. Whatever
// they read writes and reads back the same.
#include "core/globals.h"
#include "fuzz_common.h"
#include "persistence/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qm::fuzz::TimeLimit limit;
  if (size == 0) return 0;
  const std::string plain = qm::fuzz::text(data + 1, size - 1);
  if (data[0] & 1) {
    const std::string written = qm::stats_text(qm::stats_from_text(plain));
    qm::fuzz::require(qm::stats_text(qm::stats_from_text(written)) == written,
                      "statistics read, write, read");
  } else {
    const std::string written = qm::settings_text(qm::settings_from_text(plain));
    qm::fuzz::require(qm::settings_text(qm::settings_from_text(written)) == written,
                      "settings read, write, read");
  }
  return 0;
}
