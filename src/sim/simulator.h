// The simulator: the real game, headless, frame by frame, driven by one command per line.
// Every command gets exactly one JSON line back.
//
// Only the forward declarations of the JSON library are seen here, so the tests and the benchmarks that
// drive the simulator do not compile the whole library; the answers are text.
#pragma once

#include <array>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "platform/types.h"

namespace qm {

class Game;
class Renderer;
class DrawRecorder;
class RecordingAudio;
class FakeDevice;
class FakeGameServices;
class FakeAdverts;
class QueuedInput;
class FolderStorage;

struct SimOptions {
  uint64_t seed = 1;
  int width = 360, height = 640;
  OsKind os = OsKind::desktop;
  std::string save_dir;  // empty: a new temporary folder
  std::string assets_dir;
  bool render = false;
  // Draw on the graphics card through an offscreen window where one can be had (benchmarks); no
  // screenshots then.
  bool gpu = false;
  bool help = false;     // --help: print the usage and start nothing
  bool version = false;  // --version: print the game's version and start nothing
  // Tests only; no command-line option sets these.
  int particle_factor = 1;  // every effect emits this many times its particles
  // A renderer that draws nothing and decodes no image or font (its draws are still recorded, and images
  // take their size from their files' headers), and sounds that are not decoded: for behaviours that
  // look at no pixel and hear nothing. Not with `render` or `gpu`.
  bool draw_nothing = false;
  // The words a round is played with in place of the shipped dictionary (GameConfig::own_words).
  std::optional<std::vector<std::string>> own_words;
};

// Parses the command line; nullopt and `error` set on a bad option.
std::optional<SimOptions> parse_sim_options(int argc, char** argv, std::string* error);
// What --help prints: the options, then every command from the command table.
std::string sim_usage();
// The line printed for a bad option: {"ok":false,"error":...}.
std::string sim_error_line(const std::string& error);

class Simulator {
 public:
  explicit Simulator(SimOptions options);
  ~Simulator();

  // The line printed at start.
  std::string ready_line() const;
  // The answer to one command line; "" for blank lines and comments.
  std::string handle(const std::string& line);
  // Whether the last answer said "ok": true.
  bool last_ok() const { return last_ok_; }
  bool quitting() const { return quit_; }

  Game& game() { return *game_; }
  FakeDevice& device() { return *device_; }
  QueuedInput& input() { return *input_; }
  // The draw calls of the last frame, which `draws` answers. A benchmark that reads none takes it off the
  // renderer (Renderer::watch_draws(nullptr)), as the game runs.
  const DrawRecorder& draw_record() const { return *draw_record_; }
  void run_frames(int n);
  // Told after every frame the simulator runs (tests read the game as it plays).
  class FrameObserver {
   public:
    virtual void frame_ran() = 0;

   protected:
    ~FrameObserver() = default;
  };
  // Null: none. It must outlive the simulator or be unset first.
  void set_frame_observer(FrameObserver* observer) { frame_observer_ = observer; }

  // One command: its verb, how it is written (the usage error and --help show it), what it does, how
  // many words follow the verb, and the handler. The handler answers nullopt when the words are not
  // what the command takes, which answers with its usage.
  using Args = std::vector<std::string>;
  struct Command {
    const char* verb;
    const char* usage;
    const char* does;
    size_t min_args, max_args;
    std::optional<nlohmann::json> (*run)(Simulator&, const Args&);
  };
  static const std::vector<Command>& commands();

 private:
  nlohmann::json command(const std::string& verb, const Args& args);
  nlohmann::json state();
  void tap(double x, double y);
  std::string best_word();
  // Taps one unselected tile for each letter of the word, choosing every tile before the first tap: the
  // first letter no tile has ('\0' when each had one; then nothing is tapped) and the taps made.
  struct Spelled {
    char missing = '\0';
    int taps = 0;
  };
  Spelled spell(const std::string& word);
  void submit();
  // Runs that many frames (fewer when the game ends itself), playing the best word whenever the round
  // lets it; the words the round accepted.
  int autoplay(int frames);
  nlohmann::json draws() const;

  SimOptions options_;
  LogicalScreen screen_;                       // the game's screen within the one --size gives
  std::unique_ptr<DrawRecorder> draw_record_;  // outlives the renderer that tells it
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<RecordingAudio> audio_;
  std::unique_ptr<QueuedInput> input_;
  std::unique_ptr<FolderStorage> storage_;
  std::unique_ptr<FakeDevice> device_;
  std::unique_ptr<FakeGameServices> services_;
  std::unique_ptr<FakeAdverts> adverts_;
  std::unique_ptr<Game> game_;
  bool quit_ = false;
  bool last_ok_ = false;
  // The dictionary by length for `best`, and the last board it answered.
  struct Candidate {
    uint32_t at;       // where its letters start in by_length_text_
    uint32_t letters;  // bit i: it holds letter 'A' + i
    uint8_t length;
  };
  std::string by_length_text_;
  std::vector<Candidate> by_length_;
  size_t by_length_source_ = static_cast<size_t>(-1);  // the dictionary's size when they were made
  std::array<int, 26> best_for_{-1};
  std::string best_;
  bool own_save_dir_ = false;
  FrameObserver* frame_observer_ = nullptr;
};

}  // namespace qm
