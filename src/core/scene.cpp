/*
 * Converts between scenes and their names by scanning one table in either direction, so both
 * lookups agree.
 */
#include "core/scene.h"

namespace qm {

namespace {

struct Named {
  Scene scene;
  const char* name;
};

constexpr Named kScenes[] = {
    {Scene::start_loading, "start_loading"},
    {Scene::menu, "menu"},
    {Scene::settings, "settings"},
    {Scene::gameover, "gameover"},
    {Scene::shop, "shop"},
    {Scene::achievements, "achievements"},
    {Scene::leaderboards, "leaderboards"},
    {Scene::level_loading, "level_loading"},
    {Scene::play, "play"},
};

}  // namespace

const char* scene_name(Scene scene) {
  for (const Named& n : kScenes)
    if (n.scene == scene) return n.name;
  // Reached only by a scene without a row in the table, so a new scene needs one.
  return "";
}

std::optional<Scene> scene_named(std::string_view name) {
  for (const Named& n : kScenes)
    if (name == n.name) return n.scene;
  return std::nullopt;
}

}  // namespace qm
