// An entity: one visible or active thing of a named kind.
//
// Kinds are classes derived from Entity; the hooks are virtual functions with empty defaults. A kind
// that extends another calls the base hook first where the game says it runs the base kind's hook.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace qm {

class World;
struct AsyncEvent;
struct Sprite;

using EntityId = uint64_t;  // unique for the whole run, never reused

class Entity;

// Entities drawn together. Where the draw order puts entities of one group next to each other, the
// group draws that run of them at once instead of each drawing itself (so it can draw them in layers,
// each layer one draw).
class DrawGroup {
 public:
  virtual ~DrawGroup() = default;
  virtual void draw(const std::vector<Entity*>& run) = 0;
};

class Entity {
 public:
  static constexpr int kTimers = 12;

  Entity() = default;
  virtual ~Entity() = default;
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  // --- hooks ---------------------------------------------------------------------------------------
  virtual void on_create() {}
  virtual void on_destroy() {}
  virtual void on_timer(int /*index*/) {}
  virtual void on_key(Key /*key*/) {}
  virtual void on_pressed_over() {}
  virtual void on_released_over() {}
  virtual void on_pointer_left() {}
  virtual void on_pressed() {}   // anywhere
  virtual void on_held() {}      // anywhere
  virtual void on_released() {}  // anywhere
  virtual void late_update() {}
  virtual void draw() {}
  // The group that draws this entity with its neighbours in the draw order; none by default.
  virtual DrawGroup* draw_group() { return nullptr; }
  virtual void on_scene_start() {}
  virtual void on_scene_end() {}
  virtual void on_async(const AsyncEvent& /*event*/) {}
  virtual void on_game_end() {}
  // Entities that live through scene switches (the controller, the wipe) say so here.
  virtual bool persistent() const { return false; }
  // The hit area test in scene coordinates. By default: the hit area of the `hit_area` sprite, scaled by
  // (`hit_xscale`, `hit_yscale`) and turned by `image_angle`; no sprite, no hit area.
  virtual bool hit_test(double px, double py) const;
  // The kind's name, as the game calls it ("objLetter").
  virtual const char* kind() const = 0;

  // --- fields every entity has -------------------------------------------------------------------
  double x = 0, y = 0;
  double xstart = 0, ystart = 0;  // where it was created
  int depth = 0;
  double velocity_x = 0, velocity_y = 0;  // own velocity, pixels per frame
  bool moves = false;                     // whether the frame moves it by its own velocity
  const Sprite* hit_area = nullptr;       // the sprite whose hit area takes the pointer
  double hit_xscale = 1, hit_yscale = 1;  // the hit area's scale
  double image_angle = 0;                 // the angle it is drawn and hit at (its body's, for a body)
  BodyId body = -1;

  // --- timers --------------------------------------------------------------------------------------
  // Armed with n frames, counts down once per frame while active, fires on reaching zero. n <= 0
  // leaves it disarmed. Reading gives the frames left (0 when disarmed).
  // A timer armed from a hook while the timers are counting down waits for the next frame's count, so
  // that n frames are n frames wherever it is armed from.
  void set_timer(int i, int frames);
  int timer(int i) const { return timers_.at(i); }
  // A held timer keeps its frames left: it neither counts down nor fires until let go. Arming it while
  // held sets the frames it will count from.
  void hold_timer(int i, bool held);
  bool timer_held(int i) const { return (held_timers_ >> i) & 1u; }

  // --- state ---------------------------------------------------------------------------------------
  EntityId id() const { return id_; }
  World& world() const { return *world_; }
  bool suspended() const { return suspended_; }
  bool destroyed() const { return destroyed_; }
  bool dying() const { return dying_; }
  // Alive: not destroyed (a dying entity, inside its destruction hook, still counts).
  bool alive() const { return !destroyed_; }
  // Active: alive and not suspended.
  bool active() const { return !destroyed_ && !suspended_; }
  const std::string& scene() const { return scene_; }
  uint64_t order() const { return order_; }

 private:
  friend class World;
  World* world_ = nullptr;
  EntityId id_ = 0;
  uint64_t order_ = 0;
  std::string scene_;
  std::array<int, kTimers> timers_{};
  uint32_t fresh_timers_ = 0;  // armed during this frame's count: not counted in it
  uint32_t held_timers_ = 0;
  bool suspended_ = false;
  bool dying_ = false;
  bool destroyed_ = false;
  bool pointer_over_ = false;
};

}  // namespace qm
