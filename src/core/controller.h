// The application controller's codes that the whole game reads: what the game is doing (`state`) and
// which mode is picked (`mode`), with whether its start-up loading steps still run (`load`). Whether the
// next round restores the mode's saved round is another flag, `Globals::load`. The controller itself
// (objControl) sits at the top of the game; everything below sees only this.
#pragma once

#include "core/codes.h"
#include "core/object.h"

namespace qm {

class Controller : public Object {
 public:
  State state = State::menu;
  Mode mode = Mode::none;  // until a mode is picked
  int load = 1;            // 1 while the start-up loading steps run, 0 once they are done
};

}  // namespace qm
