/*
 * Small shared operations: easing a value, playing sounds at the player's volume, turning numbers
 * and times into text, drawing and wrapping text, and deleting a saved round. The motion rules
 * meet in reduce_motion, which flash_alpha and haptic both ask, so the setting and the system's
 * wish act alike on them.
 */
#include "core/helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/numbers.h"
#include "platform/renderer.h"
#include "platform/storage.h"

namespace qm {

double smooth_move(double current, double target, double k) {
  // The step shrinks with the distance, so without this snap the value would creep up on the
  // target. With k 0.1, a move from 0 to 100 goes to 20, then 36.
  if (std::fabs(target - current) < 1) return target;
  return current + (target - current) * k * 2;
}

bool reduce_motion(const Game& game) {
  return game.g.settings.reduceMotion != 0 || game.device().prefers_reduced_motion();
}

double flash_alpha(const Game& game, double alpha) {
  // Faint enough that no flash strobes, bright enough to still say that something happened.
  constexpr double kFaintFlash = 0.2;
  // An alpha already below the limit is kept: 0.8 becomes 0.2, but 0.1 stays 0.1.
  return reduce_motion(game) ? std::min(alpha, kFaintFlash) : alpha;
}

void haptic(Game& game, int milliseconds) {
  if (!reduce_motion(game)) game.device().vibrate(milliseconds);
}

PlayingId audio_play(Game& game, SoundId sound, double factor) {
  return game.audio().play(sound, game.g.settings.soundVolume * factor, 1.0, 10, false);
}

PlayingId audio_loop(Game& game, SoundId sound, double factor) {
  return game.audio().play(sound, game.g.settings.soundVolume * factor, 1.0, 10, true);
}

std::string number_string(double v) {
  // 15 asks for no decimals and 2.5 for two; from 1e15 up, even a whole number asks for two.
  return fixed_text(v, v == std::floor(v) && std::fabs(v) < 1e15 ? 0 : 2);
}

std::string format_time(double seconds) {
  // Fractions are dropped and negative times count as 0: 3725.9 becomes 3725, which splits into 1,
  // 2 and 5, giving "01:02:05".
  double t = std::floor(seconds < 0 ? 0 : seconds);
  long long h = static_cast<long long>(std::floor(t / 60 / 60));
  long long m = static_cast<long long>(std::floor((t - h * 3600.0) / 60));
  long long s = static_cast<long long>(t - h * 3600.0 - m * 60.0);
  char text[64];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", h, m, s);
  return text;
}

void outlined_text(Renderer& r, double x, double y, const std::string& text, Colour edge, double width,
                   double xscale) {
  // Read before the edge colour replaces it, and put back for the final text, so the caller's
  // colour and alpha also hold afterwards.
  const Colour fill = r.colour();
  const double a = r.alpha();
  r.set_colour(edge);
  // Eight directions, so the edge has no gaps at the corners once it is more than a pixel wide.
  const double d = std::max(1.0, width), k = d * 0.7071;
  for (auto [dx, dy] :
       {std::pair{-d, 0.0}, {d, 0.0}, {0.0, -d}, {0.0, d}, {-k, -k}, {k, -k}, {-k, k}, {k, k}})
    r.text_transformed(x + dx, y + dy, text, xscale, 1, 0);
  r.set_colour(fill);
  r.set_alpha(a);
  r.text_transformed(x, y, text, xscale, 1, 0);
}

std::string wrap_text(Renderer& r, const std::string& text, double width, int max_lines) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '#')) ++i;
    const size_t end = std::min(text.find_first_of(" #", i), text.size());
    // Only separators were left, so there is no further word. A '#' already in the text counts as
    // a space, so its old line breaks are not kept.
    if (end == i) break;
    const std::string word = text.substr(i, end - i);
    const std::string longer = line.empty() ? word : line + " " + word;
    if (!line.empty() && r.text_width(longer) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
    i = end;
  }
  if (!line.empty()) lines.push_back(line);
  if (max_lines > 0 && static_cast<int>(lines.size()) > max_lines) {
    lines.resize(static_cast<size_t>(max_lines));
    std::string& last = lines.back();
    // Whole words are dropped until the dots fit; if not even the first word fits with them, the
    // line is just "...".
    while (!last.empty() && r.text_width(last + "...") > width) {
      const size_t space = last.rfind(' ');
      last.resize(space == std::string::npos ? 0 : space);
    }
    last += "...";
  }
  std::string out;
  for (const std::string& l : lines) out += (out.empty() ? "" : "#") + l;
  return out;
}

void remove_saved_round(Game& game, const std::string& file) {
  const bool was_there = game.storage().exists(file);
  // A failed removal matters only if the file existed beforehand, which is why that is asked
  // first.
  if (game.storage().remove(file) || !was_there || game.g.told_cannot_save) return;
  game.g.told_cannot_save = true;
  game.device().message_box(kCannotSaveMessage);
}

}  // namespace qm
