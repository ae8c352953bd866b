// Leaving a round to continue it later: "Save & Exit" writes the round to its mode's file, and the
// next round of that mode, when the player chose to continue, rebuilds it from there and deletes it.
#pragma once

#include <string>
#include <vector>

#include "core/codes.h"
#include "persistence/saved_round.h"

namespace qm {

class Entity;
class Game;
class objLevel;
class objMode;

// "normal.dat", "timed.dat" or "puzzle.dat".
std::string saved_round_file(Mode mode);

// What a saved round may restore on this round's board in its mode: tiles inside the walled well, of
// sizes tiles have on this screen, and fields the mode can reach.
SavedRoundLimits saved_round_limits(const Game& game, const objLevel& level);

// The round as it stands: `round` is the play scene's entities (active or suspended), by default every
// live entity of the scene showing.
SavedRound gather_round(const Game& game, const objLevel& level);
SavedRound gather_round(const Game& game, const objLevel& level, const std::vector<Entity*>& round);

// Writes the round to a file; false when it could not be written (the old file, if any, stays).
bool save_level(objLevel& level, const std::string& file_name);

// Saves the running round as "Save & Exit" does, for a game that may get no further frame: the play
// scene's round, paused or not, whether it shows or waits behind the settings or the shop. A round that
// is over, or none at all, saves nothing. The round goes on as it was; should it really go on (the
// page came back), the file is removed again when it resumes or another round starts, so it is never
// offered after the round it holds has moved on. True when a round was saved.
bool save_round_for_close(Game& game);
// The round saved for a close goes on after all: its file no longer holds it.
void drop_close_save(Game& game);
// Restores a saved round into a round being created, and deletes the file, whether or not it could
// be read. A missing, empty or unreadable file leaves the round fresh.
void load_level(objMode& mode, const std::string& file_name);

}  // namespace qm
