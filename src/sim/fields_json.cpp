/*
 * Turns the descriptions that game objects, settings, statistics and globals give of themselves
 * into JSON. Each fields_of() call makes a fresh JsonFields, lets the description write into it
 * and takes the finished object out, which leaves the sink spent. Nesting is kept as a stack of
 * pointers into the growing tree, so every begin_group() or begin_list() needs its own end().
 */
#include "sim/fields_json.h"

#include <string>

#include "core/globals.h"
#include "core/object.h"

namespace qm {

using nlohmann::json;

// open_ points at this object's own root_, so a copied or moved JsonFields would still write into
// the old one.
JsonFields::JsonFields() : root_(json::object()) { open_.push_back(&root_); }

// Stores a value in the innermost open container: appended in a list, where the name is ignored,
// or set under its name in an object. The returned reference may go on the stack because a list
// gains no element, and so can't relocate its elements, while one of them is still open.
json& JsonFields::put(std::string_view name, json value) {
  json& into = *open_.back();
  if (into.is_array()) {
    into.push_back(std::move(value));
    return into.back();
  }
  json& slot = into[std::string(name)];
  slot = std::move(value);
  return slot;
}

void JsonFields::boolean(std::string_view name, bool value) { put(name, value); }
void JsonFields::integer(std::string_view name, long long value) { put(name, value); }
void JsonFields::real(std::string_view name, double value) { put(name, value); }
void JsonFields::text(std::string_view name, std::string_view value) { put(name, std::string(value)); }
void JsonFields::none(std::string_view name) { put(name, nullptr); }
void JsonFields::begin_group(std::string_view name) { open_.push_back(&put(name, json::object())); }
void JsonFields::begin_list(std::string_view name) { open_.push_back(&put(name, json::array())); }

void JsonFields::end() {
  // The outermost object stays open: a stray end() must not leave nowhere to write.
  if (open_.size() > 1) open_.pop_back();
}

json fields_of(const Object& object) {
  JsonFields out;
  object.describe(out);
  return out.take();
}

namespace {
template <class T>
json fields_of_value(const T& value) {
  JsonFields out;
  describe(value, out);
  return out.take();
}
}  // namespace

json fields_of(const Settings& settings) { return fields_of_value(settings); }
json fields_of(const Stats& stats) { return fields_of_value(stats); }
json fields_of(const Globals& globals) { return fields_of_value(globals); }

// A name that `all` lacks is left out rather than set to null.
json pick(const json& all, std::initializer_list<const char*> names) {
  json out = json::object();
  for (const char* name : names)
    if (auto it = all.find(name); it != all.end()) out[name] = *it;
  return out;
}

}  // namespace qm
