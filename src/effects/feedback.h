// Feedback effects: full-screen flashes, the camera shake, the select ring and the falling stamps.
//
// None needs an owner: whoever wants one creates it (and may set its fields right after); each ends
// itself, and all end with their scene.
#pragma once

#include <string>
#include <vector>

#include "core/object.h"
#include "runtime/handle.h"

namespace qm {

// A full-screen fill that fades by 0.1 a frame. Opacities above 1 draw solid.
class objFlash : public Object {
 public:
  const char* kind() const override { return "objFlash"; }
  void on_create() override;
  void late_update() override;
  void draw() override;

  double alpha = 1;
  Colour colour = colours::white;
};

// Shakes the camera from side to side. Creating one while another runs strengthens the running one
// instead (one more move and 1 x scale more, up to 12 moves and 4 x scale) and ends the new one at
// once, so only one shake ever runs. Whenever a shake ends the camera goes back where it was found.
class objShake : public Object {
 public:
  static constexpr int move_timer = 0;

  const char* kind() const override { return "objShake"; }
  void on_create() override;
  void on_destroy() override;
  void on_timer(int i) override;

  double amount = 0;  // pixels
  int spd = 2;        // frames between moves
  int times = 4;      // moves still to make
  double start_x = 0, start_y = 0;
};

// The ring at a newly selected tile: a white disc that grows and fades as it is drawn.
class objSelectEffect : public Object {
 public:
  const char* kind() const override { return "objSelectEffect"; }
  void on_create() override;
  void draw() override;

  double radius = 0;
  double radius_add = 0;
  double alpha = 0.75;
};

// What every falling stamp shares: it drops from large and invisible towards the screen, shrinking and
// fading in, then lands with a thud and a shake. Not a kind of its own.
//
// `scale` here is the stamp's own drawing scale, not the layout unit (which is g().scale inside
// stamps).
class Stamp : public Object {
 public:
  void on_create() override;
  void late_update() override;
  void draw() override;

  double scale = 1;
  double target_scale = 1;
  double alpha = -0.3;
  int fall = 1;
  const Sprite* sprite = nullptr;

 protected:
  // The landing: fall ends, a shake (if shakes_on_landing()), opacity 4 and the thud.
  virtual void land();
  virtual bool shakes_on_landing() const { return true; }
  // Each late update once landed.
  virtual void landed_update() {}
  // The size it is drawn at: falling in from large, or, with motion turned down, at its landed size
  // from the start, fading in over the same frames (so it lands when it always did, without the drop).
  double drawn_scale() const;
};

// A stamp that stays once landed (the game-over stars; the menu's title extends it).
class objStar : public Stamp {
 public:
  const char* kind() const override { return "objStar"; }
  void on_create() override;
};

// A stamp that fades away after landing: an image (`sprite`, set by its creator) or, when `text` is not
// empty, a large text. While another stamp message is active a new one waits, suspended, in the round's
// stamp queue and comes out when an earlier one's release timer fires.
class objMessage : public Stamp {
 public:
  static constexpr int release_timer = 0;

  const char* kind() const override { return "objMessage"; }
  void on_create() override;
  void on_timer(int i) override;
  void draw() override;

  FontId font = nullptr;
  Colour colour = colours::white;
  std::string text;

 protected:
  void landed_update() override;
};

// A flash of the whole screen.
objFlash* flash(Game& game, double alpha, Colour colour);
// A text stamp at (W / 2, H / 3); it may have gone straight into the queue.
objMessage* display_message(Game& game, const std::string& text, Colour colour);
// Ends every running shake; the camera is back where the shake found it at once.
void end_all_shakes(Game& game);

// The owner of the stamp queue (the round controller): a stamp message that finds another on screen
// waits suspended in `messages` until the one before it lets go.
class StampQueueOwner : public Object {
 public:
  std::vector<Handle<objMessage>> messages;
};

}  // namespace qm
