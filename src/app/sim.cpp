// quillomo-sim: the game, headless, driven by one command per line on standard input.
#include <iostream>
#include <string>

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
