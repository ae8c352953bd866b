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

namespace qm {

// Input from a queue of pointer events and keys: what is queued before a frame is seen in that frame.
// The window feeds it from its events, the simulator from its script.
class QueuedInput : public Input {
 public:
  void press(double x, double y);
  void move(double x, double y);
  void release(double x, double y);
  void key(Key k) { keys_.push_back(k); }
  FrameInput next_frame() override;
  bool held() const { return down_; }

 private:
  struct Event {
    enum Kind { press, move, release } kind;
    double x, y;
  };
  std::vector<Event> events_;
  std::vector<Key> keys_;
  bool down_ = false;
  double x_ = 0, y_ = 0;
};

}  // namespace qm
