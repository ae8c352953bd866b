// Shared by the fuzz targets: the input as text, a check that stops the run with the input kept, and the
// time limit of one input.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace qm::fuzz {

inline std::string text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A failed round trip is a finding like a crash: libFuzzer keeps the input that caused it.
inline void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "round trip failed: %s\n", what);
  std::abort();
}

// An input that takes over 2 s of its own is a finding like a crash. Its own time is the time since it
// started less the time its thread waited for a core (the kernel's schedstat), so that a machine busy
// with other work makes no input slow, while an input that spins or sleeps is caught all the same. An
// input that never returns is left to libFuzzer's -timeout. Declared first in each target.
class TimeLimit {
 public:
  static constexpr int64_t kLimitNs = 2'000'000'000;
  TimeLimit() : start_(wall_ns()), waited_(waited_ns()) {}
  ~TimeLimit() {
    const int64_t wall = wall_ns() - start_;
    if (wall <= kLimitNs) return;  // the usual case reads no file
    const int64_t own = wall - (waited_ >= 0 ? waited_ns() - waited_ : 0);
    if (own <= kLimitNs) return;
    std::fprintf(stderr, "slow input: %.1f s of its own (%.1f s in all), over the limit of 2 s\n", own / 1e9,
                 wall / 1e9);
    std::abort();
  }
  TimeLimit(const TimeLimit&) = delete;
  TimeLimit& operator=(const TimeLimit&) = delete;

 private:
  static int64_t wall_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
  }
  // The second field of /proc/thread-self/schedstat: nanoseconds spent waiting to run; -1 if unknown.
  static int64_t waited_ns() {
    static const int fd = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    char buf[96];
    const ssize_t n = fd < 0 ? -1 : pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return -1;
    buf[n] = '\0';
    unsigned long long ran = 0, waited = 0;
    return std::sscanf(buf, "%llu %llu", &ran, &waited) == 2 ? static_cast<int64_t>(waited) : -1;
  }
  int64_t start_, waited_;
};

}  // namespace qm::fuzz
