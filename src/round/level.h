// objLevel, the controller of a round, and objSolid, one static wall block of the board.
#pragma once

#include <string>

#include "core/object.h"
#include "effects/feedback.h"

namespace qm {

// The board's size in cells of 32 x scale pixels.
constexpr int kBoardColumns = 9;
constexpr int kBoardRows = 11;

// How full the board may get: more tiles than kOverflowTiles end the round, more than kAlarmTiles
// sound the alarm, and the Timed refill tops the board up to kRefillLimit.
constexpr int kOverflowTiles = 40;
constexpr int kAlarmTiles = 35;
constexpr int kRefillLimit = 40;

// The board: kBoardColumns by kBoardRows cells.
class objLevel : public StampQueueOwner {
 public:
  static constexpr int count_timer = 4;
  static constexpr int end_timer = 3;

  const char* kind() const override { return "objLevel"; }
  void describe(FieldSink& out) const override;
  void on_create() override;
  void on_timer(int i) override;
  void on_key(Key key) override;
  void late_update() override;
  void draw() override;

  double chunk_size = 0;
  int width = kBoardColumns, height = kBoardRows;
  double board_x = 0, board_y = 0, board_width = 0, board_height = 0;
  double add_score = 0;
  int increase_score = 0;
  int level = 1;
  int letters_used = 0;
  int levelup = 40;
  double seconds = 0;
  std::string time = "00:00:00";
  Colour time_colour = colours::white;
  int alarming = 0;
  double alarm_rot = 0;

  // The centre of cell (c, r).
  double cell_x(int c) const { return board_x + c * chunk_size + 16 * scale(); }
  double cell_y(int r) const { return board_y + r * chunk_size + 16 * scale(); }
};

class objSolid : public Object {
 public:
  const char* kind() const override { return "objSolid"; }
  void on_create() override;
};

// Builds the 44 wall blocks: the floor, then the left wall, then the right wall.
void build_walls(Game& game, const objLevel& level);

// The physics scale: one metre is one board cell, so the engine sees the same board at every width.
double pixels_per_metre(double scale);
// The world gravity of a round, in pixels per second squared.
double board_gravity(double scale);
// An engine gravity (pixels per second squared) in the game's own units, where a round's is 8 x scale.
double game_gravity(double engine_gravity, double scale);
// The width in pixels of the dark edge around the level label.
double level_label_edge(double scale);
// Newtons per unit of the explosion's push.
double push_force(double push);

}  // namespace qm
