// What the browser test's page reads of the game (the hook in app/web_test_hook.cpp adds the page's
// own canvas, sound and dialog to it): the scene, every control, tile and pop-up where a tap reaches
// it in the game's view pixels, the settings and the records a reload must keep, and the game-over
// screen's results. Every kind's field comes from the kind's own description, as the simulator's
// `state` reads it.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace qm {

class Game;

nlohmann::json page_state(Game& game);

}  // namespace qm
