// The easter-egg effects that act on the round itself: the freeze, reversed gravity and the portals.
//
// Each ends itself. All are suspended with the rest of the round while it is paused, and all go with
// the play scene.
#pragma once

#include "core/object.h"

namespace qm {

class objLevel;

// Stops the board for 10 seconds: the physics world is paused, objMode's four round timers are held
// (they neither count down nor fire, and go on from where they stood once no freeze is left), a
// tick-tock loop plays and the screen takes a cyan tint. Several can run at once; the first to end
// lets the board move again and silences every tick-tock loop.
class objFreeze : public Object {
 public:
  static constexpr int life_timer = 0;

  ~objFreeze() override;
  const char* kind() const override { return "objFreeze"; }
  void describe(FieldSink& out) const override;
  bool egg_effect() const override { return true; }
  void on_create() override;
  void on_destroy() override;
  void on_timer(int i) override;
  void late_update() override;
  void draw() override;

  // objMode's timers as they were when the freeze began.
  int clock_timer = 0, row_timer = 0, start_rows_timer = 0, refill_timer = 0;
};

// Turns the board upside down for a minute: walls along the top, gravity upwards and new tiles at the
// bottom. Ending it (its timer, or REVERSE played again) builds the normal walls again.
class objReverse : public Object {
 public:
  static constexpr int life_timer = 0;

  const char* kind() const override { return "objReverse"; }
  void describe(FieldSink& out) const override;
  bool egg_effect() const override { return true; }
  void on_create() override;
  void on_destroy() override;
  void on_timer(int i) override;
};

// The entry portal near the bottom of the board: while an exit exists it swallows a tile a frame and
// sends it to the oldest exit, and pushes near tiles up and to the left. After 6 seconds it ends, and
// every exit portal with it.
class objPortalIn : public Object {
 public:
  static constexpr int life_timer = 0;

  const char* kind() const override { return "objPortalIn"; }
  void describe(FieldSink& out) const override;
  bool egg_effect() const override { return true; }
  void on_create() override;
  void on_timer(int i) override;
  void late_update() override;
  void draw() override;

  double rot = 6;  // degrees a frame
};

// An exit portal near the top of the board. It has no timer: an entry portal's end ends it.
class objPortalOut : public Object {
 public:
  const char* kind() const override { return "objPortalOut"; }
  void describe(FieldSink& out) const override;
  bool egg_effect() const override { return true; }
  void on_create() override;
  void late_update() override;
  void draw() override;

  double rot = 6;
};

// The wall layout while reversed: a ceiling one row above the board, side walls from one cell above
// its top to five cells below its bottom. The normal layout is this one mirrored.
void build_reversed_walls(Game& game, const objLevel& level);
// Removes every wall block, suspended ones too.
void remove_walls(Game& game);

// Whether a tile's hit area (its drawn image's, as taps see it) overlaps the circle at (cx, cy).
bool hit_area_overlaps(const Entity& e, double cx, double cy, double radius);

}  // namespace qm
