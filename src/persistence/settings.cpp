#include "persistence/settings.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "platform/audio.h"
#include "platform/data.h"
#include "platform/numbers.h"
#include "platform/storage.h"

namespace qm {

namespace {
constexpr const char* kSettingsFile = "set.ini";
constexpr const char* kStatsFile = "stats.ini";
constexpr size_t kMaxNumberLength = 40;

// The file's value; `whole` is false when the file is there but its value could not be found in it
// (too large, not an INI file of ours).
std::string read_value(Game& game, const char* file, bool* whole) {
  Storage& st = game.storage();
  std::optional<std::string> text = st.read_text(file);
  std::string value = text ? Ini::parse(*text).get("A", "A", "") : "";
  if (value.empty()) {
    bool blank = true;
    if (text)
      for (char c : *text) blank = blank && (c == ' ' || c == '\n' || c == '\r' || c == '\t');
    *whole = text ? blank : !st.exists(file);
  }
  return value;
}

// Remembers whether the file read whole: one that did not is kept beside the new one the next time the
// game writes it, so nothing it still held is lost by the game's own hand.
// Whether the file was noted as read in part; it is no longer noted after.
bool take_damaged(Game& game, const char* file) {
  std::vector<std::string>& damaged = game.g.damaged_saves;
  auto it = std::find(damaged.begin(), damaged.end(), file);
  if (it == damaged.end()) return false;
  damaged.erase(it);
  return true;
}

void note_read(Game& game, const char* file, bool whole) {
  take_damaged(game, file);  // so that it is noted once at most
  if (!whole) game.g.damaged_saves.push_back(file);
}

void write_value(Game& game, const char* file, const std::string& plain) {
  Storage& st = game.storage();
  if (take_damaged(game, file)) {
    // The first free name of "stats.ini.damaged", "stats.ini.damaged.2", …: an older copy stays too.
    for (int n = 1; n <= 9; ++n) {
      const std::string aside = std::string(file) + ".damaged" + (n > 1 ? "." + std::to_string(n) : "");
      if (st.exists(aside)) continue;
      st.keep_aside(file, aside);
      break;
    }
  }
  Ini ini;
  ini.set("A", "A", base64_encode(plain));
  st.write_ini(file, ini);
}

// Field i as a number, if it is there and reads as one.
bool field_number(const std::vector<std::string>& f, size_t i, double* out) {
  return i < f.size() && parse_decimal(f[i], out);
}

// Each reader sets its field and says whether it could.
bool read_real(const std::vector<std::string>& f, size_t i, double& target, double lo, double hi) {
  double v;
  if (!field_number(f, i, &v)) return false;
  target = std::fmin(hi, std::fmax(lo, v));
  return true;
}

bool read_flag(const std::vector<std::string>& f, size_t i, int& target) {
  double v;
  if (!field_number(f, i, &v) || (v != 0 && v != 1)) return false;
  target = static_cast<int>(v);
  return true;
}

bool read_whole(const std::vector<std::string>& f, size_t i, int& target) {
  double v;
  if (!field_number(f, i, &v) || v != std::floor(v) || std::fabs(v) >= 1e9) return false;
  target = static_cast<int>(v);
  return true;
}

bool read_count(const std::vector<std::string>& f, size_t i, double& target) {
  // No count comes near 1e15; a larger one is damage, and its written form would be too long to read back.
  double v;
  if (!field_number(f, i, &v) || !std::isfinite(v) || std::fabs(v) >= 1e15) return false;
  target = v;
  return true;
}

bool read_word(const std::vector<std::string>& f, size_t i, std::string& target) {
  if (i >= f.size() || f[i].size() > 64) return false;
  for (char c : f[i])
    if (c < 'A' || c > 'Z') return false;
  target = f[i];
  return true;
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
               number_text(s.puzzleLocked), number_text(s.reduceMotion)});
}

