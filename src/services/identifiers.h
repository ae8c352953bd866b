// The identifiers the game-services platform and the advert network issued for this game. They are
// account settings, not secrets; a build can override them (see the CMake cache variables).
#pragma once

#include <string>
#include <vector>

// The game's achievements, in catalogue order: the one list that the enum, the names and the
// identifiers' build settings (QUILLOMO_ID_ach_<name>) are all made from.
// clang-format off
#define QM_ACHIEVEMENTS(X) \
  X(easter_egg) \
  X(all_specials) \
  X(multiplier_16) \
  X(nine_letters) \
  X(board_cleared) \
  X(normal_three_stars) \
  X(timed_three_stars) \
  X(puzzle_three_stars) \
  X(score_5000) \
  X(all_modes_scored) \
  X(two_hours) \
  X(ten_thousand_letters) \
  X(lightning_storm) \
  X(chain_explosions)
// clang-format on

namespace qm {

enum class Achievement {
#define QM_ACHIEVEMENT_ENUM(name) name,
  QM_ACHIEVEMENTS(QM_ACHIEVEMENT_ENUM)
#undef QM_ACHIEVEMENT_ENUM
};

// The achievement's game name ("ach_easter_egg").
const char* achievement_name(Achievement achievement);

// The game's names for its achievements and leaderboards, in catalogue order.
const std::vector<std::string>& achievement_names();
const std::vector<std::string>& leaderboard_names();
// The platform identifier of a name ("ach_easter_egg", "lb_normal"); "" if unknown.
std::string service_id(const std::string& name);
// The name of a platform identifier; "" if unknown.
std::string service_name(const std::string& id);

std::string advert_app_id();
std::string advert_zone_id();

}  // namespace qm
