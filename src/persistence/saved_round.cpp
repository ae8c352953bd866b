#include "persistence/saved_round.h"

#include <charconv>
#include <cmath>

#include "platform/data.h"

namespace qm {

namespace {
// No number the game writes is longer; a longer one is damage.
constexpr size_t kMaxNumberLength = 64;
// Doubles hold every whole number up to here exactly.
constexpr double kExactWhole = 9007199254740992.0;

// Splits at every separator, keeping only the items that a separator closes: in a file cut short, the
// last, unclosed item may be cut too, so it is not trusted. `limit` bounds how many are kept.
std::vector<std::string_view> closed_items(std::string_view text, char separator, size_t limit) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (out.size() < limit) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) break;
    out.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  return out;
}

std::optional<double> read_real(std::string_view text, double lo, double hi) {
  std::optional<double> v = read_saved_number(text);
  if (!v || *v < lo || *v > hi) return std::nullopt;
  return v;
}

std::optional<int> read_whole(std::string_view text, int lo, int hi) {
  std::optional<double> v = read_saved_number(text);
  if (!v || *v != std::floor(*v) || *v < lo || *v > hi) return std::nullopt;
  return static_cast<int>(*v);
}

// A whole number kept as a real: scores and clocks may pass an int's range.
std::optional<double> read_whole_real(std::string_view text, double lo, double hi) {
  std::optional<double> v = read_real(text, lo, hi);
  if (!v || *v != std::floor(*v)) return std::nullopt;
  return v;
}

std::optional<SavedTile> read_tile(std::string_view entry, const SavedRoundLimits& limits) {
  // Exactly five values: a sixth "!" is not a tile the game wrote.
  std::string_view v[5];
  size_t start = 0;
  for (int i = 0; i < 5; ++i) {
    size_t at = entry.find('!', start);
    if ((i < 4) != (at != std::string_view::npos)) return std::nullopt;
    v[i] = entry.substr(start, i < 4 ? at - start : std::string_view::npos);
    start = at + 1;
  }
  auto x = read_real(v[0], limits.min_x, limits.max_x);
  auto y = read_real(v[1], limits.min_y, limits.max_y);
  auto kind = read_whole(v[2], 2, 5);
  auto letter = read_whole(v[3], 'A', 'Z');
  auto radius = read_real(v[4], limits.min_radius, limits.max_radius);
  if (!x || !y || !kind || !letter || !radius || *radius <= 0) return std::nullopt;
  return SavedTile{*x, *y, *kind, *letter, *radius};
}

std::optional<std::string> read_word(std::string_view text, size_t max_length) {
  if (text.size() > max_length) return std::nullopt;
  for (char c : text)
    if (c < 'A' || c > 'Z') return std::nullopt;
  return std::string(text);
}

std::string whole_text(double v) {
  if (!std::isfinite(v) || std::fabs(v) >= kExactWhole) return "0";
  return saved_number(std::round(v));
}
}  // namespace

std::string saved_number(double v) {
  if (!std::isfinite(v)) return "0";
  char buf[400];
  std::to_chars_result r;
  if (v == std::floor(v) && std::fabs(v) < kExactWhole)
    r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
  else
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (r.ec != std::errc()) return "0";
  return std::string(buf, r.ptr);
}

std::optional<double> read_saved_number(std::string_view text) {
  if (text.empty() || text.size() > kMaxNumberLength) return std::nullopt;
  size_t i = 0;
  if (text[0] == '-' || text[0] == '+') i = 1;
  bool digits = false, point = false;
  for (size_t j = i; j < text.size(); ++j) {
    char c = text[j];
    if (c >= '0' && c <= '9')
      digits = true;
    else if (c == '.' && !point)
      point = true;
    else
      return std::nullopt;
  }
  if (!digits) return std::nullopt;
  double v = 0;
  std::string_view body = text.substr(i);
  auto r = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::fixed);
  if (r.ec != std::errc() || r.ptr != body.data() + body.size() || !std::isfinite(v)) return std::nullopt;
  return text[0] == '-' ? -v : v;
}

