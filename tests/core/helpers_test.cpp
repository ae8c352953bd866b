/*
 * Pins the arithmetic of the easing, colour-mixing and tolerant comparison helpers to worked
 * values.
 */
#include "core/helpers.h"

#include <gtest/gtest.h>

#include "platform/types.h"

namespace qm {
namespace {

// From 0 to 100, k = 0.15 moves 30; 99.5 is only half a pixel away, so it snaps.
TEST(SmoothMove, SnapsUnderOnePixelAndOtherwiseCoversTwiceK) {
  struct Case {
    double current, target, k, result;
  } cases[] = {
      {0, 100, 0.15, 30},     {0, 100, 0.25, 50}, {99.5, 100, 0.15, 100},
      {100, 99.2, 0.3, 99.2}, {-10, 10, 0.5, 10},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(smooth_move(c.current, c.target, c.k), c.result);
}

// Halves round up: 127.5 becomes 128.
TEST(ColourMix, MixesEachChannelByT) {
  EXPECT_EQ(mix(colours::white, colours::red, 0.5), Colour::rgb(255, 128, 128));
  EXPECT_EQ(mix(Colour::hex(0x000080), Colour::hex(0x404040), 0.75), Colour::rgb(48, 48, 80));
  EXPECT_EQ(mix(colours::black, colours::white, 0), colours::black);
  EXPECT_EQ(Colour::rgb(52, 60, 67).to_hex(), "#343C43");
}

// In doubles the ten subtractions leave about 1.4e-16, not 0.
TEST(RealTolerance, TenStepsOfATenthFromOneReachZero) {
  double a = 1;
  for (int i = 0; i < 10; ++i) a -= 0.1;
  EXPECT_TRUE(real_eq(a, 0));
  EXPECT_FALSE(real_gt(a, 0));
  EXPECT_TRUE(real_gt(0.1, 0));
}

}  // namespace
}  // namespace qm
