// Heap bytes in use, for the benchmarks that report what a step keeps.
#pragma once

#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qm::bench {

// Small blocks and mapped ones together, or 0 where the C library does not tell.
inline std::size_t heap_in_use() {
#if defined(__GLIBC__)
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#else
  return 0;
#endif
}

}  // namespace qm::bench
