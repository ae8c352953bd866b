// The application controller's codes that the whole game reads: what the game is doing (`state`),
// which mode is picked (`mode`) and whether the next round restores the mode's saved round (`load`).
// The controller itself (objControl) sits at the top of the game; everything below sees only this.
#pragma once

#include "core/object.h"

namespace qm {

class Controller : public Object {
 public:
  int state = state_menu;
  int mode = -1;  // none until a mode is picked
  int load = 1;
};

}  // namespace qm
