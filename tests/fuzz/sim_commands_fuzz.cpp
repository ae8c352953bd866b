// The simulator's command lines: every line gets exactly one line of JSON (or nothing, for a blank line
// or a comment). Every input is a script of its own, played by a new simulator, so that what an input
// costs and what it finds never depend on the inputs before it. Commands that run many frames are
// skipped, and an input stops once it has run 20 s of play, so that an input stopped by the time limit
// is slow in the game, not long by chance. An input whose first line is
// `# quillomo-sim --seed N --size WxH` starts its simulator with that seed and screen size (a comment to
// the simulator itself), so that a fault found only on some screens is kept as it was found.
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "core/game.h"
#include "fuzz_common.h"
#include "sim/simulator.h"

namespace {
// The frames one input may run in all: enough to reach a round and play in it.
constexpr long kFrameBudget = 600;

// The options of an input's first line, or nullopt when it names none. Screens up to 8192 pixels a side.
std::optional<qm::SimOptions> own_options(const std::string& first_line) {
  std::istringstream in(first_line);
  std::string hash, program, name;
  if (!(in >> hash >> program) || hash != "#" || program != "quillomo-sim") return std::nullopt;
  qm::SimOptions o;
  o.assets_dir = QUILLOMO_ASSETS_DIR;
  while (in >> name) {
    std::string value;
    if (!(in >> value)) return std::nullopt;
    int w = 0, h = 0;
    char x = 0;
    std::istringstream v(value);
    if (name == "--seed" && (v >> o.seed) && v.eof()) continue;
    if (name == "--size" && (v >> w >> x >> h) && v.eof() && x == 'x' && w > 0 && h > 0 && w <= 8192 &&
        h <= 8192) {
      o.width = w;
      o.height = h;
      continue;
    }
    return std::nullopt;
  }
  return o;
}

bool runs_many_frames(const std::string& line) {
  std::istringstream in(line);
  std::string verb, arg;
  in >> verb;
  if (verb != "frames" && verb != "until" && verb != "autoplay") return false;
  bool count_given = false;
  while (in >> arg) {
    if (arg.find_first_not_of("+-0123456789") != std::string::npos) continue;
    if (arg.size() > 2) return true;
    count_given = true;
  }
  return verb == "until" && !count_given;  // its default is 3000 frames
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qm::fuzz::TimeLimit limit;
  const std::string input = qm::fuzz::text(data, size);
  qm::SimOptions defaults;
  defaults.assets_dir = QUILLOMO_ASSETS_DIR;
  qm::Simulator sim(own_options(input.substr(0, input.find('\n'))).value_or(defaults));
  std::istringstream lines(input);
  std::string line;
  while (!sim.quitting() && sim.game().frame() < kFrameBudget && std::getline(lines, line)) {
    // A screenshot would write wherever the input names.
    if (runs_many_frames(line) || line.rfind("screenshot", 0) == 0) continue;
    const std::string answer = sim.handle(line);
    if (answer.empty()) continue;
    qm::fuzz::require(answer.find('\n') == std::string::npos, "one line per answer");
    const auto json = nlohmann::json::parse(answer, nullptr, false);
    qm::fuzz::require(!json.is_discarded() && json.contains("ok"), "the answer is JSON with ok");
    qm::fuzz::require(answer.size() < 100000 || json["ok"] == true, "error answers stay short");
  }
  return 0;
}
