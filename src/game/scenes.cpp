#include "game/scenes.h"

#include "core/game.h"
#include "game/control.h"
#include "persistence/settings.h"
#include "round/board_frame.h"
#include "round/level.h"
#include "round/loader.h"
#include "round/pause.h"
#include "round/saved_game.h"
#include "screens/backdrop.h"
#include "screens/gameover.h"
#include "screens/menu.h"
#include "screens/records.h"
#include "screens/settings_screen.h"
#include "screens/shop.h"
#include "ui/widgets.h"

namespace qm {

void register_scenes(Game& game) {
  // A pop-up pauses the round as its pause button would, without the pause menu.
  game.round_hooks.pause_for_dialog = [](Game& gm) {
    for (objPauseButton* b : gm.all<objPauseButton>()) game_pause(gm, b, false);
  };
  game.round_hooks.resume = [](Game& gm) { game_resume(gm); };
  game.close_hook = [](Game& gm) {
    save_round_for_close(gm);
    if (gm.state() == State::settings || gm.state() == State::shop) save_settings(gm);
  };

  const Colour backdrop = backdrop_colour();
  game.add_scene(Scene::start_loading, colours::black, [](World& w) { w.create<objControl>(0, 0); });
  // The menu, settings, game-over, shop and records screens are built on the shared backdrop colour; their
  // controllers come with their screens.
  game.add_scene(Scene::menu, backdrop, [](World& w) { w.create<objMenu>(0, 0); });
  game.add_scene(Scene::settings, backdrop, [](World& w) { w.create<objSettings>(0, 0); });
  game.add_scene(Scene::gameover, backdrop, [](World& w) { w.create<objGameover>(0, 0); });
  game.add_scene(Scene::shop, backdrop, [](World& w) { w.create<objShop>(0, 0); });
  game.add_scene(Scene::achievements, backdrop, [](World& w) { w.create<objAchievements>(0, 0); });
  game.add_scene(Scene::leaderboards, backdrop, [](World& w) { w.create<objLeaderboards>(0, 0); });
  // The round and its loader take the board theme's colour as they start.
  game.add_scene(Scene::level_loading, board_surround_colour(0),
                 [](World& w) { w.create<objLevelLoader>(0, 0); });
  game.add_scene(Scene::play, board_surround_colour(0), [](World& w) { w.create<objLevel>(0, 0); });
}

}  // namespace qm
