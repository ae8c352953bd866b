// quillomo-sim: the game, headless, driven by one command per line on standard input.
#include <iostream>
#include <string>

#include "platform/asset_folder.h"
#include "platform/storage.h"
#include "sim/simulator.h"

int main(int argc, char** argv) {
  qm::ignore_file_size_signal();
  std::string error;
  auto options = qm::parse_sim_options(argc, argv, &error);
  if (!options) {
    std::cout << qm::sim_error_line(error) << std::endl;
    return 2;
  }
  if (options->help) {
    std::cout << qm::sim_usage();
    return 0;
  }
  if (options->version) {
    std::cout << "quillomo-sim " << QUILLOMO_VERSION << std::endl;
    return 0;
  }
  // Without its assets the game cannot start: said on the one line a bad option gets.
  if (std::string missing = qm::missing_assets_line("quillomo-sim", options->assets_dir); !missing.empty()) {
    std::cout << qm::sim_error_line(missing) << std::endl;
    return 2;
  }
  std::ios::sync_with_stdio(false);
  qm::Simulator sim(*options);
  std::cout << sim.ready_line() << std::endl;
  std::string line;
  while (!sim.quitting() && std::getline(std::cin, line)) {
    std::string answer = sim.handle(line);
    if (!answer.empty()) std::cout << answer << std::endl;
  }
  return 0;
}
