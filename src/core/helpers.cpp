#include "core/helpers.h"

#include <algorithm>
#include <cmath>

#include "platform/numbers.h"

namespace qm {

double smooth_move(double current, double target, double k) {
  if (std::fabs(target - current) < 1) return target;
  return current + (target - current) * k * 2;
}

PlayingId audio_play(Game& game, SoundId sound, double factor) {
  return game.audio().play(sound, game.g.settings.soundVolume * factor, 1.0, 10, false);
}

PlayingId audio_loop(Game& game, SoundId sound, double factor) {
  return game.audio().play(sound, game.g.settings.soundVolume * factor, 1.0, 10, true);
}

std::string number_string(double v) {
  return fixed_text(v, v == std::floor(v) && std::fabs(v) < 1e15 ? 0 : 2);
}

std::string format_time(double seconds) {
  double t = std::floor(seconds < 0 ? 0 : seconds);
  long long h = static_cast<long long>(std::floor(t / 60 / 60));
  long long m = static_cast<long long>(std::floor((t - h * 3600.0) / 60));
  long long s = static_cast<long long>(t - h * 3600.0 - m * 60.0);
  auto two = [](long long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  return two(h) + ":" + two(m) + ":" + two(s);
}

void outlined_text(Renderer& r, double x, double y, const std::string& text, Colour edge, double width,
                   double xscale) {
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

}  // namespace qm
