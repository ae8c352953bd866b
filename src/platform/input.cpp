#include "platform/input.h"

namespace qm {

void QueuedInput::press(double x, double y) { events_.push_back({Event::press, x, y}); }
void QueuedInput::move(double x, double y) { events_.push_back({Event::move, x, y}); }
void QueuedInput::release(double x, double y) { events_.push_back({Event::release, x, y}); }

FrameInput QueuedInput::next_frame() {
  FrameInput in;
  // Every queued event is seen in this frame. A press and a release queued together make a press and a
  // release in the same frame: a very quick tap.
  for (const Event& e : events_) {
    x_ = e.x;
    y_ = e.y;
    if (e.kind == Event::press && !down_) {
      in.pressed = true;
      down_ = true;
    } else if (e.kind == Event::release && down_) {
      in.released = true;
      down_ = false;
    }
  }
  events_.clear();
  in.x = x_;
  in.y = y_;
  in.held = down_;
  in.keys.swap(keys_);
  return in;
}

}  // namespace qm
