/*
 * Joins the runtime world to the game's own assets, controller and scenes. Booting registers the
 * scenes and starts the loading one; images are then composed on request and kept by name, and
 * sounds are loaded by id. Failures to load do not stop anything here: they are gathered for
 * data_intact to report.
 */
#include "core/game.h"

#include <cassert>
#include <map>

#include "core/controller.h"
#include "core/helpers.h"
#include "core/outlines.h"
#include "core/sounds.h"
#include "core/transition.h"
#include "platform/audio.h"
#include "platform/meanings.h"
#include "platform/renderer.h"

namespace qm {

// Defined here so that game.h can do with forward declarations of Outlines and MeaningsFile.
struct Game::Tables {
  std::map<std::string, const Sprite*> images;
  Outlines outlines;
  MeaningsFile meanings;
};

Game::Game(Platform platform, GameConfig config)
    : World(platform), config_(std::move(config)), tables_(new Tables) {}

Game::~Game() { delete tables_; }

Outlines& Game::outlines() { return tables_->outlines; }

MeaningsFile& Game::meanings() { return tables_->meanings; }

void Game::boot(void (*register_scenes)(Game&)) {
  register_scenes(*this);
  start(scene_name(Scene::start_loading));
}

// An id out of range is ignored and does not count as damage. After one failed load the flag stays
// false for the life of the game.
void Game::load_sound(int id) {
  if (id < 0 || id >= kSoundCount) return;
  if (!audio().load(id, sound_name(id), asset(std::string("sounds/") + sound_name(id) + ".ogg")))
    sounds_intact_ = false;
}

// Until a controller is set the state reads as menu and the mode as none, and set_state has no
// effect.
State Game::state() const { return control_ ? control_->state : State::menu; }
void Game::set_state(State s) {
  if (control_) control_->state = s;
}
Mode Game::mode() const { return control_ ? control_->mode : Mode::none; }

std::string Game::asset(const std::string& relative) const { return config_.assets_dir + "/" + relative; }

const Sprite* Game::image(const std::string& name) { return image(name, SpriteLayout{}); }

// The name alone is the key: the layout counts only on the first request, and a later call with a
// different one gets the sprite already made.
const Sprite* Game::image(const std::string& name, const SpriteLayout& layout) {
  auto it = tables_->images.find(name);
  if (it != tables_->images.end()) return it->second;
  const Sprite* s = renderer().sprite_from_alpha(name, asset("images/" + name + ".png"),
                                                 asset("images/" + name + "_mask.png"), layout);
  tables_->images[name] = s;
  return s;
}

bool Game::has_image(const std::string& name) const { return tables_->images.count(name) > 0; }

bool Game::data_intact() { return sounds_intact_ && renderer().failed_files().empty(); }

Scene Game::scene() const {
  const std::optional<Scene> shown = scene_named(World::scene());
  assert(shown && "the world shows a scene that is not in the game's table");
  return shown.value_or(Scene::start_loading);
}

void Game::room_change(Scene scene) {
  // On a phone every scene's camera already covers the whole display, which is all we have.
  if (World::scene() == scene_name(Scene::start_loading)) {
    switch_scene(scene_name(scene));
    return;
  }
  auto* t = create<objTransition>(0, 0);
  t->next = scene;
  audio_play(*this, sndTransition, 2);
}

// The cast is unchecked, so the entity must belong to a world that is a Game.
Game& game_of(const Entity& e) { return static_cast<Game&>(e.world()); }

}  // namespace qm
