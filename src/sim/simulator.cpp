// The simulator itself: the real game on the headless backends, its frames, and one answer per line.
#include "sim/simulator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "core/game.h"
#include "core/helpers.h"
#include "core/meanings.h"
#include "dictionary_count.h"
#include "effects/egg_visuals.h"
#include "game/control.h"
#include "game/loading.h"
#include "game/scenes.h"
#include "platform/asset_folder.h"
#include "platform/headless/draw_recorder.h"
#include "platform/headless/fakes.h"
#include "platform/headless/null_renderer.h"
#include "platform/headless/recording_audio.h"
#include "platform/numbers.h"
#include "platform/sdl/render/offscreen_gpu.h"
#include "platform/sdl/render/sdl_renderer.h"
#include "platform/sdl/sound/sound_file.h"
#include "platform/sdl/system/base_path.h"
#include "platform/storage.h"
#include "round/easteregg.h"
#include "round/egg_effects.h"
#include "round/level.h"
#include "round/mode.h"
#include "round/picker.h"
#include "round/tile.h"
#include "screens/gameover.h"
#include "screens/shop.h"
#include "services/identifiers.h"
#include "sim/command_text.h"
#include "sim/screen_state.h"
#include "ui/popup.h"

namespace qm {

using nlohmann::json;
using namespace sim_text;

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

std::string Simulator::ready_line() const {
  return json{{"ok", true}, {"ready", true}, {"frame", 0}, {"save_dir", options_.save_dir}}.dump(
      -1, ' ', false, json::error_handler_t::replace);
}

void Simulator::run_frames(int n) {
  // Once the game has ended itself no frame runs.
  for (int i = 0; i < n && !device_->ended; ++i) {
    game_->run_frame();
    audio_->update();
    if (frame_observer_) frame_observer_();
  }
}

std::string Simulator::handle(const std::string& line) {
  auto words = words_of(line);
  if (words.empty() || words[0][0] == '#') return "";
  std::string verb = words[0];
  words.erase(words.begin());
  json answer = command(verb, words);
  last_ok_ = answer.value("ok", false);
  return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

void Simulator::tap(double x, double y) {
  input_->press(x, y);
  run_frames(1);
  input_->release(x, y);
  run_frames(1);
}

}  // namespace qm
