// The settings file set.ini and the lifetime statistics file stats.ini.
//
// Each is an INI file with section "A", key "A", whose value is the Base64 form of the fields joined
// by "|". A field that cannot be read (damaged file, missing field, not a decimal number, a text that
// is not upper-case letters) takes its default; nothing is reported. A damaged file is read field by
// field as far as it goes (a cut-short Base64 text still gives its first fields), and the first time
// the game writes over a file it could not read whole, the old one is kept beside it as NAME.damaged.
#pragma once

#include <string>
#include <vector>

namespace qm {

class Game;
struct Settings;
struct Stats;

// Splits at every occurrence of a one-character separator; n separators give n + 1 items, empty
// ones included.
std::vector<std::string> string_split(const std::string& text, char separator);

std::string settings_text(const Settings& s);
// `whole` (if given) says whether every field was there and read.
Settings settings_from_text(const std::string& plain, bool* whole = nullptr);
std::string stats_text(const Stats& s);
Stats stats_from_text(const std::string& plain, bool* whole = nullptr);

// Numbers as decimal text: whole numbers without a point, others with one.
std::string number_text(double v);
// Strict decimal text ("-12", "0.75", ".5"); false for anything else.
bool parse_decimal(const std::string& text, double* out);

void save_settings(Game& game);
void load_settings(Game& game);
void save_stats(Game& game);
void load_stats(Game& game);

}  // namespace qm
