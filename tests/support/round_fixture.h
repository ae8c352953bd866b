// A round on the headless backends, with helpers to lay out a board of known tiles.
#pragma once

#include <string>

#include "core/helpers.h"
#include "dictionary_count.h"
#include "round/level.h"
#include "round/mode.h"
#include "round/picker.h"
#include "round/tile.h"
#include "support/game_fixture.h"

namespace qm::test {

class RoundFixture : public GameFixture {
 protected:
  // Starts a round with the hint pop-up off.
  void start(const std::string& mode) {
    to_menu();
    game().g.settings.modeMessage = 0;
    run("start " + mode);
    ASSERT_TRUE(run("until play 400"));
  }
  objLevel* level() { return any<objLevel>(); }
  objMode* rules() { return any<objMode>(); }
  objWordPicker* picker() { return any<objWordPicker>(); }

  // Stops the supply of tiles and clears the board without counting anything.
  void quiet_board() {
    objMode* m = rules();
    for (int t : {objMode::row_timer, objMode::start_rows_timer, objMode::refill_timer, objMode::clock_timer})
      m->set_timer(t, 0);
    m->starting_rows = 0;
    State state = game().state();
    game().set_state(State::over);  // destroyed now, nothing is counted
    for (objLetter* t : game().all<objLetter>()) game().destroy(t);
    frames(1);
    game().set_state(state);
  }
  // A tile of a kind code with a letter, in board cell (c, r), left to settle.
  objLetter* tile(int kind_code, char letter, int c, int r) {
    objLevel* lv = level();
    objLetter* t = create_tile(game(), *tile_kind_from_code(kind_code), lv->cell_x(c), lv->cell_y(r));
    t->letter = letter;
    return t;
  }
  // A tile standing on the floor, `dx` scaled pixels from the board's left edge.
  objLetter* floor_tile(int kind_code, char letter, double dx) {
    objLevel* lv = level();
    objLetter* t = create_tile(game(), *tile_kind_from_code(kind_code), lv->board_x + dx * game().scale(),
                               lv->cell_y(10));
    t->letter = letter;
    return t;
  }
  // Selects tiles as taps would, through the picker's list.
  void select(std::initializer_list<objLetter*> tiles) {
    for (objLetter* t : tiles) {
      picker()->list.emplace_back(t);
      t->selected = 1;
    }
    picker()->rebuild_word();
  }
};

}  // namespace qm::test
