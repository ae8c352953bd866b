// Quillomo in a browser page (built with Emscripten).
#include <string>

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
#include "round/pause.h"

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

// The tab hidden or given up: the round pauses as the background pauses it (the pause menu over it),
// and is saved as "Save & Exit" saves it, but stays on screen. A tab the browser ends while hidden
// keeps its round; one shown again goes on, and the round no longer leaves its file once it does.
void pause_and_save(Game& gm) {
  if (gm.scene() == Scene::play && gm.state() == State::playing)
    if (objLevel* level = gm.first<objLevel>()) game_pause(gm, level, true);
  gm.save_for_close();
}

// What the page tells the game: the tab hidden or shown, the page given up to another tab, and the
// browser's Back.
void page_event(PageEvent event) {
  WebPage& page = web_page();
  if (!page.game) return;
  switch (event) {
    case PageEvent::shown:  // the round waits on its pause menu
      page.device->set_background(false);
      suspend_sound(false);
      break;
    case PageEvent::hidden:
    case PageEvent::given_up:
      page.device->set_background(true);
      pause_and_save(*page.game);
      suspend_sound(true);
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
  struct Dialogs final : qm::FrameOverlay {
    void draw_over() override { device.draw_dialog(game.camera_x, game.camera_y); }
    bool capture_pointer(qm::FrameInput& in) override { return device.capture(in); }
  };
  static Dialogs dialogs;
  game.set_overlay(&dialogs);
  // Phones' browsers vibrate; elsewhere the call is missing or does nothing.
  device.set_vibrator(qm::web_vibrate);
  qm::web_page() = {&game, &audio, &device, &window};
  qm::on_page_event(qm::page_event);

  qm::page_ready();
  qm::WebWindow::run(qm::World::kFrameRate, [] {
    window.pump(input, device, *renderer);
    game.run_frame();
    audio.update();
    renderer->present();
    // The page keeps the screen awake while a round runs, and Back on the menu's first page leaves it.
    const bool in_round = game.scene() == qm::Scene::play;
    qm::page_frame_done(in_round, in_round && game.state() == qm::State::playing, device.ending());
  });
}
