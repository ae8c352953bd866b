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
#include "platform/headless/fakes.h"
#include "platform/headless/recording_audio.h"
#include "platform/numbers.h"
#include "platform/sdl/render/offscreen_gpu.h"
#include "platform/sdl/render/sdl_renderer.h"
#include "platform/sdl/sound/sound_file.h"
#include "platform/sdl/system/base_path.h"
#include "round/easteregg.h"
#include "round/egg_effects.h"
#include "round/level.h"
#include "round/mode.h"
#include "round/picker.h"
#include "round/tile.h"
#include "screens/gameover.h"
#include "screens/shop.h"
#include "services/identifiers.h"
#include "sim/screen_state.h"
#include "ui/popup.h"

namespace qm {

using nlohmann::json;

namespace {

bool parse_int(const std::string& s, long* out) {
  if (s.empty() || s.size() > 18) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  auto v = whole_from_text(s);
  if (!v) return false;
  *out = *v;
  return true;
}

bool parse_real(const std::string& s, double* out) {
  if (s.empty() || s.size() > 32) return false;
  auto v = real_from_text(s);
  if (!v) return false;
  *out = *v;
  return true;
}

json err(const std::string& message) { return json{{"ok", false}, {"error", message}}; }

// Input quoted in an error answer: its first 200 characters, so a huge line never gets a huge answer.
constexpr size_t kMaxQuoted = 200;
std::string quoted(const std::string& input) {
  return input.size() <= kMaxQuoted ? input : input.substr(0, kMaxQuoted) + "...";
}

std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

template <class T>
json or_null(T* p, json value) {
  return p ? value : json(nullptr);
}

}  // namespace

std::optional<SimOptions> parse_sim_options(int argc, char** argv, std::string* error) {
  SimOptions o;
  o.assets_dir = pick_assets_dir(program_folder());
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) {
        *error = "missing value for " + a;
        return false;
      }
      *out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--seed") {
      long n;
      if (!value(&v) || !parse_int(v, &n) || n < 0) {
        if (error->empty()) *error = "bad --seed";
        return std::nullopt;
      }
      o.seed = static_cast<uint64_t>(n);
    } else if (a == "--size") {
      if (!value(&v)) return std::nullopt;
      size_t xpos = v.find('x');
      long w, h;
      if (xpos == std::string::npos || !parse_int(v.substr(0, xpos), &w) ||
          !parse_int(v.substr(xpos + 1), &h) || w < 32 || h < 32 || w > 8192 || h > 8192) {
        *error = "bad --size (WxH, 32 to 8192)";
        return std::nullopt;
      }
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else if (a == "--os") {
      if (!value(&v)) return std::nullopt;
      if (v == "desktop")
        o.os = OsKind::desktop;
      else if (v == "android")
        o.os = OsKind::android;
      else if (v == "ios")
        o.os = OsKind::ios;
      else {
        *error = "bad --os (desktop, android or ios)";
        return std::nullopt;
      }
    } else if (a == "--save-dir") {
      if (!value(&o.save_dir)) return std::nullopt;
    } else if (a == "--assets") {
      if (!value(&o.assets_dir)) return std::nullopt;
    } else if (a == "--render") {
      o.render = true;
    } else if (a == "--help") {
      o.help = true;
      return o;
    } else if (a == "--version") {
      o.version = true;
      return o;
    } else {
      *error = "unknown option " + a;
      return std::nullopt;
    }
  }
  return o;
}

std::string sim_usage() {
  std::string out =
      "usage: quillomo-sim [--seed N] [--size WxH] [--os desktop|android|ios] [--save-dir DIR] [--assets "
      "DIR]\n"
      "                    [--render] [--help] [--version]\n"
      "\n"
      "Runs the game headless, one command per line on standard input, one JSON line back for each.\n"
      "\n"
      "options:\n"
      "  --seed N          seed of the game's random generators, the rules' and the looks' (1)\n"
      "  --size WxH        screen size in pixels, 32 to 8192 (360x640)\n"
      "  --os KIND         the system the game sees: desktop, android or ios (desktop)\n"
      "  --save-dir DIR    the save folder (a new temporary folder)\n"
      "  --assets DIR      where the images, sounds, fonts and dictionary are read from (the installed\n"
      "                    game's, or the build's when run from its build folder)\n"
      "  --render          draw every frame with SDL's software renderer, so that screenshot works\n"
      "  --help            print this text\n"
      "  --version         print the game's version\n"
      "\n"
      "commands:\n";
  size_t width = 0;
  for (const auto& c : Simulator::commands()) width = std::max(width, std::strlen(c.usage));
  for (const auto& c : Simulator::commands())
    out += "  " + std::string(c.usage) + std::string(width + 2 - std::strlen(c.usage), ' ') + c.does + "\n";
  out += "\nBlank lines and lines starting with # get no answer; end of input ends the simulator.\n";
  return out;
}

