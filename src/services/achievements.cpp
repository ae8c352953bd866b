#include "services/achievements.h"

#include "core/game.h"
#include "services/identifiers.h"

namespace qm {

void complete_achievement(Game& game, const std::string& name) {
  GameServices& s = game.platform().services;
  if (s.available()) s.post_achievement(service_id(name), 100);
}

}  // namespace qm