std::string saved_round_text(const SavedRound& round) {
  std::string out;
  for (const SavedTile& t : round.tiles) {
    out += saved_number(t.x);
    out += '!';
    out += saved_number(t.y);
    out += '!';
    out += saved_number(t.kind);
    out += '!';
    out += saved_number(t.letter);
    out += '!';
    out += saved_number(t.radius);
    out += '|';
  }
  out += '~';
  for (const std::string& field :
       {whole_text(round.score.value_or(0)), whole_text(round.seconds.value_or(0)),
        whole_text(round.level.value_or(1)), whole_text(round.letters_used.value_or(0)),
        whole_text(round.row_timer.value_or(0)), saved_number(round.level_speed.value_or(0)),
        whole_text(round.starting_rows.value_or(0)), round.longest_word.value_or("")}) {
    out += field;
    out += '~';
  }
  if (round.screen_width && round.screen_height) {
    out += whole_text(*round.screen_width);
    out += '~';
    out += whole_text(*round.screen_height);
    out += '~';
  }
  return out;
}

std::string encode_saved_round(const SavedRound& round) { return base64_encode(saved_round_text(round)); }

SavedRound saved_round_from_text(std::string_view plain, const SavedRoundLimits& limits) {
  SavedRound out;
  std::vector<std::string_view> items = closed_items(plain, '~', 11);
  // Tiles: as many as read correctly, up to the board's limit. Scanning stops there, so a file of a
  // million tiles costs no more than one of forty. Each tile is closed by its own "|", so a file cut
  // inside the tile part still has its whole tiles.
  std::string_view tiles = items.empty() ? plain : items[0];
  size_t start = 0;
  while (out.tiles.size() < limits.max_tiles) {
    size_t at = tiles.find('|', start);
    if (at == std::string_view::npos) break;
    if (auto t = read_tile(tiles.substr(start, at - start), limits)) out.tiles.push_back(*t);
    start = at + 1;
  }
  auto field = [&](size_t i) -> std::optional<std::string_view> {
    if (i < items.size()) return items[i];
    return std::nullopt;
  };
  if (auto f = field(1)) out.score = read_whole_real(*f, 0, limits.max_score);
  if (auto f = field(2)) out.seconds = read_whole_real(*f, 0, limits.max_seconds);
  if (auto f = field(3)) out.level = read_whole(*f, 1, limits.max_level);
  if (auto f = field(4)) out.letters_used = read_whole(*f, 0, limits.max_letters_used);
  if (auto f = field(5)) {
    // Any whole number of 0 or less means the timer was not armed.
    if (auto v = read_whole(*f, -2000000000, limits.max_row_timer)) out.row_timer = *v > 0 ? *v : 0;
  }
  if (auto f = field(6)) out.level_speed = read_real(*f, limits.min_level_speed, limits.max_level_speed);
  if (auto f = field(7)) out.starting_rows = read_whole(*f, 0, limits.max_starting_rows);
  if (auto f = field(8)) out.longest_word = read_word(*f, limits.max_word_length);
  // The screen's size counts only whole: a width without its height says nothing.
  if (auto w = field(9), h = field(10); w && h) {
    out.screen_width = read_whole(*w, limits.min_screen, limits.max_screen);
    out.screen_height = read_whole(*h, limits.min_screen, limits.max_screen);
    if (!out.screen_width || !out.screen_height) out.screen_width = out.screen_height = std::nullopt;
  }
  return out;
}

SavedRound decode_saved_round(std::string_view file_text, const SavedRoundLimits& limits) {
  if (file_text.size() > kMaxSavedRoundFile) return {};
  // One line; a line end someone added is not part of it.
  size_t end = file_text.find_first_of("\r\n");
  if (end != std::string_view::npos) file_text = file_text.substr(0, end);
  if (file_text.empty()) return {};
  // Decoding stops at the first character that is not Base64; what came before it is still read, and
  // the closing rule above drops whatever the cut left half-done.
  return saved_round_from_text(base64_decode(file_text), limits);
}

}  // namespace qm
