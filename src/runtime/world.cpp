#include "runtime/world.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/device.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/services.h"

namespace qm {

struct World::Tables {
  struct SceneDef {
    Colour clear;
    SceneBuilder build;
  };
  struct KeptScene {
    std::vector<std::unique_ptr<Entity>> entities;
    std::unique_ptr<PhysicsWorld> physics;
    int iterations = 10;
    double camera_x = 0, camera_y = 0;
    Colour clear;
  };
  std::unordered_map<EntityId, Entity*> by_id;
  std::map<std::string, SceneDef> scenes;
  std::map<std::string, bool> keep_intact;
  std::map<std::string, KeptScene> kept;
  // The current scene's physics, and those replaced during the frame (their bodies' entities may still
  // run until the frame ends).
  std::unique_ptr<PhysicsWorld> physics;
  std::vector<std::unique_ptr<PhysicsWorld>> dead_physics;
};

World::World(Platform platform) : platform_(platform), t_(new Tables) { seed_random(1); }

void World::seed_random(uint64_t seed) {
  rules_random_.seed(seed);
  // The looks' stream starts from the seed mixed once by SplitMix64's finaliser, so that the two
  // streams share no stretch of numbers.
  uint64_t z = seed + 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  looks_random_.seed(z ^ (z >> 31));
}

World::~World() {
  // Entities go first: their destructors may still look at the world.
  std::vector<Entity*> ending;
  ending.swap(entities_);
  for (Entity* e : ending) delete e;
  t_->kept.clear();
  delete t_;
}

void World::adopt(Entity* e, double x, double y) {
  std::unique_ptr<Entity> owned(e);
  e->world_ = this;
  e->id_ = next_id_++;
  e->order_ = next_order_++;
  e->x = e->xstart = x;
  e->y = e->ystart = y;
  e->scene_ = e->persistent() ? std::string() : scene_;
  entities_.push_back(e);
  owned.release();  // entities_ owns it now
  t_->by_id[e->id_] = e;
}

void World::release_body(Entity* e) {
  // A body lives in its scene's world. Body numbers are reused from world to world, so removing a kept
  // scene's body from the world now showing would take an unrelated body with it.
  if (e->body >= 0) {
    PhysicsWorld* home = nullptr;
    if (e->scene_ == scene_ || e->scene_.empty()) {
      home = t_->physics.get();
    } else if (auto kept = t_->kept.find(e->scene_); kept != t_->kept.end()) {
      home = kept->second.physics.get();
    }
    if (home) home->remove(e->body);
  }
  e->body = -1;
}

void World::destroy(Entity* e) {
  if (!e || e->dying_ || e->destroyed_) return;
  e->dying_ = true;
  e->on_destroy();
  e->destroyed_ = true;
  release_body(e);
  t_->by_id.erase(e->id_);
}

void World::suspend(Entity* e) {
  if (e && e->alive()) e->suspended_ = true;
}

void World::resume(Entity* e) {
  if (e && e->alive()) e->suspended_ = false;
}

void World::resume_all() {
  for (Entity* e : entities_)
    if (e->alive()) e->suspended_ = false;
}

Entity* World::find(EntityId id) const {
  auto it = t_->by_id.find(id);
  return it == t_->by_id.end() ? nullptr : it->second;
}

std::vector<Entity*> World::everything() const {
  std::vector<Entity*> out;
  for (Entity* e : entities_)
    if (e->alive()) out.push_back(e);
  return out;
}

std::vector<Entity*> World::kept_entities(const std::string& scene) const {
  std::vector<Entity*> out;
  auto kept = t_->kept.find(scene);
  if (kept == t_->kept.end()) return out;
  for (const auto& e : kept->second.entities)
    if (e->alive()) out.push_back(e.get());
  return out;
}

void World::add_scene(const std::string& name, Colour clear, SceneBuilder build) {
  t_->scenes[name] = Tables::SceneDef{clear, std::move(build)};
}

void World::switch_scene(const std::string& name) {
  // A scene that was never added is a fault of the caller; a release build stays where it is.
  assert(t_->scenes.count(name) && "switch to a scene that was never added");
  if (t_->scenes.count(name)) pending_scene_ = name;
}

void World::start(const std::string& name) {
  assert(t_->scenes.count(name) && "start of a scene that was never added");
  pending_scene_ = name;
  do_switch();
}

bool World::has_scene(const std::string& name) const { return t_->scenes.count(name) > 0; }

void World::set_keep_intact(const std::string& scene, bool keep) { t_->keep_intact[scene] = keep; }

bool World::keep_intact(const std::string& scene) const {
  auto it = t_->keep_intact.find(scene);
  return it != t_->keep_intact.end() && it->second;
}

PhysicsWorld* World::physics() const { return t_->physics.get(); }

PhysicsWorld& World::create_physics(double ppm, double gx, double gy, int iterations) {
  if (t_->physics) t_->dead_physics.push_back(std::move(t_->physics));
  t_->physics = std::make_unique<PhysicsWorld>(ppm, gx, gy);
  physics_iterations_ = iterations;
  return *t_->physics;
}

template <class F>
void World::each_active(F&& f) {
  // A snapshot: entities created during the step wait for the next one; destroyed or suspended ones
  // are skipped from the moment it happens.
  std::vector<Entity*> snapshot;
  snapshot.reserve(entities_.size());
  for (Entity* e : entities_)
    if (e->active()) snapshot.push_back(e);
  for (Entity* e : snapshot)
    if (e->active()) f(e);
}

void World::run_frame() {
  ++frame_;

  // Answers that arrived between frames.
  std::vector<AsyncEvent> events = platform_.device.take_events();
  for (auto& ev : platform_.services.take_events()) events.push_back(ev);
  for (const AsyncEvent& ev : events) each_active([&](Entity* e) { e->on_async(ev); });

  // 1. Timers. One armed by a hook during this count is left for the next frame's.
  counting_timers_ = true;
  each_active([](Entity* e) {
    for (int i = 0; i < Entity::kTimers; ++i) {
      if (!e->active()) return;
      if ((e->fresh_timers_ | e->held_timers_) & (1u << i)) continue;
      if (e->timers_[i] > 0 && --e->timers_[i] == 0) e->on_timer(i);
    }
  });
  counting_timers_ = false;
  for (Entity* e : entities_) e->fresh_timers_ = 0;

  input_ = platform_.input.next_frame();
  if (overlay_ && overlay_->capture_pointer(input_)) {
    input_.pressed = input_.held = input_.released = false;
  }

  // 2. Keys.
  for (Key k : input_.keys) each_active([k](Entity* e) { e->on_key(k); });

  // 3. Pointer: events over entities first, then the global ones.
  double px = pointer_x(), py = pointer_y();
  if (input_.pressed)
    each_active([&](Entity* e) {
      if (e->hit_test(px, py)) e->on_pressed_over();
    });
  if (input_.released)
    each_active([&](Entity* e) {
      if (e->hit_test(px, py)) e->on_released_over();
    });
  each_active([&](Entity* e) {
    bool over = e->hit_test(px, py);
    bool was = e->pointer_over_;
    e->pointer_over_ = over;
    if (was && !over) e->on_pointer_left();
  });
  if (input_.pressed) each_active([](Entity* e) { e->on_pressed(); });
  if (input_.held) each_active([](Entity* e) { e->on_held(); });
  if (input_.released) each_active([](Entity* e) { e->on_released(); });

  // 4. Own velocity.
  each_active([](Entity* e) {
    if (e->moves) {
      e->x += e->velocity_x;
      e->y += e->velocity_y;
    }
  });

  // 5. Physics.
  if (PhysicsWorld* physics = t_->physics.get()) {
    physics->step(1.0 / kFrameRate, physics_iterations_);
    for (Entity* e : entities_) {
      if (e->alive() && e->body >= 0) {
        BodyState s = physics->state(e->body);
        e->x = s.x;
        e->y = s.y;
        e->image_angle = s.angle;
      }
    }
  }

  // 6. Late updates.
  each_active([](Entity* e) { e->late_update(); });

  // 7. Draw: higher depth first; ties in creation order.
  std::vector<Entity*> drawn;
  for (Entity* e : entities_)
    if (e->active()) drawn.push_back(e);
  std::stable_sort(drawn.begin(), drawn.end(), [](Entity* a, Entity* b) { return a->depth > b->depth; });
  Renderer& r = platform_.renderer;
  r.begin_frame(clear_, camera_x, camera_y);
  std::vector<Entity*> run;
  for (size_t i = 0; i < drawn.size();) {
    Entity* e = drawn[i++];
    if (!e->active()) continue;
    DrawGroup* group = e->draw_group();
    if (!group) {
      e->draw();
      continue;
    }
    run.assign(1, e);
    while (i < drawn.size() && drawn[i]->active() && drawn[i]->draw_group() == group)
      run.push_back(drawn[i++]);
    group->draw(run);
  }
  if (overlay_) overlay_->draw_over();
  r.end_frame();

  if (!pending_scene_.empty()) do_switch();
  collect_garbage();
}

void World::do_switch() {
  std::string target = pending_scene_;
  pending_scene_.clear();
  if (!t_->scenes.count(target)) return;

  if (!scene_.empty()) {
    each_active([](Entity* e) { e->on_scene_end(); });
    bool keep = keep_intact(scene_);
    // Both lists are reserved first, so that no entity is owned twice or lost part way.
    std::vector<Entity*> stay;
    std::vector<std::unique_ptr<Entity>> leave;
    stay.reserve(entities_.size());
    leave.reserve(entities_.size());
    for (Entity* e : entities_) {
      if (e->persistent() || e->scene_.empty())
        stay.push_back(e);
      else
        leave.emplace_back(e);
    }
    entities_ = std::move(stay);
    if (keep) {
      Tables::KeptScene k;
      for (auto& e : leave)
        if (e->alive()) k.entities.push_back(std::move(e));
      k.physics = std::move(t_->physics);
      k.iterations = physics_iterations_;
      k.camera_x = camera_x;
      k.camera_y = camera_y;
      k.clear = clear_;
      auto old = t_->kept.find(scene_);
      if (old != t_->kept.end())
        for (auto& e : old->second.entities) t_->by_id.erase(e->id_);
      t_->kept[scene_] = std::move(k);
    } else {
      // Leaving a scene drops its entities without their destruction hooks.
      for (auto& e : leave) t_->by_id.erase(e->id_);
      leave.clear();
      t_->physics.reset();
    }
  }

  scene_ = target;
  auto kept = t_->kept.find(target);
  if (kept != t_->kept.end()) {
    entities_.reserve(entities_.size() + kept->second.entities.size());
    for (auto& e : kept->second.entities) entities_.push_back(e.release());
    std::stable_sort(entities_.begin(), entities_.end(),
                     [](const Entity* a, const Entity* b) { return a->order_ < b->order_; });
    t_->physics = std::move(kept->second.physics);
    physics_iterations_ = kept->second.iterations;
    camera_x = kept->second.camera_x;
    camera_y = kept->second.camera_y;
    clear_ = kept->second.clear;
    t_->kept.erase(kept);
  } else {
    t_->physics.reset();
    camera_x = camera_y = 0;
    clear_ = t_->scenes[target].clear;
    t_->scenes[target].build(*this);
  }
  each_active([](Entity* e) { e->on_scene_start(); });
}

void World::collect_garbage() {
  // One pass deletes the destroyed ones and closes the gaps, keeping the rest in order.
  size_t live = 0;
  for (size_t i = 0; i < entities_.size(); ++i) {
    Entity* e = entities_[i];
    if (e->destroyed_)
      delete e;
    else
      entities_[live++] = e;
  }
  entities_.resize(live);
  for (auto& [name, kept] : t_->kept)
    kept.entities.erase(std::remove_if(kept.entities.begin(), kept.entities.end(),
                                       [](const auto& e) { return e->destroyed_; }),
                        kept.entities.end());
  t_->dead_physics.clear();
}

void World::end_game() {
  each_active([](Entity* e) { e->on_game_end(); });
}

}  // namespace qm
