// The simulator's protocol, answer by answer: a recorded script (recorded_script.txt, seed 7) must
// get, byte for byte, the answers stored in recorded_answers.txt. A change to how the simulator is
// built must leave them as they are; a change to what it answers (a new field) records them anew, on
// purpose: QUILLOMO_GOLDEN_UPDATE=1 writes them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/game_fixture.h"

namespace qm::test {
namespace {

const std::string kScript = QUILLOMO_TESTS_DIR "/sim/recorded_script.txt";
const std::string kAnswers = QUILLOMO_TESTS_DIR "/sim/recorded_answers.txt";

std::vector<std::string> lines_of(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(RecordedScript, EveryAnswerIsTheRecordedOneByteForByte) {
  Simulator sim(sim_options(360, 640, 7));
  std::vector<std::string> answers;
  for (const std::string& line : lines_of(kScript)) {
    std::string answer = sim.handle(line);
    if (!answer.empty()) answers.push_back(answer);
  }
  ASSERT_GT(answers.size(), 10u);
  if (std::getenv("QUILLOMO_GOLDEN_UPDATE")) {
    std::ofstream out(kAnswers);
    for (const std::string& a : answers) out << a << '\n';
    GTEST_SKIP() << "recorded " << answers.size() << " answers";
  }
  const std::vector<std::string> recorded = lines_of(kAnswers);
  ASSERT_EQ(answers.size(), recorded.size());
  for (size_t i = 0; i < answers.size(); ++i) {
    if (answers[i] == recorded[i]) continue;
    size_t at = 0;
    while (at < answers[i].size() && at < recorded[i].size() && answers[i][at] == recorded[i][at]) ++at;
    const size_t from = at < 60 ? 0 : at - 60;
    FAIL() << "answer " << i + 1 << " differs first at byte " << at << ":\n  now:      ..."
           << answers[i].substr(from, 160) << "\n  recorded: ..." << recorded[i].substr(from, 160);
  }
}

}  // namespace
}  // namespace qm::test
