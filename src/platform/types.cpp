/*
 * Implements the colour arithmetic and the text names for the shared value types, with no state
 * kept between calls.
 */
#include "platform/types.h"

#include <cmath>
#include <cstdio>

namespace qm {

std::string Colour::to_hex() const {
  // Exactly "#", six digits and the terminating zero.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", r, g, b);
  return buf;
}

Colour mix(Colour a, Colour b, double t) {
  auto ch = [t](uint8_t x, uint8_t y) {
    double v = x * (1.0 - t) + y * t;
    // Clamped before the narrowing in Colour::rgb: mixing 200 with 100 at t = -1 gives 300, kept
    // as 255 instead of wrapping to 44.
    return static_cast<int>(std::lround(std::fmin(255.0, std::fmax(0.0, v))));
  };
  return Colour::rgb(ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b));
}

const char* key_name(Key k) {
  switch (k) {
    case Key::back:
      return "back";
    case Key::space:
      return "space";
    case Key::enter:
      return "enter";
    case Key::left:
      return "left";
    case Key::right:
      return "right";
  }
  return "?";
}

const char* os_name(OsKind k) {
  switch (k) {
    case OsKind::desktop:
      return "desktop";
    case OsKind::android:
      return "android";
    case OsKind::ios:
      return "ios";
  }
  return "?";
}

}  // namespace qm
