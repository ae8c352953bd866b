// The game's global variables, by the names the game uses for them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/scene.h"
#include "platform/data.h"
#include "platform/types.h"

namespace qm {

// The settings file's fields.
struct Settings {
  double soundVolume = 0.75;
  double musicVolume = 0;
  int ads = 1;
  int timeBar = 1;
  int alarmSound = 1;
  int modeMessage = 1;
  int theme = 0;
  int normalLocked = 0;
  int timedLocked = 1;
  int puzzleLocked = 1;
  int reduceMotion = 0;  // "Reduce Motion": no shakes, faint flashes, stamps that land gently, no vibration
};

// The lifetime statistics file's fields.
struct Stats {
  double normalhighscore = 0;
  double timedhighscore = 0;
  double puzzlehighscore = 0;
  std::string longestword;
  std::string favouriteword;
  double gamesplayed = 0;
  double timeplayed = 0;
  double lettersused = 0;
  double highestlevel = 0;
  double normalstars = 0;
  double timedstars = 0;
  double puzzlestars = 0;
};

// The images composed while loading.
struct Sprites {
  const Sprite* circle_sprite = nullptr;
  const Sprite* bomb_sprite = nullptr;
  const Sprite* square_gem_sprite = nullptr;
  const Sprite* hex_gem_sprite = nullptr;
  const Sprite* reflection_sprite = nullptr;
  const Sprite* title_sprite = nullptr;
  const Sprite* levelup_sprite = nullptr;
  const Sprite* clear_sprite = nullptr;
  const Sprite* alarm_light_sprite = nullptr;
  const Sprite* gameover_sprite = nullptr;
  const Sprite* loading_sprite = nullptr;
  const Sprite* blue_button_sprite = nullptr;
  const Sprite* red_button_sprite = nullptr;
  const Sprite* purple_button_sprite = nullptr;
  const Sprite* grey_button_sprite = nullptr;
  const Sprite* tick_button_sprite = nullptr;
  const Sprite* cross_button_sprite = nullptr;
  const Sprite* pause_button_sprite = nullptr;
  const Sprite* shop_button_sprite = nullptr;
  const Sprite* cog_button_sprite = nullptr;
  const Sprite* leaders_button_sprite = nullptr;
  const Sprite* help_button_sprite = nullptr;
  const Sprite* space_item_sprite = nullptr;
  const Sprite* noads_item_sprite = nullptr;
  const Sprite* default_item_sprite = nullptr;
};

struct Fonts {
  FontId messageFont = nullptr;
  FontId arialFont = nullptr;
  FontId vrindaFont = nullptr;
  FontId statsFont = nullptr;
  FontId buttonFont = nullptr;
  FontId wordFont = nullptr;  // the word being spelled: the tiles' letters' weight, so it reads at a glance
  FontId meaningFont = nullptr;  // what a word means: smaller, for two or three lines under the word
};

struct Globals {
  int width = 0, height = 0;
  double scale = 1;
  int gamesPlayedThisSession = 0;
  StringMap words;               // the dictionary
  std::vector<std::string> log;  // the round's accepted words, newest first
  // What each word of `log` scored, in the same order; below 0 where it is not known (the longest word
  // a continued round brings back from its saved file).
  std::vector<double> log_scores;
  int showAd = 0;
  std::string AppId, ZoneId;
  int load = 0;                   // 1: the next round restores the mode's saved round
  bool told_cannot_save = false;  // the player has been told that saves fail on this device
  // The save files read in part, each once: kept aside before they are written over.
  std::vector<std::string> damaged_saves;
  // The saved-round file written for a close while its round may yet go on; empty when there is none.
  std::string close_save;
  double ad_height = 0;
  FontId letter_font = nullptr;
  std::optional<Scene> previous_room;  // the scene a settings, shop or records screen goes back to
  State previous_state = State::menu;
  double score = 0;  // the round's counted score
  // Results a finished round leaves for the game-over screen.
  double points = 0, level = 0, time = 0, letters = 0;

  Settings settings;
  Stats stats;
  Sprites sprites;
  Fonts fonts;
};

}  // namespace qm
