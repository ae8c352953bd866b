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

// In the enum's order, so that an achievement is its own index.
#define QM_ACHIEVEMENT_ENTRY(name) QM_SERVICE(ach_##name),
constexpr Entry kAchievements[] = {QM_ACHIEVEMENTS(QM_ACHIEVEMENT_ENTRY)};
#undef QM_ACHIEVEMENT_ENTRY

constexpr Entry kLeaderboards[] = {QM_SERVICE(lb_normal), QM_SERVICE(lb_timed), QM_SERVICE(lb_puzzle)};

template <size_t N>
std::vector<std::string> names_of(const Entry (&table)[N]) {
  std::vector<std::string> out;
  for (const Entry& e : table) out.emplace_back(e.name);
  return out;
}

}  // namespace

const char* achievement_name(Achievement achievement) {
  return kAchievements[static_cast<size_t>(achievement)].name;
}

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
