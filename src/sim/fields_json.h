// What the game's kinds describe of themselves (core/fields.h) as JSON: the simulator's `state` and
// the browser test's hook both read the kinds through these, so neither keeps its own copy of a field.
#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "core/fields.h"

namespace qm {

class Object;

// Builds one JSON object from what a description tells it.
class JsonFields final : public FieldSink {
 public:
  JsonFields();
  void boolean(std::string_view name, bool value) override;
  void integer(std::string_view name, long long value) override;
  void real(std::string_view name, double value) override;
  void text(std::string_view name, std::string_view value) override;
  void none(std::string_view name) override;
  void begin_group(std::string_view name) override;
  void begin_list(std::string_view name) override;
  void end() override;

  nlohmann::json take() { return std::move(root_); }

 private:
  nlohmann::json& put(std::string_view name, nlohmann::json value);

  nlohmann::json root_;
  std::vector<nlohmann::json*> open_;  // the group or list being filled, innermost last
};

// A kind's fields as one object, and so for the settings, the statistics and the globals.
nlohmann::json fields_of(const Object& object);
nlohmann::json fields_of(const Settings& settings);
nlohmann::json fields_of(const Stats& stats);
nlohmann::json fields_of(const Globals& globals);

// The fields of `all` that `names` lists: for a reader that shows only some of a kind's fields.
nlohmann::json pick(const nlohmann::json& all, std::initializer_list<const char*> names);

}  // namespace qm
