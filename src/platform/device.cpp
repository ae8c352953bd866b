/*
 * Gives the system clock's time in the local zone, or LocalTime's defaults when conversion fails.
 */
#include "platform/device.h"

#include <ctime>

namespace qm {

LocalTime Device::local_time() const {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  if (!localtime_r(&now, &t)) return {};
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min};
}

}  // namespace qm
