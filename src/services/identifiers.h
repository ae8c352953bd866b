// The identifiers the game-services platform and the advert network issued for this game. They are
// account settings, not secrets; a build can override them (see the CMake cache variables).
#pragma once

#include <string>
#include <vector>

namespace qm {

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
