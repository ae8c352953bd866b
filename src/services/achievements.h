// Reporting to the game-services platform.
#pragma once

#include <string>

namespace qm {
class Game;
// Posts the achievement (by its game name) with completion 100 when the platform is available.
void complete_achievement(Game& game, const std::string& name);
}  // namespace qm