std::string sim_error_line(const std::string& error) {
  return err(error).dump(-1, ' ', false, json::error_handler_t::replace);
}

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
  if (options_.gpu) renderer_ = create_offscreen_gpu(lw, lh);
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
  renderer_->set_recording(true);
  audio_ = std::make_unique<RecordingAudio>();
  // The simulator plays no sound, but a damaged sound file is found as in the window.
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

const std::vector<Simulator::Command>& Simulator::commands() {
  using Answer = std::optional<json>;
  static const json done = {{"ok", true}};
  // The most frames one command runs: `frames`, `until` and `autoplay` alike.
  constexpr long kMaxFrames = 10000000;
  static const auto count = [](const std::string& s, long max, long* n) {
    return parse_int(s, n) && *n >= 0 && *n <= max;
  };
  // The pointer commands differ only in what the pointer does.
  static const auto pointer = [](Simulator& sim, const Args& a,
                                 void (QueuedInput::*act)(double, double)) -> Answer {
    double x, y;
    if (!parse_real(a[0], &x) || !parse_real(a[1], &y)) return std::nullopt;
    ((*sim.input_).*act)(x - sim.screen_.offset_x, y);
    return done;
  };
  // In the order --help lists them.
  static const std::vector<Command> table = {
      {"frames", "frames N", "run N frames", 1, 1,
       [](Simulator& sim, const Args& a) -> Answer {
         long n;
         if (!count(a[0], kMaxFrames, &n)) return std::nullopt;
         sim.run_frames(static_cast<int>(n));
         return json{{"ok", true}, {"frame", sim.game_->frame()}};
       }},
      {"until", "until SCENE [MAX]", "run frames until the scene is SCENE, at most MAX (3000)", 1, 2,
       [](Simulator& sim, const Args& a) -> Answer {
         Game& gm = *sim.game_;
         long max = 3000;
         if (a.size() == 2 && !count(a[1], kMaxFrames, &max)) return std::nullopt;
         const std::optional<Scene> scene = scene_named(a[0]);
         if (!scene) return err("unknown scene " + quoted(a[0]));
         for (long ran = 0; gm.scene() != *scene && ran < max && !sim.device_->ended; ++ran)
           sim.run_frames(1);
         return json{{"ok", gm.scene() == *scene}, {"frame", gm.frame()}, {"scene", scene_name(gm.scene())}};
       }},
      {"press", "press X Y", "press the pointer at screen pixel (X, Y) in the next frame", 2, 2,
       [](Simulator& sim, const Args& a) { return pointer(sim, a, &QueuedInput::press); }},
      {"move", "move X Y", "move the pointer to (X, Y)", 2, 2,
       [](Simulator& sim, const Args& a) { return pointer(sim, a, &QueuedInput::move); }},
      {"release", "release X Y", "release the pointer at (X, Y)", 2, 2,
       [](Simulator& sim, const Args& a) { return pointer(sim, a, &QueuedInput::release); }},
      {"tap", "tap X Y", "press at (X, Y), run a frame, release, run a frame", 2, 2,
       [](Simulator& sim, const Args& a) -> Answer {
         double x, y;
         if (!parse_real(a[0], &x) || !parse_real(a[1], &y)) return std::nullopt;
         sim.tap(x - sim.screen_.offset_x, y);
         return json{{"ok", true}, {"frame", sim.game_->frame()}};
       }},
      {"key", "key back|space|enter|left|right", "press a key in the next frame", 1, 1,
       [](Simulator& sim, const Args& a) -> Answer {
         static const std::map<std::string, Key> keys = {{"back", Key::back},
                                                         {"space", Key::space},
                                                         {"enter", Key::enter},
                                                         {"left", Key::left},
                                                         {"right", Key::right}};
         auto key = keys.find(a[0]);
         if (key == keys.end()) return std::nullopt;
         // The phone's own question takes Back for itself: closed unanswered, the game sees no key.
         if (key->second == Key::back && sim.device_->close_question()) return done;
         sim.input_->key(key->second);
         return done;
       }},
      {"set", "set NAME 0|1", "a device switch: network, background, services, signed_in, interstitial", 2, 2,
       [](Simulator& sim, const Args& a) -> Answer {
         if (a[1] != "0" && a[1] != "1") return std::nullopt;
         const std::map<std::string, bool*> switches = {{"network", &sim.device_->network},
                                                        {"background", &sim.device_->background},
                                                        {"services", &sim.services_->is_available},
                                                        {"signed_in", &sim.services_->is_signed_in},
                                                        {"interstitial", &sim.adverts_->interstitial}};
         auto sw = switches.find(a[0]);
         if (sw == switches.end()) return err("unknown switch " + quoted(a[0]));
         *sw->second = a[1] == "1";
         return done;
       }},
      {"answer", "answer yes|no", "answer the pending yes/no question", 1, 1,
       [](Simulator& sim, const Args& a) -> Answer {
         if (a[0] != "yes" && a[0] != "no") return std::nullopt;
         if (!sim.device_->answer(a[0] == "yes")) return err("no question is pending");
         return done;
       }},
      {"start", "start normal|timed|puzzle", "start a round of that mode, as a mode button does", 1, 1,
       [](Simulator& sim, const Args& a) -> Answer {
         static const std::map<std::string, Mode> modes = {
             {"normal", Mode::normal}, {"timed", Mode::timed}, {"puzzle", Mode::puzzle}};
         auto mode = modes.find(a[0]);
         if (mode == modes.end()) return std::nullopt;
         Game& gm = *sim.game_;
         if (!gm.control() || gm.scene() == Scene::start_loading) return err("the game is still loading");
         gm.control()->mode = mode->second;
         gm.g.load = 0;
         gm.room_change(Scene::level_loading);
         return done;
       }},
      {"open", "open shop", "record the scene and state as the settings button does and switch to the shop",
       1, 1,
       [](Simulator& sim, const Args& a) -> Answer {
         if (a[0] != "shop") return std::nullopt;
         Game& gm = *sim.game_;
         if (!gm.control() || gm.scene() == Scene::start_loading) return err("the game is still loading");
         open_shop(gm);
         return done;
       }},
      {"state", "state", "the observable state of the game", 0, 0,
       [](Simulator& sim, const Args&) -> Answer {
         json s = sim.state();
         s["ok"] = true;
         return s;
       }},
      {"draws", "draws", "the draw calls of the last frame drawn", 0, 0,
       [](Simulator& sim, const Args&) -> Answer {
         return json{{"ok", true}, {"draws", sim.draws()}};
       }},
      {"screenshot", "screenshot FILE", "save the last frame drawn as a PNG (needs --render)", 1, 1,
       [](Simulator& sim, const Args& a) -> Answer {
         if (!sim.options_.render) return err("screenshot needs --render");
         if (!sim.renderer_->screenshot(a[0])) return err("could not write " + quoted(a[0]));
         return json{{"ok", true}, {"file", a[0]}};
       }},
      {"best", "best", "the longest word the tiles on the board can spell", 0, 0,
       [](Simulator& sim, const Args&) -> Answer {
         return json{{"ok", true}, {"word", sim.best_word()}};
       }},
      {"spell", "spell WORD", "tap one unselected tile for each letter of WORD", 1, 1,
       [](Simulator& sim, const Args& a) -> Answer { return sim.spell(a[0]); }},
      {"submit", "submit", "tap the tick", 0, 0,
       [](Simulator& sim, const Args&) -> Answer {
         sim.submit();
         return json{{"ok", true}, {"frame", sim.game_->frame()}};
       }},
      {"egg", "egg WORD",
       "run the easter-egg dispatcher with WORD, as an accepted word does (play scene only)", 1, 1,
       [](Simulator& sim, const Args& a) -> Answer {
         Game& gm = *sim.game_;
         if (gm.scene() != Scene::play) return err("egg needs the play scene");
         easteregg(gm, a[0]);
         return done;
       }},
      {"signal", "signal term",
       "the process is told to stop: the running round is saved, and the simulator ends", 1, 1,
       [](Simulator& sim, const Args& a) -> Answer {
         if (a[0] != "term") return std::nullopt;
         sim.game_->save_for_close();
         sim.quit_ = true;
         return done;
       }},
      {"meaning", "meaning WORD", "the word's meaning from the game's meanings file, as the game shows it", 1,
       1,
       [](Simulator& sim, const Args& a) -> Answer {
         const WordMeaning m = word_meaning(*sim.game_, a[0]);
         const bool found = m.status == WordMeaning::Status::found;
         std::string word = a[0];
         for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         return json{{"ok", true},
                     {"word", word},
                     {"pos", m.meaning.pos},
                     {"text", m.meaning.text},
                     {"found", found}};
       }},
      {"autoplay", "autoplay N", "run N frames, playing the best word whenever the round lets it", 1, 1,
       [](Simulator& sim, const Args& a) -> Answer {
         long n;
         if (!count(a[0], kMaxFrames, &n)) return std::nullopt;
         return sim.autoplay(static_cast<int>(n));
       }},
      {"quit", "quit", "end the simulator", 0, 0,
       [](Simulator& sim, const Args&) -> Answer {
         sim.quit_ = true;
         return done;
       }},
  };
  return table;
}

