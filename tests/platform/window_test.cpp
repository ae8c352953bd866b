// The window's first size against the display's usable area.
#include "platform/sdl/window.h"

#include <gtest/gtest.h>

#include <string>

namespace qm {
namespace {

TEST(WindowFirstSizeTest, LargestPhoneShapeWithinNineTenthsOfTheUsableArea) {
  struct Case {
    int usable_w, usable_h;
    int w, h;  // expected
  };
  const Case cases[] = {
      {1366, 768, 387, 688},    // a small laptop: the former 450 x 800 did not fit
      {1366, 741, 369, 656},    // the same with a panel
      {1920, 1050, 531, 944},   // a desktop screen less its panel
      {2560, 1440, 729, 1296},  // larger screens get a larger window
      {800, 1280, 648, 1152},   // a portrait screen: its width is the limit
      {100, 100, 90, 160},      // too small for anything: the smallest window
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.usable_w) + " x " + std::to_string(c.usable_h);
    const auto [w, h] = SdlWindow::first_size(c.usable_w, c.usable_h);
    EXPECT_EQ(w, c.w) << what;
    EXPECT_EQ(h, c.h) << what;
    EXPECT_EQ(w * 16, h * 9) << what;
    if (c.w > 90) {
      EXPECT_LE(h, c.usable_h * 0.9) << what;
      EXPECT_LE(w, c.usable_w * 0.9) << what;
      // One step larger would no longer fit.
      EXPECT_TRUE(h + 16 > c.usable_h * 0.9 || w + 9 > c.usable_w * 0.9) << what;
    }
  }
}

}  // namespace
}  // namespace qm