Settings settings_from_text(const std::string& plain, bool* whole) {
  Settings s;
  bool all = !plain.empty();
  if (plain.empty()) {
    if (whole) *whole = true;
    return s;
  }
  auto f = string_split(plain, '|');
  // Every field that reads is taken, however far the rest is damaged.
  all = read_real(f, 0, s.soundVolume, 0, 1) & all;
  all = read_real(f, 1, s.musicVolume, 0, 1) & all;
  all = read_flag(f, 2, s.ads) & all;
  all = read_flag(f, 3, s.timeBar) & all;
  all = read_flag(f, 4, s.alarmSound) & all;
  all = read_flag(f, 5, s.modeMessage) & all;
  all = read_whole(f, 6, s.theme) & all;
  // Older files had no lock flags: with 9 fields or fewer, the locks keep their defaults.
  if (f.size() > 9) {
    all = read_flag(f, 7, s.normalLocked) & all;
    all = read_flag(f, 8, s.timedLocked) & all;
    all = read_flag(f, 9, s.puzzleLocked) & all;
  }
  // Reduce Motion came later still: a file written before it has no such field, and it reads as off.
  if (f.size() > 10) all = read_flag(f, 10, s.reduceMotion) & all;
  if (whole) *whole = all && (f.size() == 7 || f.size() == 9 || f.size() == 10 || f.size() == 11);
  return s;
}

std::string stats_text(const Stats& s) {
  return join({number_text(s.normalhighscore), number_text(s.timedhighscore), number_text(s.puzzlehighscore),
               s.longestword, s.favouriteword, number_text(s.gamesplayed), number_text(s.timeplayed),
               number_text(s.lettersused), number_text(s.highestlevel), number_text(s.normalstars),
               number_text(s.timedstars), number_text(s.puzzlestars)});
}

Stats stats_from_text(const std::string& plain, bool* whole) {
  Stats s;
  if (plain.empty()) {
    if (whole) *whole = true;
    return s;
  }
  auto f = string_split(plain, '|');
  bool all = true;
  all = read_count(f, 0, s.normalhighscore) & all;
  all = read_count(f, 1, s.timedhighscore) & all;
  all = read_count(f, 2, s.puzzlehighscore) & all;
  all = read_word(f, 3, s.longestword) & all;
  all = read_word(f, 4, s.favouriteword) & all;
  all = read_count(f, 5, s.gamesplayed) & all;
  all = read_count(f, 6, s.timeplayed) & all;
  all = read_count(f, 7, s.lettersused) & all;
  all = read_count(f, 8, s.highestlevel) & all;
  all = read_real(f, 9, s.normalstars, 0, 3) & all;
  all = read_real(f, 10, s.timedstars, 0, 3) & all;
  all = read_real(f, 11, s.puzzlestars, 0, 3) & all;
  if (whole) *whole = all && f.size() == 12;
  return s;
}

void save_settings(Game& game) {
  write_value(game, kSettingsFile, settings_text(game.g.settings));
  game.audio().music_gain(game.g.settings.musicVolume);
}

// The value decoded as far as it goes: a cut-short Base64 text still gives its first fields, up to the
// last one that is surely complete (the one the cut ran into may be missing digits or letters).
std::string plain_of(const std::string& value, bool* whole) {
  bool ok = true;
  std::string plain = base64_decode(value, &ok);
  if (!ok) {
    *whole = false;
    const size_t last = plain.rfind('|');
    plain.resize(last == std::string::npos ? 0 : last);
  }
  return plain;
}

void load_settings(Game& game) {
  bool whole = true;
  std::string value = read_value(game, kSettingsFile, &whole);
  bool fields = true;
  game.g.settings = value.empty() ? Settings{} : settings_from_text(plain_of(value, &whole), &fields);
  note_read(game, kSettingsFile, whole && fields);
  game.audio().music_gain(game.g.settings.musicVolume);
}

void save_stats(Game& game) { write_value(game, kStatsFile, stats_text(game.g.stats)); }

void load_stats(Game& game) {
  bool whole = true;
  std::string value = read_value(game, kStatsFile, &whole);
  bool fields = true;
  game.g.stats = value.empty() ? Stats{} : stats_from_text(plain_of(value, &whole), &fields);
  note_read(game, kStatsFile, whole && fields);
}

}  // namespace qm
