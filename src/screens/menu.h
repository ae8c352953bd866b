// The main menu: the main page, the statistics page and the mode page, side by side; the camera eases
// between them.
#pragma once

#include "ui/widgets.h"

namespace qm {

// Its camera x eases to `target_xview`: 0 (statistics), W (main page) or 2 x W (modes).
class objMenu : public PagedScreen {
 public:
  const char* kind() const override { return "objMenu"; }
};

}  // namespace qm
