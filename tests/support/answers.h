// The simulator's answers as JSON, for the tests that read their fields; the fixtures themselves see
// only text, so the other tests do not compile the JSON library.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace qm::test {

template <class Fixture>
class WithAnswers : public Fixture {
 protected:
  // Runs one command and returns its answer.
  nlohmann::json ask(const std::string& line) { return nlohmann::json::parse(this->sim->handle(line)); }
};

}  // namespace qm::test
