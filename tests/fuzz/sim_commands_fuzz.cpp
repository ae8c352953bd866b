// The simulator's command lines: every line gets exactly one line of JSON (or nothing, for a blank line
// or a comment). One simulator takes every input, as a script would; commands that run frames are kept
// to a few so that a run stays fast.
#include <nlohmann/json.hpp>
#include <sstream>

#include "fuzz_common.h"
#include "sim/simulator.h"

namespace {
qm::Simulator& simulator() {
  static qm::Simulator* sim = [] {
    qm::SimOptions o;
    o.assets_dir = QUILLOMO_ASSETS_DIR;
    return new qm::Simulator(o);  // lives for the whole run
  }();
  return *sim;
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
  std::istringstream lines(qm::fuzz::text(data, size));
  std::string line;
  while (std::getline(lines, line)) {
    if (runs_many_frames(line) || line.rfind("screenshot", 0) == 0 || line.rfind("quit", 0) == 0) continue;
    const std::string answer = simulator().handle(line);
    if (answer.empty()) continue;
    qm::fuzz::require(answer.find('\n') == std::string::npos, "one line per answer");
    const auto json = nlohmann::json::parse(answer, nullptr, false);
    qm::fuzz::require(!json.is_discarded() && json.contains("ok"), "the answer is JSON with ok");
    qm::fuzz::require(answer.size() < 100000 || json["ok"] == true, "error answers stay short");
  }
  return 0;
}
