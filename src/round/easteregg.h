// The easter-egg words: a fixed table of words that set off a joke when played, and the dispatcher
// that the word picker calls for every accepted word (and the Enter key with "reverse").
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/game.h"

namespace qm {

enum class Egg {
  sheep,
  cow,
  duck,
  chicken,
  zombie,
  explode,
  lightning,
  earthquake,
  troll,
  rain,
  snow,
  blind,
  advert,
  motivation,
  flappy,
  heart,
  portal,
  quote,
  fire,
  freeze,
  reverse,
};

struct EggWord {
  const char* word;  // upper case, as compared
  Egg egg;
};

// Every word of the table with its effect.
const std::vector<EggWord>& egg_words();
// Upper case, and one final "S" dropped: COWS plays the cow, SS becomes "S".
std::string normalise_egg_word(const std::string& word);
// The effect a played word sets off, if any.
std::optional<Egg> egg_for(const std::string& word);
// The quote pop-up's six bodies; '#' breaks a line.
const std::array<const char*, 6>& egg_quotes();

// Starts the effect of the word, if it is an egg, and then grants the easter-egg achievement. Only for
// the play scene, where the round controller gives the board's geometry.
void easteregg(Game& game, const std::string& word);

}  // namespace qm
