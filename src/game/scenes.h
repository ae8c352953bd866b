// The scene table: every scene of the game and the builder that makes it, and the round's hooks that
// the layers below the round call through. Only the executables include this.
#pragma once

namespace qm {
class Game;
void register_scenes(Game& game);
}  // namespace qm
