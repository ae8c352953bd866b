/*
 * Turns INI text into a map of sections and keys, and back. parse() carries the current section
 * from line to line and files each key under it; keys ahead of the first header go under the
 * section "". serialise() writes from the sorted map, so comments and the order of the text read
 * are not kept.
 */
#include "platform/ini.h"

#include <string_view>

namespace qm {

namespace {
std::string_view trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return s.substr(a, b - a);
}
}  // namespace

Ini Ini::parse(const std::string& text) {
  Ini ini;
  std::string section;
  std::string_view all(text);
  if (all.size() >= 3 && all.substr(0, 3) == "\xEF\xBB\xBF") all.remove_prefix(3);
  size_t pos = 0;
  // With <=, empty text or the end after a last newline passes once as an empty line; pos then
  // exceeds the size and the loop ends.
  while (pos <= all.size()) {
    size_t end = all.find('\n', pos);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = trim(all.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      size_t close = line.find(']');
      if (close != std::string_view::npos) section = std::string(trim(line.substr(1, close - 1)));
      continue;
    }
    // Only the first "=" splits: "a=b=c" gives the key "a" and the value "b=c".
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = trim(line.substr(0, eq));
    std::string_view value = trim(line.substr(eq + 1));
    // The trim came first, so spaces inside the quotes survive it.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    else if (!value.empty() && value.front() == '"')
      value.remove_prefix(1);  // a file cut short, or its closing quote lost: the value is all there is
    if (key.empty()) continue;
    // A repeated key keeps its last value. A section is stored only once it has a key.
    ini.sections_[section][std::string(key)] = std::string(value);
  }
  return ini;
}

std::string Ini::serialise() const {
  std::string out;
  for (const auto& [name, keys] : sections_) {
    out += "[" + name + "]\n";
    for (const auto& [key, value] : keys) {
      out += key;
      out += "=\"";
      // A quote inside a value needs no escape, since parse() takes off just the outer pair.
      for (char c : value)
        if (c != '\n' && c != '\r') out += c;
      out += "\"\n";
    }
  }
  return out;
}

std::string Ini::get(const std::string& section, const std::string& key, const std::string& fallback) const {
  auto s = sections_.find(section);
  if (s == sections_.end()) return fallback;
  auto k = s->second.find(key);
  return k == s->second.end() ? fallback : k->second;
}

void Ini::set(const std::string& section, const std::string& key, const std::string& value) {
  sections_[section][key] = value;
}

bool Ini::has(const std::string& section, const std::string& key) const {
  auto s = sections_.find(section);
  return s != sections_.end() && s->second.count(key) > 0;
}

}  // namespace qm
