// The records the device keeps itself where no game-services platform exists (a desktop, a browser):
// which achievements were earned and when, and each mode's ten best rounds on this device.
//
// They live in records.ini in the save folder, written whole like the other saves and readable by
// eye:
//
//   [achievements]
//   ach_nine_letters="2027-01-01 12:00"
//   [lb_normal]
//   1="1275|2027-01-01|SPLENDID"
//
// A leaderboard entry is the score, the date and the round's longest word, joined by "|". The reader
// takes every entry and achievement that reads and skips the rest, so a damaged file loses only what
// is damaged; an unreadable one reads as no records.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/device.h"

namespace qm {

class Game;

struct RoundRecord {
  double score = 0;
  std::string date;     // "YYYY-MM-DD"
  std::string longest;  // the round's longest word, "" if none was accepted
};

struct DeviceRecords {
  static constexpr size_t kBoardSize = 10;
  std::map<std::string, std::string> earned;       // achievement name -> "YYYY-MM-DD HH:MM"
  std::array<std::vector<RoundRecord>, 3> boards;  // by mode, best first
};

// What each achievement is called on the achievements screen and what earns it, in catalogue order.
struct AchievementInfo {
  const char* name;
  const char* title;
  const char* how;
};
const std::vector<AchievementInfo>& achievement_catalogue();

// Whether the records screens stand in for the platform's views: on a device with no game-services
// platform (the desktop and the browser).
bool device_keeps_records(Game& game);

inline constexpr const char* kRecordsFile = "records.ini";
std::string records_text(const DeviceRecords& records);
DeviceRecords records_from_text(const std::string& text);
DeviceRecords load_device_records(Game& game);
void save_device_records(Game& game, const DeviceRecords& records);

// The first time an achievement is earned, its moment is kept; later grants change nothing.
void record_achievement(Game& game, const std::string& name);
// A finished round takes its place on its mode's board if it is among the ten best (an equal score
// ranks below the older round).
void record_round(Game& game, int mode, double score, const std::string& longest);
// Inserts into a board kept best first and at most kBoardSize long; false when it did not make it.
bool insert_round(std::vector<RoundRecord>& board, const RoundRecord& round);

std::string date_text(const LocalTime& t);    // "YYYY-MM-DD"
std::string moment_text(const LocalTime& t);  // "YYYY-MM-DD HH:MM"

}  // namespace qm
