/*
 * Passes achievements, the sign-in and round scores to the platform's game services, each after
 * its own check of what has to be ready. Callers use the game's own names, which service_id turns
 * into platform identifiers just before a call.
 */
#include "services/achievements.h"

#include "core/game.h"
#include "platform/services.h"
#include "services/device_records.h"
#include "services/identifiers.h"

namespace qm {

void complete_achievement(Game& game, Achievement achievement) {
  const std::string name = achievement_name(achievement);
  GameServices& s = game.platform().services;
  if (s.available()) s.post_achievement(service_id(name), 100);
  // The device keeps its own record too, for the achievements screen where no platform exists.
  record_achievement(game, name);
}

void sign_in_at_start(Game& game) {
  GameServices& s = game.platform().services;
  if (s.available() && !s.signed_in()) s.sign_in();
}

bool scores_reachable(Game& game) {
  const GameServices& s = game.platform().services;
  return game.device().network_connected() && s.available() && s.signed_in();
}

std::string leaderboard_of_mode(int mode) {
  const auto& names = leaderboard_names();
  return mode >= 0 && mode < static_cast<int>(names.size()) ? names[mode] : "";
}

bool post_round_score(Game& game, const std::string& leaderboard, double score) {
  const std::string id = service_id(leaderboard);
  // A leaderboard without an identifier is refused before the connection is looked at, so false
  // does not by itself mean offline.
  if (id.empty() || !scores_reachable(game)) return false;
  GameServices& s = game.platform().services;
  s.post_score(id, score);
  s.request_entries(id, 0, 1, 0);  // the top entry
  return true;
}

}  // namespace qm
