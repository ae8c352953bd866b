#include "services/identifiers.h"

// Each identifier comes from the build (CMake cache variables named QUILLOMO_ID_<name>), so an account's
// real identifiers never have to be edited into the code.
#define QM_SERVICE(name) \
  { #name, QUILLOMO_ID_##name }

namespace qm {

namespace {

struct Entry {
  const char* name;
  const char* id;
};

constexpr Entry kAchievements[] = {QM_SERVICE(ach_easter_egg),        QM_SERVICE(ach_all_specials),
                                   QM_SERVICE(ach_multiplier_16),     QM_SERVICE(ach_nine_letters),
                                   QM_SERVICE(ach_board_cleared),     QM_SERVICE(ach_normal_three_stars),
                                   QM_SERVICE(ach_timed_three_stars), QM_SERVICE(ach_puzzle_three_stars),
                                   QM_SERVICE(ach_score_5000),        QM_SERVICE(ach_all_modes_scored),
                                   QM_SERVICE(ach_two_hours),         QM_SERVICE(ach_ten_thousand_letters),
                                   QM_SERVICE(ach_lightning_storm),   QM_SERVICE(ach_chain_explosions)};

constexpr Entry kLeaderboards[] = {QM_SERVICE(lb_normal), QM_SERVICE(lb_timed), QM_SERVICE(lb_puzzle)};

template <size_t N>
std::vector<std::string> names_of(const Entry (&table)[N]) {
  std::vector<std::string> out;
  for (const Entry& e : table) out.emplace_back(e.name);
  return out;
}

}  // namespace

const std::vector<std::string>& achievement_names() {
  static const std::vector<std::string> names = names_of(kAchievements);
  return names;
}

const std::vector<std::string>& leaderboard_names() {
  static const std::vector<std::string> names = names_of(kLeaderboards);
  return names;
}

std::string service_id(const std::string& name) {
  for (const Entry& e : kAchievements)
    if (name == e.name) return e.id;
  for (const Entry& e : kLeaderboards)
    if (name == e.name) return e.id;
  return "";
}

std::string service_name(const std::string& id) {
  if (id.empty()) return "";
  for (const Entry& e : kAchievements)
    if (id == e.id) return e.name;
  for (const Entry& e : kLeaderboards)
    if (id == e.id) return e.name;
  return "";
}

std::string advert_app_id() { return QUILLOMO_ADVERT_APP_ID; }
std::string advert_zone_id() { return QUILLOMO_ADVERT_ZONE_ID; }

}  // namespace qm
