// The game's scenes, and the one table of the names they go by in the scene table, the simulator and
// what the game keeps.
#pragma once

#include <optional>
#include <string_view>

namespace qm {

enum class Scene {
  start_loading,
  menu,
  settings,
  gameover,
  shop,
  achievements,
  leaderboards,
  level_loading,
  play,
};

// The scene's name ("menu", "play", ...).
const char* scene_name(Scene scene);
// The scene a name stands for; nullopt for a name that is none of the game's.
std::optional<Scene> scene_named(std::string_view name);

}  // namespace qm
