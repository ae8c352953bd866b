/*
 * Checks that scenes and their names map one to one and that the game can build each scene in the
 * list.
 */
#include "core/scene.h"

#include <gtest/gtest.h>

#include <string>

#include "support/small_world.h"

namespace qm {
namespace {

// Written out by hand: a new Scene is tested only once it is added here.
constexpr Scene kEvery[] = {Scene::start_loading, Scene::menu,          Scene::settings,
                            Scene::gameover,      Scene::shop,          Scene::achievements,
                            Scene::leaderboards,  Scene::level_loading, Scene::play};

// The set drops duplicates, so two scenes sharing a name would make it smaller than kEvery.
TEST(SceneNames, EachSceneHasOneNameThatLeadsBackToIt) {
  std::set<std::string> names;
  for (Scene s : kEvery) {
    const std::string name = scene_name(s);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(scene_named(name), s) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), std::size(kEvery));
  for (const char* none : {"", "nowhere", "Menu", "play "})
    EXPECT_EQ(scene_named(none), std::nullopt) << none;
}

class SceneTable : public test::SmallGameFixture {};

TEST_F(SceneTable, TheGameBuildsEveryNamedScene) {
  for (Scene s : kEvery) EXPECT_TRUE(game().has_scene(scene_name(s))) << scene_name(s);
}

#ifndef NDEBUG
// EXPECT_DEATH runs the switch in a child process and matches its error output.
TEST_F(SceneTable, ASwitchToASceneThatWasNeverAddedStopsADebugBuild) {
  EXPECT_DEATH(game().switch_scene("nowhere"), "never added");
}
#endif

}  // namespace
}  // namespace qm
