// A record of the draw calls of the last frame, which the simulator answers `draws` from and tests read:
// installed on a renderer with Renderer::watch_draws, it keeps each call with its names as text.
#pragma once

#include <string>
#include <vector>

#include "platform/renderer.h"

namespace qm {

struct DrawCall {
  std::string op;
  double x = 0, y = 0;
  Colour colour;
  double alpha = 1;
  std::string sprite;
  int frame = 0;
  std::string text;
  std::string font;
  std::vector<double> args;  // corners, radius, width, scale … depending on op
  bool target = false;
};

class DrawRecorder final : public DrawWatcher {
 public:
  // The calls of the last frame ended, with those made since the frame before it ended (drawing into a
  // target between frames, as a scene's start does).
  const std::vector<DrawCall>& last_frame() const { return last_; }

  void drawn(const DrawNote& note) override;
  void frame_ended() override;

 private:
  std::vector<DrawCall> current_, last_;
};

}  // namespace qm
