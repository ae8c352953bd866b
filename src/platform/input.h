// One pointer and a few keys, as the game sees them in one frame.
#pragma once

#include <vector>

#include "platform/types.h"

namespace qm {

struct FrameInput {
  double x = 0, y = 0;    // pointer position in screen pixels (kept after a release)
  bool pressed = false;   // went down this frame
  bool held = false;      // is down this frame
  bool released = false;  // went up this frame
  std::vector<Key> keys;  // pressed this frame
};

class Input {
 public:
  virtual ~Input() = default;
  // The input of the frame about to run.
  virtual FrameInput next_frame() = 0;
};

}  // namespace qm
