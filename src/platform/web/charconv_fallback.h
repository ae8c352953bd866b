// The C++ library of the web compiler has to_chars and from_chars for integers only. The game writes and
// reads its decimal numbers with the floating-point forms, so the web build adds them here (included
// before every source file of that build): the same text, made from printf and strtod in the "C" locale,
// which is the only locale a page has.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000

namespace std {

namespace quillomo_web {
inline to_chars_result put(char* first, char* last, const char* text, int n) {
  if (n < 0 || n > last - first) return {last, errc::value_too_large};
  memcpy(first, text, static_cast<size_t>(n));
  return {first + n, errc()};
}
}  // namespace quillomo_web

// Fixed notation with `precision` digits after the point.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format, int precision) {
  char buf[512];
  int n = snprintf(buf, sizeof buf, "%.*f", precision, value);
  return quillomo_web::put(first, last, buf, n);
}

// The shortest text that reads back as the same value (fixed notation; general and scientific as %g).
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt) {
  char buf[512];
  int n = 0;
  const bool fixed = fmt == chars_format::fixed;
  for (int p = fixed ? 0 : 1; p <= 17; ++p) {
    n = snprintf(buf, sizeof buf, fixed ? "%.*f" : "%.*g", p, value);
    if (!isfinite(value) || strtod(buf, nullptr) == value) break;
  }
  return quillomo_web::put(first, last, buf, n);
}

inline to_chars_result to_chars(char* first, char* last, double value) {
  return to_chars(first, last, value, chars_format::general);
}

// As the standard's: no leading space or "+"; fixed takes no exponent.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
  if (first == last || *first == '+' || isspace(static_cast<unsigned char>(*first)))
    return {first, errc::invalid_argument};
  const char* end = first;
  if (fmt == chars_format::fixed) {
    // Only the longest [-]digits[.digits] prefix is read.
    if (end != last && *end == '-') ++end;
    while (end != last && *end >= '0' && *end <= '9') ++end;
    if (end != last && *end == '.') ++end;
    while (end != last && *end >= '0' && *end <= '9') ++end;
  } else {
    end = last;
  }
  string text(first, static_cast<size_t>(end - first));
  if (text.empty() || text.size() > 4096) return {first, errc::invalid_argument};
  char* stop = nullptr;
  double v = strtod(text.c_str(), &stop);
  if (stop == text.c_str()) return {first, errc::invalid_argument};
  const char* after = first + (stop - text.c_str());
  if (isinf(v) && text.find_first_of("iI") == string::npos) return {after, errc::result_out_of_range};
  value = v;
  return {after, errc()};
}

}  // namespace std

#endif
