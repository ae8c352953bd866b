// A random generator. The world holds two, the rules' and the looks', seeded from one number: from the
// clock in the game, from --seed in the simulator. The engine behind it (a 64-bit Mersenne Twister, so
// that a seed plays the same on every standard library) lives in random.cpp, so that the many files
// that take a random number compile neither <random> nor <memory>.
#pragma once

#include <cstdint>

namespace qm {

class Random {
 public:
  explicit Random(uint64_t seed = 1);
  ~Random();
  Random(const Random&) = delete;
  Random& operator=(const Random&) = delete;

  void seed(uint64_t s);
  // A whole number from 0 to n inclusive, each equally likely (0 when n < 1).
  int irandom(int n);
  // A real in [0, x).
  double random(double x);
  // A real in [a, b).
  double range(double a, double b) { return a + random(b - a); }
  // A whole number from a to b inclusive.
  int irange(int a, int b) { return a + irandom(b - a); }

 private:
  struct Engine;
  Engine* engine_;  // owned: made by the constructor, deleted by the destructor; never copied
};

}  // namespace qm
