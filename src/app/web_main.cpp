// Quillomo in a browser page (built with Emscripten).
#include <string>
#include <vector>

#include "app/web_page.h"
#include "core/assets.h"
#include "core/game.h"
#include "game/scenes.h"
#include "platform/sdl/desktop_device.h"
#include "platform/sdl/openal_audio.h"
#include "platform/services.h"
#include "platform/web/web_fetch.h"
#include "platform/web/web_storage.h"
#include "platform/web/web_window.h"
#include "round/level.h"
#include "round/mode.h"
#include "round/pause.h"
#include "round/saved_game.h"
#include "round/tile.h"

namespace qm {
WebPage& web_page() {
  static WebPage page;
  return page;
}

namespace {

QueuedInput& page_input() {
  static QueuedInput input;
  return input;
}

// The file the round was saved to when the tab was hidden; empty when none is waiting.
std::string& saved_when_hidden() {
  static std::string name;
  return name;
}

// The round, paused as the background pauses it (the pause menu over it), and saved as "Save & Exit"
// saves it, but left on screen: a tab the browser ends while hidden keeps its round.
void pause_and_save_round(Game& gm) {
  if (gm.scene() != "play" || gm.state() == state_over) return;
  objLevel* level = gm.first<objLevel>();
  if (level && gm.state() != state_paused) game_pause(gm, level, true);
  // Paused, the round's controller, rules and tiles wait suspended: awake for the save, then back.
  std::vector<Entity*> woken;
  for (objLevel* l : gm.all_suspended<objLevel>()) gm.resume(l), woken.push_back(l);
  for (objMode* m : gm.all_suspended<objMode>()) gm.resume(m), woken.push_back(m);
  level = gm.first<objLevel>();
  if (level && gm.mode() >= 0) {
    saved_when_hidden() = saved_round_file(gm.mode());
    save_level(*level, saved_when_hidden());
  }
  for (Entity* e : woken) gm.suspend(e);
}

// What the page tells the game: the tab hidden or shown, the page given up to another tab, and the
// browser's Back.
void page_event(PageEvent event) {
  WebPage& page = web_page();
  if (!page.game) return;
  switch (event) {
    case PageEvent::shown:
      // The round waits on its pause menu. The copy saved in case the tab was closed is dropped: the
      // round goes on here, and would otherwise be offered again after it has ended.
      page.device->set_background(false);
      suspend_sound(false);
      if (!saved_when_hidden().empty()) page.game->storage().remove(saved_when_hidden());
      saved_when_hidden().clear();
      break;
    case PageEvent::hidden:
    case PageEvent::given_up:
      page.device->set_background(true);
      pause_and_save_round(*page.game);
      suspend_sound(true);
      // Given up, the round lives on in the tab that took the game.
      if (event == PageEvent::given_up) saved_when_hidden().clear();
      break;
    case PageEvent::back:
      page_input().key(Key::back);
      break;
  }
}

}  // namespace
}  // namespace qm

int main() {
  qm::GameConfig config;
  config.assets_dir = "/assets";

  // Everything lives for as long as the page: the browser's loop never returns here.
  static qm::WebWindow window;
  if (!window.ok()) {
    qm::show_page_message("This browser cannot show the game (no WebGL).");
    return 1;
  }
  config.view_width = window.width();
  config.view_height = window.height();
  static auto renderer = window.create_renderer();
  // Browsers start sound only after the first tap or key; Emscripten's OpenAL resumes it then.
  static qm::OpenAlAudio audio;
  static qm::QueuedInput& input = qm::page_input();
  static qm::WebStorage storage;
  static qm::DesktopDevice device;
  static qm::DesktopGameServices services;
  static qm::DesktopAdverts adverts;
  static qm::Game game(qm::Platform{*renderer, audio, input, storage, device, services, adverts}, config);
  // The meanings file is not in the start-up download: it comes from beside the page when first needed.
  game.fetch_asset = [](const std::string& relative) {
    return qm::fetch_page_asset(relative, game.asset(relative));
  };
  game.boot(qm::register_scenes);

  // Dialogs are drawn by the game, over everything, as on the desktop.
  static qm::FontId dialog_font =
      renderer->font_add("dialogFont", qm::font_file(game, "Arial.ttf"), 14 * game.scale(), false);
  qm::DesktopDevice::Look look;
  look.yes_button = &game.g.sprites.blue_button_sprite;
  look.no_button = &game.g.sprites.red_button_sprite;
  look.body_font = &game.g.fonts.statsFont;
  look.label_font = &game.g.fonts.statsFont;
  look.fallback_font = dialog_font;
  device.attach(renderer.get(), look, game.scale(), config.view_width, config.view_height);
  game.set_overlay([] { device.draw_dialog(game.camera_x, game.camera_y); });
  game.set_pointer_capture([](qm::FrameInput& in) { return device.capture(in); });
  qm::web_page() = {&game, &audio, &device, &window};
  qm::on_page_event(qm::page_event);

  qm::page_ready();
  qm::WebWindow::run(qm::World::kFrameRate, [] {
    window.pump(input, device, *renderer);
    game.run_frame();
    audio.update();
    renderer->present();
    // The page keeps the screen awake while a round runs, and Back on the menu's first page leaves it.
    qm::page_frame_done(game.scene() == "play" && game.state() == qm::state_playing, device.ending());
  });
}
