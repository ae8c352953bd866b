/*
 * Keeps earned achievements and each mode's best rounds in one INI text. Recording loads the whole
 * file, changes the structure in memory and writes it back only if something changed; nothing is
 * cached between calls. The writer and the reader must agree on section names, numbered keys and
 * the "|" layout. Reading checks the values and passes rounds through the same insertion as new
 * ones, so order and size limit hold for an edited file too.
 */
#include "services/device_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/game.h"
#include "platform/ini.h"
#include "platform/numbers.h"
#include "platform/storage.h"
#include "services/identifiers.h"

namespace qm {

namespace {

constexpr const char* kAchievementsSection = "achievements";

// A moment or a date as the game writes them: digits, "-", ":" and one space, no longer than a moment.
bool moment_like(const std::string& s) {
  // Only length and characters are checked, not their arrangement, and an empty string passes.
  if (s.size() > 16) return false;
  for (char c : s)
    if (!(c >= '0' && c <= '9') && c != '-' && c != ':' && c != ' ') return false;
  return true;
}

// Allowing only capitals also keeps "|" out of the stored entry. An empty string passes, as a
// round may have no word.
bool word_like(const std::string& s) {
  if (s.size() > 64) return false;
  for (char c : s)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

std::string score_text(double v) { return fixed_text(std::round(v), 0); }

}  // namespace

const std::vector<AchievementInfo>& achievement_catalogue() {
  static const std::vector<AchievementInfo> list = {
      {"ach_easter_egg", "Egg Hunter", "Find a hidden word (Enter finds one too)"},
      {"ach_all_specials", "Full House", "A word with a bomb, a lightning gem and a multiplier gem"},
      {"ach_multiplier_16", "Sixteen Times", "A word with a multiplier of 16 or more"},
      {"ach_nine_letters", "Nine Letters", "A word of 9 letters or more"},
      {"ach_board_cleared", "Clean Sweep", "Clear the board during a round"},
      {"ach_normal_three_stars", "Normal Master", "3000 points in a round of Normal Mode"},
      {"ach_timed_three_stars", "Timed Master", "3000 points in a round of Timed Mode"},
      {"ach_puzzle_three_stars", "Puzzle Master", "3000 points in a round of Puzzle Mode"},
      {"ach_score_5000", "High Flyer", "5000 points in one round"},
      {"ach_all_modes_scored", "All Rounder", "A high score in all three modes"},
      {"ach_two_hours", "Marathon", "One round of two hours or more"},
      {"ach_ten_thousand_letters", "Letter Crusher", "10000 letters used in all"},
      {"ach_lightning_storm", "Lightning Storm", "Four lightning strikes at once"},
      {"ach_chain_explosions", "Chain Reaction", "Four explosions at once"},
  };
  return list;
}

bool device_keeps_records(Game& game) { return game.device().os() == OsKind::desktop; }

std::string date_text(const LocalTime& t) {
  char buf[32];
  // The clamps hold each field to its width whatever the clock reports, so a date has 10
  // characters and passes moment_like when read back.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", std::clamp(t.year, 0, 9999), std::clamp(t.month, 0, 99),
                std::clamp(t.day, 0, 99));
  return buf;
}

std::string moment_text(const LocalTime& t) {
  char buf[16];
  // The leading space separates date and time; these 6 characters and the date's 10 make exactly
  // the 16 that moment_like allows.
  std::snprintf(buf, sizeof buf, " %02d:%02d", std::clamp(t.hour, 0, 99), std::clamp(t.minute, 0, 99));
  return date_text(t) + buf;
}

std::string records_text(const DeviceRecords& records) {
  Ini ini;
  for (const auto& [name, when] : records.earned) ini.set(kAchievementsSection, name, when);
  const auto& boards = leaderboard_names();
  for (size_t m = 0; m < records.boards.size() && m < boards.size(); ++m) {
    const auto& board = records.boards[m];
    for (size_t i = 0; i < board.size() && i < DeviceRecords::kBoardSize; ++i) {
      const RoundRecord& r = board[i];
      // Keys count from 1, so the best round, at index 0, is stored under "1"; the reader counts
      // the same way.
      ini.set(boards[m], std::to_string(i + 1), score_text(r.score) + "|" + r.date + "|" + r.longest);
    }
  }
  return ini.serialise();
}

DeviceRecords records_from_text(const std::string& text) {
  DeviceRecords out;
  const Ini ini = Ini::parse(text);
  // An achievement that is there is earned, even when its moment is damaged.
  for (const std::string& name : achievement_names()) {
    if (!ini.has(kAchievementsSection, name)) continue;
    std::string when = ini.get(kAchievementsSection, name);
    out.earned[name] = moment_like(when) ? when : "";
  }
  const auto& boards = leaderboard_names();
  for (size_t m = 0; m < out.boards.size() && m < boards.size(); ++m) {
    for (size_t i = 1; i <= DeviceRecords::kBoardSize; ++i) {
      const std::string key = std::to_string(i);
      if (!ini.has(boards[m], key)) continue;
      const std::string value = ini.get(boards[m], key);
      // score|date|longest: the score must read; a damaged date or word is left out.
      const size_t a = value.find('|');
      const size_t b = a == std::string::npos ? std::string::npos : value.find('|', a + 1);
      // Without any "|", `a` is npos and the whole value is taken, so "900" still reads as a score
      // with no date or word.
      auto score = real_from_text(value.substr(0, a));
      // Below 1e15 a double still holds every whole number exactly.
      if (!score || *score < 0 || *score >= 1e15) continue;
      RoundRecord r;
      r.score = std::round(*score);
      if (a != std::string::npos) {
        // In "900|2027-01-01|CAT" the marks are at 3 and 14, which gives a date of 14 - 3 - 1 = 10
        // characters.
        std::string date = value.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
        if (moment_like(date)) r.date = date;
      }
      if (b != std::string::npos) {
        std::string word = value.substr(b + 1);
        if (word_like(word)) r.longest = word;
      }
      // Inserting by score sorts entries whose keys were out of order and closes the gaps left by
      // skipped ones.
      insert_round(out.boards[m], r);
    }
  }
  return out;
}

bool insert_round(std::vector<RoundRecord>& board, const RoundRecord& round) {
  // Finds the first strictly lower score, so equals stay ahead: in 900, 700, 500 a new 700 goes to
  // index 2.
  auto at =
      std::find_if(board.begin(), board.end(), [&](const RoundRecord& r) { return round.score > r.score; });
  // On a full board with nothing lower, the position is the end, index 10, and the round is
  // refused. A shorter board takes it as its last entry.
  if (static_cast<size_t>(at - board.begin()) >= DeviceRecords::kBoardSize) return false;
  board.insert(at, round);
  if (board.size() > DeviceRecords::kBoardSize) board.resize(DeviceRecords::kBoardSize);
  return true;
}

DeviceRecords load_device_records(Game& game) {
  auto text = game.storage().read_text(kRecordsFile);
  // When no text can be read, the records start out empty.
  return text ? records_from_text(*text) : DeviceRecords{};
}

void save_device_records(Game& game, const DeviceRecords& records) {
  game.storage().write_text(kRecordsFile, records_text(records));
}

void record_achievement(Game& game, const std::string& name) {
  if (service_id(name).empty()) return;
  DeviceRecords records = load_device_records(game);
  // An achievement whose damaged moment was read as "" still counts as earned here, so it is not
  // given a new one.
  if (records.earned.count(name)) return;
  records.earned[name] = moment_text(game.device().local_time());
  save_device_records(game, records);
}

void record_round(Game& game, int mode, double score, const std::string& longest) {
  // The temporary exists only to ask for the number of boards, so the check follows the array's
  // size.
  if (mode < 0 || mode >= static_cast<int>(DeviceRecords{}.boards.size())) return;
  DeviceRecords records = load_device_records(game);
  // A score that is not finite becomes 0 and a negative one is raised to 0, so neither reaches the
  // file.
  RoundRecord r{std::isfinite(score) ? std::max(0.0, std::round(score)) : 0,
                date_text(game.device().local_time()), word_like(longest) ? longest : ""};
  if (insert_round(records.boards[mode], r)) save_device_records(game, records);
}

}  // namespace qm
