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
  // The first control on screen of this kind (and text, if given), as `state` lists it; null if none.
  nlohmann::json control(const std::string& kind, const std::string& text = "") {
    const nlohmann::json all = ask("state")["controls"];
    for (const auto& c : all)
      if (c["kind"] == kind && c["on_screen"] && (text.empty() || c["text"] == text)) return c;
    return nullptr;
  }
  // Taps that control where a player sees it.
  void tap_control(const std::string& kind, const std::string& text = "") {
    const nlohmann::json c = control(kind, text);
    ASSERT_FALSE(c.is_null()) << "no " << kind << " " << text << " on screen";
    ask("tap " + std::to_string(c["x"].template get<double>()) + " " +
        std::to_string(c["y"].template get<double>()));
  }
};

}  // namespace qm::test
