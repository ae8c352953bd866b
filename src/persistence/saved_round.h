// A saved round: its file text and what it holds, apart from any running round.
//
// The file is one line of standard Base64 over a plain text of a tile part and ten round fields,
// each closed by "~":
//   x!y!kind!letter!radius|x!y!kind!letter!radius|...~score~seconds~level~letters_used~row_timer~
//   level_speed~starting_rows~longest_word~screen_width~screen_height~
// Positions and radii are pixels of the screen that saved the round, whose size the last two fields
// give. Files written before those two existed end after the longest word and are read all the same;
// a reader that knows only the first eight fields reads a newer file too, as it ignores what follows. Numbers
// are plain decimal text (whole numbers without a point), written and read the same way whatever the locale.
//
// Decoding never fails: a file may be damaged in any way (cut short, not Base64, odd numbers, a
// thousand tiles). Each tile and each field that reads correctly and lies within the limits it is given
// is kept; the rest is left out, so the round takes its new-round value for it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// One tile as saved.
struct SavedTile {
  double x = 0, y = 0;  // the centre
  int kind = 2;         // 2 plain, 3 bomb, 4 multiplier gem, 5 lightning gem
  int letter = 'A';     // 'A'..'Z'
  double radius = 0;

  bool operator==(const SavedTile&) const = default;
};

// A round as saved: every field is there when saving; after decoding, a field that was missing or
// damaged is empty.
struct SavedRound {
  std::vector<SavedTile> tiles;
  std::optional<double> score;    // the counted score plus the points still pending
  std::optional<double> seconds;  // the clock
  std::optional<int> level;
  std::optional<int> letters_used;
  std::optional<int> row_timer;       // frames left on the row timer; 0 when it is not armed
  std::optional<double> level_speed;  // frames between timed rows
  std::optional<int> starting_rows;   // opening rows still to drop
  std::optional<std::string> longest_word;
  // The size in pixels of the screen that saved the round; empty in a file from before it was written.
  std::optional<int> screen_width, screen_height;

  bool operator==(const SavedRound&) const = default;
};

// What a restored round may hold. The defaults accept anything of the right form that the game could
// have written on some screen; the round narrows them to its own board and mode.
struct SavedRoundLimits {
  double min_x = 0, max_x = 1e6;  // where a tile's centre may stand
  double min_y = 0, max_y = 1e6;
  double min_radius = 1, max_radius = 1e4;
  size_t max_tiles = 40;  // the board's fill limit
  double max_score = 1e15;
  double max_seconds = 1e9;
  int max_level = 1000000;
  int max_letters_used = 1000000000;
  int max_row_timer = 1000000;
  double min_level_speed = -1e9, max_level_speed = 1e6;
  int max_starting_rows = 8;
  size_t max_word_length = 64;
  int min_screen = 32, max_screen = 100000;
};

// The plain text and the file's Base64 line.
std::string saved_round_text(const SavedRound& round);
std::string encode_saved_round(const SavedRound& round);

// Reads a plain text / a file's text (its first line, in Base64).
SavedRound saved_round_from_text(std::string_view plain, const SavedRoundLimits& limits = {});
SavedRound decode_saved_round(std::string_view file_text, const SavedRoundLimits& limits = {});

// Numbers as the file writes them: whole numbers without a point, others in the shortest decimal form
// that reads back to the same value.
std::string saved_number(double v);
// Strict decimal text: an optional sign, digits, at most one point, nothing else.
std::optional<double> read_saved_number(std::string_view text);

// A file longer than this is not one the game wrote; it is treated as unreadable.
constexpr size_t kMaxSavedRoundFile = 64 * 1024;

}  // namespace qm
