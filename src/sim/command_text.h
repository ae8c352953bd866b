// The small readers and writers that every part of the simulator shares: a command's words, the numbers
// in them, and input quoted back in an error answer.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "platform/numbers.h"

namespace qm::sim_text {

inline bool parse_int(const std::string& s, long* out) {
  if (s.empty() || s.size() > 18) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  auto v = whole_from_text(s);
  if (!v) return false;
  *out = *v;
  return true;
}

inline bool parse_real(const std::string& s, double* out) {
  if (s.empty() || s.size() > 32) return false;
  auto v = real_from_text(s);
  if (!v) return false;
  *out = *v;
  return true;
}

// Input quoted in an error answer: its first 200 characters, so a huge line never gets a huge answer.
inline constexpr size_t kMaxQuoted = 200;
inline std::string quoted(const std::string& input) {
  return input.size() <= kMaxQuoted ? input : input.substr(0, kMaxQuoted) + "...";
}

inline std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

}  // namespace qm::sim_text
