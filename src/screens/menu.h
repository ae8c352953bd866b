// The main menu: the main page, the statistics page and the mode page, side by side; the camera eases
// between them.
#pragma once

#include "frame/object.h"

namespace qm {

class objMenu : public Object {
 public:
  const char* kind() const override { return "objMenu"; }

  // The camera x the menu eases to: 0 (statistics), W (main page) or 2 x W (modes).
  double target_xview = 0;
};

}  // namespace qm
