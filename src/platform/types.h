// Small value types shared by the platform interfaces and the game.
#pragma once

#include <cstdint>
#include <string>

namespace qm {

struct Colour {
  uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(const Colour&) const = default;
  static constexpr Colour rgb(int r, int g, int b) {
    return Colour{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
  }
  static constexpr Colour hex(uint32_t v) { return rgb((v >> 16) & 255, (v >> 8) & 255, v & 255); }
  std::string to_hex() const;  // "#RRGGBB"
};

namespace colours {
inline constexpr Colour white = Colour::hex(0xFFFFFF);
inline constexpr Colour black = Colour::hex(0x000000);
inline constexpr Colour red = Colour::hex(0xFF0000);
inline constexpr Colour grey = Colour::hex(0x808080);
inline constexpr Colour orange = Colour::hex(0xFFA040);
inline constexpr Colour cyan = Colour::hex(0x00FFFF);
}  // namespace colours

// Mixing a with b by t: a * (1 - t) + b * t per channel.
Colour mix(Colour a, Colour b, double t);

enum class Blend { normal, additive };
enum class HAlign { left, centre, right };
enum class VAlign { top, middle, bottom };

// An image cut into frames and a loaded font, as the renderer hands them out (platform/renderer.h).
struct Sprite;
struct Font;
using FontId = const Font*;

// A body in a physics world (platform/physics.h); -1: none.
using BodyId = int;

enum class Key { back, space, enter, left, right };
const char* key_name(Key k);

enum class OsKind { desktop, android, ios };
const char* os_name(OsKind k);

}  // namespace qm
