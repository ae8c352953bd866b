#pragma once

namespace qm {
class Game;
// Every scene of the game and the controller that builds it.
void register_scenes(Game& game);
}  // namespace qm
