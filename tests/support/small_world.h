// The whole game on a small world: a renderer that draws nothing and decodes no image or font (what the
// game draws is still recorded, and images take their sizes from their files' headers), sounds recorded
// but never decoded, and a dictionary of a few words the test gives. Behaviours that need none of the
// shipped data (a shake, a pop-up, a wipe) are played on it at a fraction of the real game's cost; the
// tests of the shipped data themselves, and of anything drawn or measured in its fonts, stay on
// GameFixture.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/game_fixture.h"

namespace qm::test {

// A few dozen everyday words, for tests that play words but none in particular.
inline std::vector<std::string> few_words() {
  return {"ACE",  "ANT",  "ARE",  "ART",  "BAT",  "BEE",  "CAT",  "DOG",   "EAR",   "EAT",
          "EEL",  "END",  "ERA",  "ICE",  "INK",  "OAR",  "OAT",  "ONE",   "ORE",   "RAT",
          "SEA",  "SET",  "TEA",  "TEN",  "TOE",  "CART", "DART", "EAST",  "NEAT",  "NOTE",
          "RATE", "REST", "SEAT", "STAR", "TEAR", "TONE", "TREE", "STONE", "TRAIN", "STREAM"};
}

inline SimOptions small_world_options(std::vector<std::string> words, int w = 360, int h = 640,
                                      uint64_t seed = 1) {
  SimOptions o = sim_options(w, h, seed);
  o.draw_nothing = true;
  o.own_words = std::move(words);
  return o;
}

// `Fixture` (GameFixture or one built on it) booted on the small world, with the dictionary `words()`
// gives: distinct words in capitals.
template <class Fixture>
class SmallWorld : public Fixture {
 protected:
  SimOptions options() override { return small_world_options(words()); }
  virtual std::vector<std::string> words() { return few_words(); }
};

using SmallGameFixture = SmallWorld<GameFixture>;

}  // namespace qm::test
