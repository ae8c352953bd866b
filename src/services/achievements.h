// Reporting to the game-services platform: achievements, the start-up sign-in and the round's score.
// Every grant is posted again whenever its condition holds; the device notes only when each was first
// earned, for the achievements screen of a device without the platform.
#pragma once

#include <string>

#include "services/identifiers.h"

namespace qm {

class Game;

// Posts the achievement with completion 100 when the platform is available; the sign-in and the
// network are not looked at.
void complete_achievement(Game& game, Achievement achievement);
// Start-up: when the platform is available and the player is not signed in, the sign-in starts. Its
// outcome is the platform's business.
void sign_in_at_start(Game& game);
// Online, platform available and signed in: scores can be posted.
bool scores_reachable(Game& game);
// The leaderboard of a mode ("lb_normal", "lb_timed", "lb_puzzle"); "" for no mode.
std::string leaderboard_of_mode(int mode);
// The round's end: when scores are reachable, posts the score to the leaderboard (a game name) and
// asks for its top entry, whose answer arrives later carrying the leaderboard's platform identifier.
// Otherwise nothing is posted or queued. True when the request was made.
bool post_round_score(Game& game, const std::string& leaderboard, double score);

}  // namespace qm
