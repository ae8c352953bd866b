// Quillomo in a browser page (built with Emscripten).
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

namespace qm {
WebPage& web_page() {
  static WebPage page;
  return page;
}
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
  static qm::QueuedInput input;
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

  qm::page_ready();
  qm::WebWindow::run(qm::World::kFrameRate, [] {
    window.pump(input, device, *renderer);
    game.run_frame();
    audio.update();
    renderer->present();
  });
}
