// What the loading screen loads, one step a frame: the images, then the fonts, then the settings.
#pragma once

#include "core/game.h"

namespace qm {

constexpr int kLoadingSteps = 17;  // steps 0 to 16

// Runs loading step `step` (0..16); other numbers do nothing.
void run_loading_step(Game& game, int step);

}  // namespace qm
