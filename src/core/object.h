// The base of every game kind: an entity that knows its game.
#pragma once

#include "core/game.h"
#include "runtime/entity.h"

namespace qm {

class Object : public Entity {
 protected:
  Game& game() const { return game_of(*this); }
  Globals& g() const { return game().g; }
  double scale() const { return game().g.scale; }
  double W() const { return game().g.width; }
  double H() const { return game().g.height; }
  Renderer& gfx() const { return game().renderer(); }
};

}  // namespace qm
