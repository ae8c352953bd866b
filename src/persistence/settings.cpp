#include "persistence/settings.h"

#include <cmath>

#include "core/game.h"
#include "platform/data.h"
#include "platform/numbers.h"

namespace qm {

namespace {
constexpr const char* kSettingsFile = "set.ini";
constexpr const char* kStatsFile = "stats.ini";
constexpr size_t kMaxNumberLength = 40;

std::string read_value(Game& game, const char* file) {
  return game.storage().read_ini(file).get("A", "A", "");
}

void write_value(Game& game, const char* file, const std::string& plain) {
  Ini ini;
  ini.set("A", "A", base64_encode(plain));
  game.storage().write_ini(file, ini);
}

// Field i as a number, if it is there and reads as one.
bool field_number(const std::vector<std::string>& f, size_t i, double* out) {
  return i < f.size() && parse_decimal(f[i], out);
}

void read_real(const std::vector<std::string>& f, size_t i, double& target, double lo, double hi) {
  double v;
  if (field_number(f, i, &v)) target = std::fmin(hi, std::fmax(lo, v));
}

void read_flag(const std::vector<std::string>& f, size_t i, int& target) {
  double v;
  if (field_number(f, i, &v) && (v == 0 || v == 1)) target = static_cast<int>(v);
}

void read_whole(const std::vector<std::string>& f, size_t i, int& target) {
  double v;
  if (field_number(f, i, &v) && v == std::floor(v) && std::fabs(v) < 1e9) target = static_cast<int>(v);
}

void read_count(const std::vector<std::string>& f, size_t i, double& target) {
  // No count comes near 1e15; a larger one is damage, and its written form would be too long to read back.
  double v;
  if (field_number(f, i, &v) && std::isfinite(v) && std::fabs(v) < 1e15) target = v;
}

void read_word(const std::vector<std::string>& f, size_t i, std::string& target) {
  if (i >= f.size() || f[i].size() > 64) return;
  for (char c : f[i])
    if (c < 'A' || c > 'Z') return;
  target = f[i];
}

std::string join(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '|';
    out += parts[i];
  }
  return out;
}
}  // namespace

std::vector<std::string> string_split(const std::string& text, char separator) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    if (at == std::string::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::string number_text(double v) {
  if (!std::isfinite(v)) return "0";
  if (v == std::floor(v) && std::fabs(v) < 1e15) return fixed_text(v, 0);
  std::string s = fixed_text(v, 6);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

bool parse_decimal(const std::string& text, double* out) {
  if (text.empty() || text.size() > kMaxNumberLength) return false;
  size_t i = 0;
  if (text[0] == '-' || text[0] == '+') i = 1;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (!digits) return false;
  auto v = real_from_text(text);
  if (!v) return false;
  *out = *v;
  return true;
}

std::string settings_text(const Settings& s) {
  return join({number_text(s.soundVolume), number_text(s.musicVolume), number_text(s.ads),
               number_text(s.timeBar), number_text(s.alarmSound), number_text(s.modeMessage),
               number_text(s.theme), number_text(s.normalLocked), number_text(s.timedLocked),
               number_text(s.puzzleLocked)});
}

Settings settings_from_text(const std::string& plain) {
  Settings s;
  if (plain.empty()) return s;
  auto f = string_split(plain, '|');
  read_real(f, 0, s.soundVolume, 0, 1);
  read_real(f, 1, s.musicVolume, 0, 1);
  read_flag(f, 2, s.ads);
  read_flag(f, 3, s.timeBar);
  read_flag(f, 4, s.alarmSound);
  read_flag(f, 5, s.modeMessage);
  read_whole(f, 6, s.theme);
  // Older files had no lock flags: with 9 fields or fewer, the locks keep their defaults.
  if (f.size() > 9) {
    read_flag(f, 7, s.normalLocked);
    read_flag(f, 8, s.timedLocked);
    read_flag(f, 9, s.puzzleLocked);
  }
  return s;
}

std::string stats_text(const Stats& s) {
  return join({number_text(s.normalhighscore), number_text(s.timedhighscore), number_text(s.puzzlehighscore),
               s.longestword, s.favouriteword, number_text(s.gamesplayed), number_text(s.timeplayed),
               number_text(s.lettersused), number_text(s.highestlevel), number_text(s.normalstars),
               number_text(s.timedstars), number_text(s.puzzlestars)});
}

Stats stats_from_text(const std::string& plain) {
  Stats s;
  if (plain.empty()) return s;
  auto f = string_split(plain, '|');
  read_count(f, 0, s.normalhighscore);
  read_count(f, 1, s.timedhighscore);
  read_count(f, 2, s.puzzlehighscore);
  read_word(f, 3, s.longestword);
  read_word(f, 4, s.favouriteword);
  read_count(f, 5, s.gamesplayed);
  read_count(f, 6, s.timeplayed);
  read_count(f, 7, s.lettersused);
  read_count(f, 8, s.highestlevel);
  read_real(f, 9, s.normalstars, 0, 3);
  read_real(f, 10, s.timedstars, 0, 3);
  read_real(f, 11, s.puzzlestars, 0, 3);
  return s;
}

void save_settings(Game& game) {
  write_value(game, kSettingsFile, settings_text(game.g.settings));
  game.audio().music_gain(game.g.settings.musicVolume);
}

void load_settings(Game& game) {
  std::string value = read_value(game, kSettingsFile);
  game.g.settings = value.empty() ? Settings{} : settings_from_text(base64_decode(value));
  game.audio().music_gain(game.g.settings.musicVolume);
}

void save_stats(Game& game) { write_value(game, kStatsFile, stats_text(game.g.stats)); }

void load_stats(Game& game) {
  std::string value = read_value(game, kStatsFile);
  game.g.stats = value.empty() ? Stats{} : stats_from_text(base64_decode(value));
}

}  // namespace qm
