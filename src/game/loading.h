// What the loading screen loads, one step a frame: the images and sounds, then the fonts, then the
// settings.
#pragma once

#include "core/game.h"

namespace qm {

constexpr int kLoadingSteps = 17;  // steps 0 to 16
// The loading bar spans the screen once the image steps (0 to 13) are done; the font and settings
// steps that follow run under a full bar.
constexpr int kLoadingBarSteps = 14;

// Runs loading step `step` (0..16); other numbers do nothing.
void run_loading_step(Game& game, int step);

}  // namespace qm
