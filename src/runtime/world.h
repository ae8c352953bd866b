// The runtime: entities, kinds, scenes, the frame loop, timers, queries and the random generators.
//
// One frame runs: answers that arrived (async events); timers; keys; pointer (per-entity events, then
// global ones); own velocity; one physics step, after which bodies copy their position and angle into
// their entities; late updates; draw in depth order (higher depth first; ties by creation order). Within
// each step entities run in creation order; an entity created during a step first takes part in the next
// step. A scene switch asked for during a frame happens at the end of that frame.
#pragma once

#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/random.h"
#include "platform/types.h"
#include "runtime/entity.h"

namespace qm {

// The platform's interfaces are named here only; the code that uses one includes its header.
class Adverts;
class Audio;
class Device;
class GameServices;
class PhysicsWorld;
class Renderer;
class Storage;

// Something outside the game drawn over every frame that can hold the pointer: the desktop's and the
// page's own dialogs.
class FrameOverlay {
 public:
  // Drawn after the scene.
  virtual void draw_over() = 0;
  // True while it holds the pointer; then the game sees no press, hold or release.
  virtual bool capture_pointer(FrameInput& input) = 0;

 protected:
  ~FrameOverlay() = default;
};

// The platform a world runs on.
struct Platform {
  Renderer& renderer;
  Audio& audio;
  Input& input;
  Storage& storage;
  Device& device;
  GameServices& services;
  Adverts& adverts;
};

class World {
 public:
  static constexpr int kFrameRate = 30;

  explicit World(Platform platform);
  virtual ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Platform& platform() { return platform_; }
  Renderer& renderer() { return platform_.renderer; }
  Audio& audio() { return platform_.audio; }
  Storage& storage() { return platform_.storage; }
  Device& device() { return platform_.device; }
  // Two random streams from one seed. The rules' deals the letters and decides everything that changes
  // play; the looks' serves what is only seen (particles, the selection ring's jitter, the lightning's
  // and the board frame's looks, the backdrop), so that an effect drawing more or fewer numbers, or a
  // frame drawn again after a lost context, never changes a round.
  Random& rules_random() { return rules_random_; }
  Random& looks_random() { return looks_random_; }
  // Seeds both streams from one number.
  void seed_random(uint64_t seed);
  const Device& device() const { return platform_.device; }

  // --- entities ------------------------------------------------------------------------------------
  // Creates an entity at (x, y) in the current scene and runs its creation hook at once.
  template <class T>
  T* create(double x, double y) {
    T* e = new T();
    adopt(e, x, y);  // the world owns it from here on
    e->on_create();
    return e;
  }
  // Runs the destruction hook at once; the entity still counts during it. A second destroy does nothing.
  // Memory is released at the end of the frame.
  void destroy(Entity* e);
  void suspend(Entity* e);
  void resume(Entity* e);
  // Resumes every suspended entity of the current scene.
  void resume_all();
  // The live entity with this id (dying ones included), or null.
  Entity* find(EntityId id) const;

  // Queries over active entities (not suspended, not destroyed); kinds that extend T are included.
  template <class T>
  std::vector<T*> all() const {
    std::vector<T*> out;
    for (Entity* e : entities_)
      if (e->active())
        if (T* t = dynamic_cast<T*>(e)) out.push_back(t);
    return out;
  }
  template <class T>
  int count() const {
    int n = 0;
    for (Entity* e : entities_)
      if (e->active() && dynamic_cast<T*>(e)) ++n;
    return n;
  }
  template <class T>
  bool exists() const {
    return first<T>() != nullptr;
  }
  template <class T>
  T* first() const {
    for (Entity* e : entities_)
      if (e->active())
        if (T* t = dynamic_cast<T*>(e)) return t;
    return nullptr;
  }
  // The first active entity of a kind, else the first suspended one: the round's own objects, found
  // whether it plays or waits paused.
  template <class T>
  T* find_any() const {
    if (T* t = first<T>()) return t;
    for (Entity* e : entities_)
      if (e->alive() && e->suspended())
        if (T* t = dynamic_cast<T*>(e)) return t;
    return nullptr;
  }
  // The suspended ones (for resuming).
  template <class T>
  std::vector<T*> all_suspended() const {
    std::vector<T*> out;
    for (Entity* e : entities_)
      if (e->alive() && e->suspended())
        if (T* t = dynamic_cast<T*>(e)) out.push_back(t);
    return out;
  }
  // Every live entity, active or not, in creation order.
  std::vector<Entity*> everything() const;
  // The live entities of a scene kept intact while another shows; empty when it is not kept.
  std::vector<Entity*> kept_entities(const std::string& scene) const;

  // --- scenes --------------------------------------------------------------------------------------
  using SceneBuilder = void (*)(World&);
  void add_scene(const std::string& name, Colour clear, SceneBuilder build);
  // Switches to the scene at the end of the current frame (the last request wins).
  void switch_scene(const std::string& name);
  // Starts the first scene now (before any frame).
  void start(const std::string& name);
  const std::string& scene() const { return scene_; }
  bool has_scene(const std::string& name) const;
  void set_keep_intact(const std::string& scene, bool keep);
  bool keep_intact(const std::string& scene) const;
  bool switching() const { return !pending_scene_.empty(); }
  Colour clear_colour() const { return clear_; }
  void set_clear_colour(Colour c) { clear_ = c; }

  // The camera: the scene position shown at the screen's top-left corner.
  double camera_x = 0, camera_y = 0;

  // --- physics (one world per scene, kept with a kept scene) --------------------------------------
  PhysicsWorld* physics() const;
  PhysicsWorld& create_physics(double pixels_per_metre, double gx, double gy, int iterations);
  int physics_iterations() const { return physics_iterations_; }

  // --- input ---------------------------------------------------------------------------------------
  const FrameInput& pointer() const { return input_; }
  // Pointer position in scene coordinates.
  double pointer_x() const { return input_.x + camera_x; }
  double pointer_y() const { return input_.y + camera_y; }

  // --- the frame -----------------------------------------------------------------------------------
  void run_frame();
  // True while the frame's timers count down and fire.
  bool counting_timers() const { return counting_timers_; }
  long frame() const { return frame_; }
  // Called once when the application ends.
  void end_game();
  // Drawn over everything after the scene, and asked first for the pointer (the desktop's own dialogs);
  // null: none. It must outlive the world or be unset first.
  void set_overlay(FrameOverlay* overlay) { overlay_ = overlay; }

 private:
  // Takes ownership of a new entity and places it in the current scene.
  void adopt(Entity* e, double x, double y);
  void release_body(Entity* e);
  void do_switch();
  void collect_garbage();
  template <class F>
  void each_active(F&& f);

  Platform platform_;
  Random rules_random_;
  Random looks_random_;
  // The current scene's entities and the persistent ones, in creation order. The world owns each: it
  // deletes an entity when collecting it after its destruction, when its scene is left and not kept,
  // and when the world ends (world.cpp); a kept scene's entities are owned by its table meanwhile.
  std::vector<Entity*> entities_;
  // The entities by id, the scenes (added, kept intact) and the physics worlds, in world.cpp.
  struct Tables;
  Tables* t_;  // owned: made by the constructor, deleted by the destructor; the world is never copied
  EntityId next_id_ = 1;
  uint64_t next_order_ = 1;

  std::string scene_;
  std::string pending_scene_;
  Colour clear_ = colours::black;

  int physics_iterations_ = 10;

  FrameInput input_;
  long frame_ = 0;
  bool counting_timers_ = false;
  FrameOverlay* overlay_ = nullptr;
};

}  // namespace qm
