// Leaving a round to continue it later: "Save & Exit" writes the round to its mode's file, and the
// next round of that mode, when the player chose to continue, rebuilds it from there and deletes it.
#pragma once

#include <string>

#include "persistence/saved_round.h"

namespace qm {

class Game;
class objLevel;
class objMode;

// "normal.dat", "timed.dat" or "puzzle.dat".
std::string saved_round_file(int mode);

// What a saved round may restore on this round's board in its mode: tiles inside the walled well, of
// sizes tiles have on this screen, and fields the mode can reach.
SavedRoundLimits saved_round_limits(const Game& game, const objLevel& level);

// The round as it stands.
SavedRound gather_round(const Game& game, const objLevel& level);

// Writes the round to a file; nothing is reported when it cannot be written.
void save_level(objLevel& level, const std::string& file_name);
// Restores a saved round into a round being created, and deletes the file, whether or not it could
// be read. A missing, empty or unreadable file leaves the round fresh.
void load_level(objMode& mode, const std::string& file_name);

}  // namespace qm
