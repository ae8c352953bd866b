// The parts of the simulator's `state` that show the screens: every control a player can press, and
// the menu's and the shop's own fields.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace qm {

class Game;

// [{kind, text, x, y, w, h, on_screen, ...}] in creation order; x, y the screen pixel of the control's
// pressable centre, so that a tap there presses it.
nlohmann::json controls_state(Game& game);
// objMenu's target_xview and a, or null outside the menu.
nlohmann::json menu_state(Game& game);
// objShop's page and pressed, and its items [{kind, name, active}], or null outside the shop.
nlohmann::json shop_state(Game& game);
// The records the achievements screen shows, [{name, title, how, earned, when}], or the leaderboards
// screen's, {mode: [{score, date, longest}]} best first; null elsewhere.
nlohmann::json records_state(Game& game);
// The game-over screen's word list, [{word, score, pos, text}] longest first (score null where it is not
// known, pos and text "" where there is no meaning or it is still loading), or null when it is not open.
nlohmann::json words_state(Game& game);

}  // namespace qm
