#include "platform/random.h"

namespace qm {

int Random::irandom(int n) {
  if (n < 1) return 0;
  // Plain modulo of 64 random bits: the bias is far below anything a player could notice, and the
  // draw sequence stays the same on every standard library.
  return static_cast<int>(gen_() % (static_cast<uint64_t>(n) + 1));
}

double Random::random(double x) {
  // 53 random bits give a real in [0, 1).
  double u = static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740992.0);
  return u * x;
}

}  // namespace qm
