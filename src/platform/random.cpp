#include "platform/random.h"

#include <random>

namespace qm {

struct Random::Engine {
  std::mt19937_64 gen;
};

Random::Random(uint64_t seed) : engine_(new Engine) { engine_->gen.seed(seed); }

Random::~Random() { delete engine_; }

void Random::seed(uint64_t s) { engine_->gen.seed(s); }

int Random::irandom(int n) {
  if (n < 1) return 0;
  // Plain modulo of 64 random bits: the bias is far below anything a player could notice, and the
  // draw sequence stays the same on every standard library.
  return static_cast<int>(engine_->gen() % (static_cast<uint64_t>(n) + 1));
}

double Random::random(double x) {
  // 53 random bits give a real in [0, 1).
  double u = static_cast<double>(engine_->gen() >> 11) * (1.0 / 9007199254740992.0);
  return u * x;
}

}  // namespace qm
