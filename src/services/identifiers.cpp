#include "services/identifiers.h"

#ifndef QUILLOMO_SERVICES_PREFIX
#define QUILLOMO_SERVICES_PREFIX "CgkQuillomoGame0"  // 16 characters shared by every identifier
#endif
#ifndef QUILLOMO_ADVERT_APP_ID
#define QUILLOMO_ADVERT_APP_ID "app0quillomo00000001"
#endif
#ifndef QUILLOMO_ADVERT_ZONE_ID
#define QUILLOMO_ADVERT_ZONE_ID "vz0quillomo000000001"
#endif

namespace qm {

const std::vector<std::string>& achievement_names() {
  static const std::vector<std::string> names = {
      "ach_easter_egg",      "ach_all_specials",       "ach_multiplier_16",     "ach_nine_letters",
      "ach_board_cleared",   "ach_normal_three_stars", "ach_timed_three_stars", "ach_puzzle_three_stars",
      "ach_score_5000",      "ach_all_modes_scored",   "ach_two_hours",         "ach_ten_thousand_letters",
      "ach_lightning_storm", "ach_chain_explosions"};
  return names;
}

const std::vector<std::string>& leaderboard_names() {
  static const std::vector<std::string> names = {"lb_normal", "lb_timed", "lb_puzzle"};
  return names;
}

namespace {
// Two characters per identifier: achievements "A0".."AD", leaderboards "L0".."L2".
std::string suffix(const std::string& name) {
  const auto& a = achievement_names();
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] == name) return std::string("A") + "0123456789ABCDEF"[i];
  const auto& l = leaderboard_names();
  for (size_t i = 0; i < l.size(); ++i)
    if (l[i] == name) return std::string("L") + "0123456789"[i];
  return "";
}
}  // namespace

std::string service_id(const std::string& name) {
  std::string s = suffix(name);
  return s.empty() ? "" : QUILLOMO_SERVICES_PREFIX + s;
}

std::string service_name(const std::string& id) {
  for (const auto& n : achievement_names())
    if (service_id(n) == id) return n;
  for (const auto& n : leaderboard_names())
    if (service_id(n) == id) return n;
  return "";
}

std::string advert_app_id() { return QUILLOMO_ADVERT_APP_ID; }
std::string advert_zone_id() { return QUILLOMO_ADVERT_ZONE_ID; }

}  // namespace qm
