// INI files: "[section]" lines, then "key=value" lines. A value may stand in double quotes, which are
// taken off when read (an opening quote without its closing one too, as a file cut short has it); values
// are written quoted. Values never hold line breaks (they are dropped on write). Lines that are neither
// are ignored, so a damaged file reads as far as it makes sense.
#pragma once

#include <map>
#include <string>

namespace qm {

class Ini {
 public:
  static Ini parse(const std::string& text);
  std::string serialise() const;

  // The value, or `fallback` when the section or key is missing.
  std::string get(const std::string& section, const std::string& key, const std::string& fallback = "") const;
  void set(const std::string& section, const std::string& key, const std::string& value);
  bool has(const std::string& section, const std::string& key) const;
  bool empty() const { return sections_.empty(); }

 private:
  std::map<std::string, std::map<std::string, std::string>> sections_;
};

}  // namespace qm
