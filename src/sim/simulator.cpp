// The simulator itself: the real game on the headless backends, and its frames.
#include "sim/simulator.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game.h"
#include "game/scenes.h"
#include "platform/headless/draw_recorder.h"
#include "platform/headless/fakes.h"
#include "platform/headless/null_renderer.h"
#include "platform/headless/recording_audio.h"
#include "platform/input.h"
#include "platform/sdl/render/offscreen_gpu.h"
#include "platform/sdl/render/sdl_renderer.h"
#include "platform/sdl/sound/sound_file.h"
#include "platform/storage.h"

namespace qm {

Simulator::Simulator(SimOptions options) : options_(std::move(options)) {
  if (options_.save_dir.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quillomo-sim-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) options_.save_dir = buf.data();
    own_save_dir_ = true;
  }
  // A screen wider than 9 : 16 shows the game on a logical screen of that shape, centred: the game is
  // laid out from the logical width, and screen pixels given to the pointer commands are mapped to it.
  screen_ = logical_screen(options_.width, options_.height);
  const int lw = screen_.width, lh = screen_.height;
  if (options_.draw_nothing)
    renderer_ = std::make_unique<NullRenderer>(lw, lh);
  else if (options_.gpu)
    renderer_ = create_offscreen_gpu(lw, lh);
  if (renderer_) {
  } else if (options_.render) {
    auto surface = SdlRenderer::create_surface(lw, lh);
    if (surface) {
      surface->set_letterbox(options_.width, options_.height, screen_.offset_x);
      // As in the window: a frame that draws what the last one drew is not drawn again, and the
      // screen keeps the last frame drawn, which is what a screenshot saves.
      surface->set_skip_still_frames(true);
    }
    renderer_ = std::move(surface);
  } else {
    renderer_ = SdlRenderer::create_measure(lw, lh);
  }
  draw_record_ = std::make_unique<DrawRecorder>();
  renderer_->watch_draws(draw_record_.get());
  audio_ = std::make_unique<RecordingAudio>();
  // The simulator plays no sound, but a damaged sound file is found as in the window.
  if (!options_.draw_nothing)
    audio_->set_file_check(
        [](const std::string& file) { return sound_file_decodes(file, kDecodedWholeSeconds); });
  input_ = std::make_unique<QueuedInput>();
  storage_ = std::make_unique<FolderStorage>(options_.save_dir);
  device_ = std::make_unique<FakeDevice>();
  device_->os_kind = options_.os;
  device_->width = lw;
  device_->height = lh;
  services_ = std::make_unique<FakeGameServices>();
  adverts_ = std::make_unique<FakeAdverts>();
  GameConfig config;
  config.assets_dir = options_.assets_dir;
  config.seed = options_.seed;
  config.particle_factor = options_.particle_factor;
  config.own_words = options_.own_words;
  config.view_width = lw;
  config.view_height = lh;
  Platform p{*renderer_, *audio_, *input_, *storage_, *device_, *services_, *adverts_};
  game_ = std::make_unique<Game>(p, config);
  game_->boot(register_scenes);
}

Simulator::~Simulator() {
  if (game_) game_->end_game();
  game_.reset();
  if (own_save_dir_ && !options_.save_dir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(options_.save_dir, ec);
  }
}

void Simulator::run_frames(int n) {
  // Once the game has ended itself no frame runs.
  for (int i = 0; i < n && !device_->ended; ++i) {
    game_->run_frame();
    audio_->update();
    if (frame_observer_) frame_observer_->frame_ran();
  }
}

void Simulator::tap(double x, double y) {
  input_->press(x, y);
  run_frames(1);
  input_->release(x, y);
  run_frames(1);
}

}  // namespace qm