json Simulator::command(const std::string& verb, const Args& args) {
  const auto& table = commands();
  auto c = std::find_if(table.begin(), table.end(), [&](const Command& c) { return verb == c.verb; });
  if (c == table.end()) return err("unknown command " + quoted(verb));
  std::optional<json> answer;
  if (args.size() >= c->min_args && args.size() <= c->max_args) answer = c->run(*this, args);
  if (!answer) return err(std::string("usage: ") + c->usage);
  return std::move(*answer);
}

std::string Simulator::best_word() {
  std::array<int, 26> have{};
  int tiles = 0;
  for (objLetter* t : game_->all<objLetter>())
    if (t->letter >= 'A' && t->letter <= 'Z') ++have[t->letter - 'A'], ++tiles;
  if (have == best_for_) return best_;
  // The dictionary's words of letters only, longest first (ties alphabetical), made once per dictionary:
  // one block of text and, per word, its place, length and set of letters, which rules most words out
  // before their letters are counted.
  if (by_length_source_ != game_->g.words.size()) {
    std::vector<std::string_view> words;
    for (const auto& entry : game_->g.words) {
      const std::string_view w = entry.first;
      const bool letters = std::all_of(w.begin(), w.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; });
      if (letters && w.size() >= 2 && w.size() <= 255) words.push_back(w);
    }
    std::sort(words.begin(), words.end(), [](std::string_view a, std::string_view b) {
      return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    by_length_text_.clear();
    by_length_.clear();
    by_length_.reserve(words.size());
    for (std::string_view w : words) {
      Candidate c{static_cast<uint32_t>(by_length_text_.size()), 0, static_cast<uint8_t>(w.size())};
      for (char ch : w) c.letters |= 1u << (ch - 'A');
      by_length_text_ += w;
      by_length_.push_back(c);
    }
    by_length_source_ = game_->g.words.size();
  }
  uint32_t on_board = 0;
  for (int i = 0; i < 26; ++i)
    if (have[i] > 0) on_board |= 1u << i;
  best_.clear();
  for (const Candidate& c : by_length_) {
    if (c.length > tiles || (c.letters & ~on_board) != 0) continue;
    const std::string_view w(by_length_text_.data() + c.at, c.length);
    std::array<int, 26> need{};
    bool fits = true;
    for (char ch : w) fits = fits && ++need[ch - 'A'] <= have[ch - 'A'];
    if (fits) {
      best_ = std::string(w);
      break;
    }
  }
  best_for_ = have;
  return best_;
}

json Simulator::spell(const std::string& raw) {
  Game& gm = *game_;
  std::string word = raw;
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  objWordPicker* picker = gm.first<objWordPicker>();
  const double s = gm.scale();
  // Choose the tiles first, so a word the board cannot spell taps nothing.
  std::vector<EntityId> chosen;
  for (char c : word) {
    objLetter* pick = nullptr;
    bool pick_clear = false;
    for (objLetter* t : gm.all<objLetter>()) {
      if (t->letter != c || t->selected || std::find(chosen.begin(), chosen.end(), t->id()) != chosen.end())
        continue;
      double sx = t->x - gm.camera_x, sy = t->y - gm.camera_y;
      bool on_screen = sx > 0 && sx < gm.W() && sy > 0 && sy < gm.H();
      bool clear = on_screen && !(picker && (picker->in_tick_area(sx, sy) || picker->in_cross_area(sx, sy)));
      if (!pick || (clear && !pick_clear)) {
        pick = t;
        pick_clear = clear;
      }
    }
    if (!pick) return {{"ok", false}, {"error", std::string("no tile for ") + c}, {"taps", 0}};
    chosen.push_back(pick->id());
  }
  int taps = 0;
  for (EntityId id : chosen) {
    auto* t = dynamic_cast<objLetter*>(gm.find(id));
    if (!t) continue;
    // Tap the tile's centre, nudged up out of the button strip when it lies there; the finger follows the
    // tile if it moved during the tap.
    auto aim = [&](objLetter* tile) {
      double sx = tile->x - gm.camera_x, sy = tile->y - gm.camera_y;
      double strip = gm.H() - 56 * s;
      if (sy > strip - 1) sy = std::max(sy - 0.5 * 104 * tile->draw_scale, strip - 1);
      return std::pair{sx, sy};
    };
    auto [px, py] = aim(t);
    input_->press(px, py);
    run_frames(1);
    if (auto* still = dynamic_cast<objLetter*>(gm.find(id))) std::tie(px, py) = aim(still);
    input_->release(px, py);
    run_frames(1);
    ++taps;
  }
  return {{"ok", true}, {"taps", taps}};
}

void Simulator::submit() { tap(game_->W() - 32 * game_->scale(), game_->H() - 28 * game_->scale()); }

json Simulator::autoplay(int frames) {
  Game& gm = *game_;
  const long end = gm.frame() + frames;
  const double s = gm.scale();
  auto clear_selection = [&] { tap(32 * s, gm.H() - 28 * s); };
  int accepted = 0;
  // The frame count stops where the game ends itself (before the command or during it, by a Back it
  // sent): the rest of the frames never run.
  while (gm.frame() < end && !device_->ended) {
    const long left = end - gm.frame();
    if (gm.exists<objPopUp>()) {
      input_->key(Key::back);
      run_frames(1);
      continue;
    }
    objWordPicker* picker = gm.first<objWordPicker>();
    if (gm.state() == State::playing && picker) {
      // A selection left standing (a spell cut short by a pop-up, or tiles that moved away) is thrown
      // away first, so that play goes on.
      if (!picker->word.empty() && left >= 2) {
        clear_selection();
        continue;
      }
      std::string w = best_word();
      // A word is only started when there are frames enough to tap it, submit it and clear up.
      if (w.size() >= 3 && left >= static_cast<long>(2 * w.size() + 4)) {
        size_t before = gm.g.log.size();
        spell(w);
        submit();
        if (gm.g.log.size() > before) ++accepted;
        continue;
      }
    }
    run_frames(1);
  }
  return {{"ok", true}, {"frame", gm.frame()}, {"words", accepted}};
}

json Simulator::draws() const {
  json out = json::array();
  for (const DrawCall& c : renderer_->last_frame()) {
    json d = {{"op", c.op}, {"x", c.x}, {"y", c.y}, {"colour", c.colour.to_hex()}, {"alpha", c.alpha}};
    if (!c.sprite.empty()) {
      d["sprite"] = c.sprite;
      d["frame"] = c.frame;
    }
    if (c.op == "text") {
      d["text"] = c.text;
      d["font"] = c.font;
    }
    if (!c.args.empty()) d["args"] = c.args;
    // The shape's own numbers by name as well.
    auto named = [&](std::initializer_list<const char*> names) {
      size_t i = 0;
      for (const char* n : names)
        if (i < c.args.size()) d[n] = c.args[i++];
    };
    if (c.op == "sprite" || c.op == "sprite_fog" || c.op == "text") named({"xscale", "yscale", "angle"});
    if (c.op == "sprite_stretched") named({"width", "height"});
    if (c.op == "rect" || c.op == "roundrect") named({"x1", "y1", "x2", "y2", "outline"});
    if (c.op == "bar") named({"x1", "y1", "x2", "y2", "percent"});
    if (c.op == "circle") named({"radius", "outline"});
    if (c.op == "line") named({"x1", "y1", "x2", "y2", "width"});
    if (c.op == "triangle") named({"x1", "y1", "x2", "y2", "x3", "y3", "outline"});
    if (c.op == "target") named({"target_id"});
    if (c.op == "target_part")
      named({"target_id", "part_x", "part_y", "part_w", "part_h", "origin_x", "origin_y", "xscale", "yscale",
             "angle"});
    if (c.target) d["target"] = true;
    out.push_back(std::move(d));
  }
  return out;
}

namespace {
// The live easter-egg effects, suspended ones included (and marked), with their timers' frames left.
json effects_of(Game& gm) {
  json out = json::object();
  for (Entity* e : gm.everything()) {
    json f;
    if (auto* fz = dynamic_cast<objFreeze*>(e)) {
      f = {{"life", fz->timer(objFreeze::life_timer)},
           {"held",
            {{"clock_timer", fz->clock_timer},
             {"row_timer", fz->row_timer},
             {"start_rows_timer", fz->start_rows_timer},
             {"refill_timer", fz->refill_timer}}}};
    } else if (auto* rv = dynamic_cast<objReverse*>(e)) {
      f = {{"life", rv->timer(objReverse::life_timer)}};
    } else if (auto* pi = dynamic_cast<objPortalIn*>(e)) {
      f = {{"life", pi->timer(objPortalIn::life_timer)},
           {"x", pi->x},
           {"y", pi->y},
           {"angle", pi->image_angle}};
    } else if (auto* po = dynamic_cast<objPortalOut*>(e)) {
      f = {{"x", po->x}, {"y", po->y}, {"angle", po->image_angle}};
    } else if (auto* fl = dynamic_cast<objFlappy*>(e)) {
      f = {{"flap", fl->timer(objFlappy::flap_timer)},
           {"x", fl->x},
           {"y", fl->y},
           {"vspeed", fl->velocity_y},
           {"image_index", fl->image_index}};
    } else if (auto* sn = dynamic_cast<objSnow*>(e)) {
      f = {{"life", sn->timer(objSnow::life_timer)}};
    } else if (auto* rn = dynamic_cast<objRain*>(e)) {
      f = {{"life", rn->timer(objRain::life_timer)}};
    } else if (auto* ht = dynamic_cast<objHeartEffect*>(e)) {
      f = {{"x", ht->x}, {"y", ht->y}, {"scale", ht->scale}, {"alpha", ht->alpha}};
    } else if (auto* tf = dynamic_cast<objTrollface*>(e)) {
      f = {{"x", tf->x}, {"y", tf->y}, {"scale", tf->scale}, {"alpha", tf->alpha}, {"fall", tf->fall}};
    } else if (auto* wt = dynamic_cast<objWeather*>(e)) {
      f = {{"particles", wt->count()}};
    } else {
      continue;
    }
    f["suspended"] = e->suspended();
    out[e->kind()].push_back(f);
  }
  return out;
}
}  // namespace

json Simulator::state() {
  Game& gm = *game_;
  Globals& g = gm.g;
  json s;
  s["frame"] = gm.frame();
  s["scene"] = scene_name(gm.scene());
  s["state"] = code(gm.state());
  s["mode"] = gm.mode() == Mode::none ? json(nullptr) : json(code(gm.mode()));
  s["camera"] = {gm.camera_x, gm.camera_y};
  s["score"] = g.score;

  const Settings& st = g.settings;
  const Stats& ss = g.stats;
  auto* ctl = dynamic_cast<objControl*>(gm.control());
  s["globals"] = {
      {"width", g.width},
      {"height", g.height},
      {"scale", g.scale},
      {"soundVolume", st.soundVolume},
      {"musicVolume", st.musicVolume},
      {"ads", st.ads},
      {"timeBar", st.timeBar},
      {"alarmSound", st.alarmSound},
      {"modeMessage", st.modeMessage},
      {"theme", st.theme},
      {"normalLocked", st.normalLocked},
      {"timedLocked", st.timedLocked},
      {"puzzleLocked", st.puzzleLocked},
      {"reduceMotion", st.reduceMotion},
      {"normalhighscore", ss.normalhighscore},
      {"timedhighscore", ss.timedhighscore},
      {"puzzlehighscore", ss.puzzlehighscore},
      {"longestword", ss.longestword},
      {"favouriteword", ss.favouriteword},
      {"gamesplayed", ss.gamesplayed},
      {"timeplayed", ss.timeplayed},
      {"lettersused", ss.lettersused},
      {"highestlevel", ss.highestlevel},
      {"normalstars", ss.normalstars},
      {"timedstars", ss.timedstars},
      {"puzzlestars", ss.puzzlestars},
      {"load", g.load},
      {"showAd", g.showAd},
      {"gamesPlayedThisSession", g.gamesPlayedThisSession},
      {"points", g.points},
      {"level", g.level},
      {"time", g.time},
      {"letters", g.letters},
      {"ad_height", g.ad_height},
      {"words_count", g.words.size()},
      {"expected_words", kExpectedWords},
      {"previous_room", g.previous_room ? scene_name(*g.previous_room) : ""},
      {"previous_state", g.previous_state},
      {"AppId", g.AppId},
      {"ZoneId", g.ZoneId},
      {"control",
       ctl ? json{{"load", ctl->load}, {"progress", ctl->progress}, {"a", ctl->a}} : json(nullptr)},
      {"keep_intact", {{"play", gm.keep_intact(Scene::play)}, {"menu", gm.keep_intact(Scene::menu)}}},
  };

  objLevel* lv = gm.find_any<objLevel>();
  s["level"] = or_null(lv, lv ? json{{"add_score", lv->add_score},
                                     {"increase_score", lv->increase_score},
                                     {"level", lv->level},
                                     {"letters_used", lv->letters_used},
                                     {"levelup", lv->levelup},
                                     {"seconds", lv->seconds},
                                     {"time", lv->time},
                                     {"time_colour", lv->time_colour.to_hex()},
                                     {"alarming", lv->alarming},
                                     {"alarm_rot", lv->alarm_rot},
                                     {"board_x", lv->board_x},
                                     {"board_y", lv->board_y},
                                     {"board_width", lv->board_width},
                                     {"board_height", lv->board_height},
                                     {"chunk_size", lv->chunk_size},
                                     {"messages", lv->messages.size()},
                                     {"count_timer", lv->timer(objLevel::count_timer)},
                                     {"end_timer", lv->timer(objLevel::end_timer)}}
                              : json());

  objMode* md = gm.find_any<objMode>();
  s["rules"] = or_null(md, md ? json{{"starting_rows", md->starting_rows},
                                     {"level_speed", md->level_speed},
                                     {"gem", md->gem},
                                     {"gem_max", md->gem_max},
                                     {"next", std::string(1, static_cast<char>(md->next))},
                                     {"letter_create_y", md->letter_create_y},
                                     {"timers",
                                      {{"clock_timer", md->timer(objMode::clock_timer)},
                                       {"row_timer", md->timer(objMode::row_timer)},
                                       {"start_rows_timer", md->timer(objMode::start_rows_timer)},
                                       {"refill_timer", md->timer(objMode::refill_timer)},
                                       {"hint_timer", md->timer(objMode::hint_timer)}}}}
                              : json());

  objWordPicker* pk = gm.find_any<objWordPicker>();
  if (pk) {
    json list = json::array();
    for (const auto& h : pk->list) {
      Entity* e = h.get();
      if (dynamic_cast<objDrag*>(e))
        list.push_back("drag");
      else
        list.push_back(h.id());
    }
    s["picker"] = {{"word", pk->word},
                   {"current_score", pk->current_score},
                   {"multiplier", pk->multiplier},
                   {"error", pk->colour != pk->normal_colour},
                   {"dragging", pk->dragging},
                   {"drag_index", pk->drag_index},
                   {"tick_pressed", pk->tick_pressed},
                   {"cross_pressed", pk->cross_pressed},
                   {"list", list}};
  } else {
    s["picker"] = nullptr;
  }

  json tiles = json::array();
  for (Entity* e : gm.everything()) {
    auto* t = dynamic_cast<objLetter*>(e);
    if (!t || !t->active()) continue;
    tiles.push_back({{"id", t->id()},
                     {"kind", t->kind()},
                     {"letter", std::string(1, static_cast<char>(t->letter ? t->letter : '?'))},
                     {"x", t->x},
                     {"y", t->y},
                     {"radius", t->radius},
                     {"selected", t->selected},
                     {"pressed", t->pressed}});
  }
  s["tiles"] = tiles;
  s["effects"] = effects_of(gm);
  if (PhysicsWorld* p = gm.physics())
    s["physics"] = {
        {"gravity", {game_gravity(p->gravity_x(), gm.scale()), game_gravity(p->gravity_y(), gm.scale())}},
        {"paused", p->paused()}};
  else
    s["physics"] = nullptr;

  std::map<std::string, int> live, waiting;
  for (Entity* e : gm.everything()) (e->suspended() ? waiting : live)[e->kind()]++;
  json entities = live;
  entities["suspended"] = waiting;
  s["entities"] = entities;

  json popups = json::array();
  for (objPopUp* p : gm.all<objPopUp>())
    popups.push_back({{"title", p->title}, {"body", p->body}, {"button", p->button}});
  s["popups"] = popups;
  if (objGameover* go = gm.first<objGameover>()) {
    json rows = json::array();
    for (const objStatsItem& r : go->stats_list) {
      // Numbers as numbers; the time stays its "HH:MM:SS" text.
      long number;
      // A value still awaited (the spinner shows) is null.
      json value = r.loading ? json(nullptr) : parse_int(r.value, &number) ? json(number) : json(r.value);
      rows.push_back({{"name", r.name}, {"value", value}, {"new", r.is_new}});
    }
    s["gameover"] = {{"stars", go->stars_shown()},
                     {"best_score", go->best_score},
                     {"new_level", go->new_level},
                     {"rows", rows},
                     {"leaderboard", service_name(go->leaderboard)}};
  } else {
    s["gameover"] = nullptr;
  }
  s["controls"] = controls_state(gm);
  for (auto& c : s["controls"]) c["x"] = c["x"].get<double>() + screen_.offset_x;  // physical pixels
  s["menu"] = menu_state(gm);
  s["shop"] = shop_state(gm);
  s["words"] = words_state(gm);
  s["records"] = records_state(gm);
  s["ended"] = device_->ended;
  s["message_boxes"] = device_->messages;
  json questions = json::array();
  for (const auto& q : device_->questions) questions.push_back({{"text", q.text}, {"pending", q.pending}});
  s["questions"] = questions;

  json sounds = json::array();
  for (const auto& p : audio_->take_played())
    sounds.push_back({{"sound", p.name}, {"gain", p.gain}, {"pitch", p.pitch}, {"loop", p.loop}});
  s["sounds"] = sounds;
  s["music"] = {{"playing", audio_->music_playing()},
                {"paused", audio_->music_paused()},
                {"gain", audio_->music_current_gain()}};

  json achievements = json::array();
  for (const auto& [id, pct] : services_->achievements)
    achievements.push_back(service_name(id).empty() ? id : service_name(id));
  json scores = json::array();
  for (const auto& [lb, sc] : services_->scores)
    scores.push_back({service_name(lb).empty() ? lb : service_name(lb), sc});
  s["services"] = {{"achievements", achievements},
                   {"scores", scores},
                   {"views", services_->views},
                   {"sign_ins", services_->sign_ins}};
  json events = json::array();
  for (const auto& [verb, name] : adverts_->events) events.push_back({verb, name});
  s["ads"] = {{"videos", adverts_->videos},
              {"interstitials", adverts_->interstitials},
              {"banners_hidden", adverts_->banners_hidden},
              {"events", events}};
  s["files"] = storage_->list();
  s["log"] = g.log;
  return s;
}

}  // namespace qm
