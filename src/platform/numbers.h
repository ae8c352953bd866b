// Numbers as decimal text, the same in every locale: always "." as the decimal mark, no grouping.
// (The C library's printf and strtod follow the process's locale, which a library may change.)
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm {

// `v` with exactly `decimals` digits after the point (none and no point for 0), rounded to nearest.
std::string fixed_text(double v, int decimals);

// The whole text as a finite real number in the forms strtod reads in the "C" locale, without hex and
// without surrounding spaces ("-12", "+0.75", ".5", "1e3"); nullopt for anything else.
std::optional<double> real_from_text(std::string_view text);

// The whole text as a whole number ("-12", "+7"); nullopt for anything else or out of range.
std::optional<long> whole_from_text(std::string_view text);

}  // namespace qm
