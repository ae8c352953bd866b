// The game: the runtime world plus the game's globals, its scenes and its shared operations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/scene.h"
#include "platform/asset_fetch.h"
#include "runtime/world.h"

namespace qm {

class Controller;
class MeaningsFile;
class Outlines;
class ParticleSystem;
struct SpriteLayout;

struct GameConfig {
  std::string assets_dir = "assets";
  std::optional<uint64_t> seed;  // none: seed from the clock
  // How many particles each emitted one becomes (tests raise it; the game's is 1).
  int particle_factor = 1;
  int view_width = 450;  // the desktop's first view
  int view_height = 800;
  // Words a round is played with in place of the shipped dictionary, distinct and in capitals: tests of
  // behaviours that need a few words, not 115,000, give them here. The round's loader then fills the
  // dictionary with these and holds it to their count as it holds the shipped file to the count it was
  // built with. Only code sets it (no option, setting or file reaches it): the game always reads and
  // checks the shipped file.
  std::optional<std::vector<std::string>> own_words;
};

class Game : public World {
 public:
  Game(Platform platform, GameConfig config);
  ~Game() override;

  // The scene table is known only at the top of the game: `register_scenes` adds every scene, then
  // the first one starts (which creates the application controller).
  void boot(void (*register_scenes)(Game&));
  // Reads and decodes one sound's file; one that does not read or decode marks the game data damaged.
  // The loading screen's steps load them, a few a step, so that the window's first frame waits for none.
  void load_sound(int id);

  Globals g;
  // The outlined images (tiles) composed so far (core/outlines.h).
  Outlines& outlines();
  Controller* control() const { return control_; }
  void set_control(Controller* c) { control_ = c; }
  State state() const;
  void set_state(State s);
  Mode mode() const;

  const GameConfig& config() const { return config_; }
  std::string asset(const std::string& relative) const;
  // An image of assets/images composed from NAME.png and NAME_mask.png on first use, cut as its
  // layout says (one frame, origin in the centre, by default).
  const Sprite* image(const std::string& name);
  const Sprite* image(const std::string& name, const SpriteLayout& layout);
  // Whether image() has composed that image already.
  bool has_image(const std::string& name) const;
  // Whether every image, font and sound loaded or checked so far read and decoded: a round starts only
  // on whole game data, as with the dictionary.
  bool data_intact();
  // The screen size and layout unit.
  double W() const { return g.width; }
  double H() const { return g.height; }
  double scale() const { return g.scale; }

  // Switches scenes: at once from the loading screen, otherwise behind the wipe.
  void room_change(Scene scene);
  // The scenes by the game's own names for them (the world knows them by their names as text).
  void add_scene(Scene scene, Colour clear, SceneBuilder build) {
    World::add_scene(scene_name(scene), clear, build);
  }
  Scene scene() const;
  void set_keep_intact(Scene scene, bool keep) { World::set_keep_intact(scene_name(scene), keep); }
  bool keep_intact(Scene scene) const { return World::keep_intact(scene_name(scene)); }

  // The round's pause and resume, installed by the scene table, so that the pop-up dialog and the
  // buttons below the round can pause it without knowing it.
  struct RoundHooks {
    void (*pause_for_dialog)(Game&) = nullptr;
    void (*resume)(Game&) = nullptr;
  };
  RoundHooks round_hooks;
  void pause_round_for_dialog() {
    if (round_hooks.pause_for_dialog) round_hooks.pause_for_dialog(*this);
  }
  void resume_round() {
    if (round_hooks.resume) round_hooks.resume(*this);
  }

  // Keeps what the player has, for a game that may get no further frame: the window is closing, the
  // process was told to stop, or the page is being hidden or unloaded. The running round, paused or
  // not, is saved as "Save & Exit" saves it (a round already over saves nothing), and the settings
  // screen's or the shop's changes are written as their Back writes them. Nothing else changes: the
  // game may go on where it was. Installed by the scene table.
  void save_for_close() {
    if (close_hook) close_hook(*this);
  }
  void (*close_hook)(Game&) = nullptr;
  // Asked before reading an asset that is fetched when first needed (the meanings file): the first call
  // starts the fetch. None (the desktop, the phone, the simulator): every asset is already there.
  AssetFetch (*fetch_asset)(const std::string& relative) = nullptr;
  // The meanings file (platform/meanings.h), opened on first use by word_meaning (core/meanings.h).
  MeaningsFile& meanings();
  bool meanings_opened = false;

  ParticleSystem* particles() const { return particles_; }
  void set_particles(ParticleSystem* p) { particles_ = p; }

 private:
  GameConfig config_;
  Controller* control_ = nullptr;
  ParticleSystem* particles_ = nullptr;
  // The images composed so far by name, the outlined images and the meanings file (game.cpp).
  struct Tables;
  Tables* tables_;  // owned: made by the constructor, deleted by the destructor; the game is never copied
  bool sounds_intact_ = true;
};

Game& game_of(const Entity& e);

}  // namespace qm
