// A random generator. The world holds two, the rules' and the looks', seeded from one number: from the
// clock in the game, from --seed in the simulator.
#pragma once

#include <cstdint>
#include <random>

namespace qm {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void seed(uint64_t s) { gen_.seed(s); }
  // A whole number from 0 to n inclusive, each equally likely (0 when n < 1).
  int irandom(int n);
  // A real in [0, x).
  double random(double x);
  // A real in [a, b).
  double range(double a, double b) { return a + random(b - a); }
  // A whole number from a to b inclusive.
  int irange(int a, int b) { return a + irandom(b - a); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace qm
