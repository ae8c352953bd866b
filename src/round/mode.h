// objMode: the rules of the chosen mode during a round — timers, tile supply, clock, levels, the
// board-cleared bonus, the fill test and the alarm, the hint pop-up and the time bar.
#pragma once

#include "core/object.h"

namespace qm {

enum class TileKind : int;  // round/tile.h

// A Timed round lasts two minutes.
constexpr int kTimedRoundSeconds = 120;

class objMode : public Object {
 public:
  static constexpr int clock_timer = 0;
  static constexpr int row_timer = 1;
  static constexpr int start_rows_timer = 2;
  static constexpr int refill_timer = 3;
  static constexpr int hint_timer = 4;

  const char* kind() const override { return "objMode"; }
  void describe(FieldSink& out) const override;
  void on_create() override;
  void on_timer(int i) override;
  void draw() override;

  void drop_row();
  void drop_tile();
  void tile_destroyed();
  void check_fill();

  int starting_rows = 0;
  double level_speed = 0;
  int gem = 0;
  int gem_max = 15;
  int next = 'A';
  double letter_create_y = 0;

 private:
  TileKind supply_kind(bool refill);
};

// Ends the round (the only way from playing to over).
void level_end(Game& game);
// A letter code 65..90, drawn by the letters' weights.
int random_letter(Game& game);
// The letter for a draw r in [0, 100): the first whose running weight exceeds r; 'E' past the end.
int letter_for_draw(double r);

}  // namespace qm
