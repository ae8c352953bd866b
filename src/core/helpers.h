// Operations shared by the whole game.
#pragma once

#include <string>

#include "core/game.h"
#include "platform/audio.h"

namespace qm {

// Reals are compared with a small tolerance, so that a value stepping down by 0.1 from 1 reaches 0
// after ten steps.
constexpr double kEpsilon = 1e-9;
inline bool real_eq(double a, double b) { return a - b < kEpsilon && b - a < kEpsilon; }
inline bool real_gt(double a, double b) { return a > b + kEpsilon; }
inline bool real_lt(double a, double b) { return a < b - kEpsilon; }

// If current is closer than 1 to target: target. Otherwise current + (target - current) * k * 2.
double smooth_move(double current, double target, double k);

// Plays a sound once (or looping) at priority 10 with gain soundVolume * factor.
PlayingId audio_play(Game& game, SoundId sound, double factor);
PlayingId audio_loop(Game& game, SoundId sound, double factor);

// Motion turned down: the player's "Reduce Motion" setting, or the system asking apps for less motion.
// Then the screen does not shake, flashes stay faint, stamps land without falling in and nothing vibrates.
bool reduce_motion(const Game& game);
// The opacity a flash may start at: as asked, or no more than faint while motion is turned down.
double flash_alpha(const Game& game, double alpha);
// A short vibration for a big moment (a bomb, a lightning strike, a long word), where the device has one
// and motion is not turned down.
void haptic(Game& game, int milliseconds);

// Whole seconds as "HH:MM:SS"; each field below 10 gets a leading "0"; hours have no upper limit.
std::string format_time(double seconds);

// A number as the game shows it: whole numbers without a decimal point.
std::string number_string(double v);

// Deletes a saved round once it has been continued or declined. When the file stays on disk (a
// read-only save folder) the storage treats it as gone for the rest of the run, so the round is not
// offered again, and the player is told once that progress cannot be kept.
void remove_saved_round(Game& game, const std::string& file);
inline constexpr const char* kCannotSaveMessage = "Your progress cannot be saved on this device.";

// Seconds to frames at the game's frame rate.
constexpr int seconds(double s) { return static_cast<int>(s * World::kFrameRate + 0.5); }

// The text broken into lines ('#') of at most `width` pixels in the current font, at spaces (a word wider
// than the width stands alone on its line). With `max_lines` above 0, a text that needs more lines ends
// its last one with "...".
std::string wrap_text(Renderer& r, const std::string& text, double width, int max_lines = 0);

// Text over a busy background: dark copies all around it, `width` pixels out, then the text itself in
// the current colour. The width grows with the screen so that the edge reads on a phone as it does at
// 320 wide. xscale shrinks the text sideways (1: as it is).
void outlined_text(Renderer& r, double x, double y, const std::string& text, Colour edge, double width,
                   double xscale = 1);

}  // namespace qm
