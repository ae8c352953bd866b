// Quillomo in a desktop window.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/assets.h"
#include "core/game.h"
#include "game/scenes.h"
#include "platform/asset_folder.h"
#include "platform/sdl/desktop_device.h"
#include "platform/sdl/openal_audio.h"
#include "platform/sdl/system/base_path.h"
#include "platform/sdl/window.h"
#include "platform/sdl/window_options.h"
#include "platform/services.h"
#include "platform/storage.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = qm::parse_window_options(argc, argv, qm::pick_assets_dir(qm::program_folder()), &error);
  if (!options) {
    std::fprintf(stderr, "quillomo: %s\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(qm::window_usage().c_str(), stdout);
    return 0;
  }
  if (options->version) {
    std::printf("quillomo %s\n", QUILLOMO_VERSION);
    return 0;
  }
  // Without its assets the game cannot start: one line naming the folder, before any window opens.
  if (std::string missing = qm::missing_assets_line("quillomo", options->assets_dir); !missing.empty()) {
    std::fprintf(stderr, "%s\n", missing.c_str());
    return 1;
  }
  qm::ignore_file_size_signal();
  qm::watch_stop_signals();
  qm::GameConfig config;
  config.assets_dir = options->assets_dir;
  // A save folder that cannot be made or written: the game is played without saving, as in a browser
  // without storage, and never writes into whatever folder it was started from.
  qm::FolderStorage storage(qm::SdlWindow::save_folder());
  if (!storage.writable())
    std::fprintf(stderr, "quillomo: cannot write the save folder %s; playing without saving\n",
                 storage.dir().empty() ? "(none could be made)" : storage.dir().c_str());
  // One copy at a time on a save folder: a second would write its statistics over the first's (the
  // last writer wins, and a round's results are lost). The lock goes with the process, even a crash.
  if (storage.lock() == qm::FolderStorage::Lock::held_elsewhere) {
    // The running copy is brought to the front, where the player was looking for the game.
    qm::ask_to_come_forward(storage.holder());
    std::fprintf(stderr, "quillomo: %s\n", qm::kAlreadyRunning);
    qm::SdlWindow::show_message("Quillomo", qm::kAlreadyRunning);
    return 1;
  }

  // A portrait window of phone proportions that fits the screen; the game lays itself out from its width.
  qm::SdlWindow window(config.view_width, config.view_height, "Quillomo");
  if (window.no_display()) {
    std::fprintf(stderr, "%s\n", qm::no_display_message().c_str());
    return 1;
  }
  if (!window.ok()) {
    std::fprintf(stderr, "quillomo: cannot open a window: %s\n", window.error().c_str());
    return 1;
  }
  config.view_width = window.width();
  config.view_height = window.height();
  auto renderer = window.create_renderer();
  qm::OpenAlAudio audio;
  qm::QueuedInput input;
  qm::DesktopDevice device;
  qm::DesktopGameServices services;
  qm::DesktopAdverts adverts;
  qm::Platform platform{*renderer, audio, input, storage, device, services, adverts};
  qm::Game game(platform, config);
  game.boot(qm::register_scenes);

  // The desktop's own dialogs are drawn by the game, over everything.
  qm::FontId dialog_font =
      renderer->font_add("dialogFont", qm::font_file(game, "Arial.ttf"), 14 * game.scale(), false);
  qm::DesktopDevice::Look look;
  look.yes_button = &game.g.sprites.blue_button_sprite;
  look.no_button = &game.g.sprites.red_button_sprite;
  look.body_font = &game.g.fonts.statsFont;
  look.label_font = &game.g.fonts.statsFont;
  look.fallback_font = dialog_font;
  device.attach(renderer.get(), look, game.scale(), config.view_width, config.view_height);
  struct Dialogs final : qm::FrameOverlay {
    Dialogs(qm::DesktopDevice& d, qm::Game& g) : device(d), game(g) {}
    void draw_over() override { device.draw_dialog(game.camera_x, game.camera_y); }
    bool capture_pointer(qm::FrameInput& in) override { return device.capture(in); }
    qm::DesktopDevice& device;
    qm::Game& game;
  } dialogs(device, game);
  game.set_overlay(&dialogs);

  // QUILLOMO_FRAME_TIMES=1 prints each frame's work (events, logic, sound, drawing; not the sleep) on
  // standard error, with the monotonic clock's time at its end, for bench/peak_memory.py.
  const char* frame_times = std::getenv("QUILLOMO_FRAME_TIMES");
  const bool log_frames = frame_times && *frame_times && *frame_times != '0';
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  long frame = 0;
  for (;;) {
    const Clock::time_point begin = Clock::now();
    if (!window.pump(input, device, *renderer) || device.ending()) break;
    game.run_frame();
    audio.update();
    renderer->present();
    if (log_frames) {
      const Clock::time_point end = Clock::now();
      std::fprintf(stderr, "frame %ld %s %.3f %.3f\n", frame++, scene_name(game.scene()), ms(end - begin),
                   ms(end.time_since_epoch()));
    }
    window.wait_next_frame(qm::World::kFrameRate);
  }
  // Closed, told to stop or ended from the menu: what the player has is written before the process
  // goes, as a phone's app saves on its way to the background.
  game.save_for_close();
  game.end_game();
  renderer->font_delete(dialog_font);
  return 0;
}
