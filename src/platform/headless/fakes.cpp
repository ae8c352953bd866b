#include "platform/headless/fakes.h"

namespace qm {

int FakeDevice::question(const std::string& text) {
  int id = next_id_++;
  questions.push_back({id, text, true});
  return id;
}

bool FakeDevice::answer(bool yes) {
  for (auto& q : questions) {
    if (q.pending) {
      q.pending = false;
      AsyncEvent ev;
      ev.kind = AsyncEvent::Kind::question;
      ev.id = q.id;
      ev.yes = yes;
      events_.push_back(ev);
      return true;
    }
  }
  return false;
}

std::vector<AsyncEvent> FakeDevice::take_events() {
  std::vector<AsyncEvent> out;
  out.swap(events_);
  return out;
}

void FakeGameServices::request_entries(const std::string& leaderboard, int first, int last, int filter) {
  requests.push_back(leaderboard + " " + std::to_string(first) + " " + std::to_string(last) + " " +
                     std::to_string(filter));
  double top = 0;
  for (const auto& [lb, score] : scores)
    if (lb == leaderboard && score > top) top = score;
  AsyncEvent ev;
  ev.kind = AsyncEvent::Kind::services;
  ev.leaderboard = leaderboard;
  ev.score = top;
  events_.push_back(ev);
}

std::vector<AsyncEvent> FakeGameServices::take_events() {
  std::vector<AsyncEvent> out;
  out.swap(events_);
  return out;
}

void ScriptedInput::press(double x, double y) { events_.push_back({Event::press, x, y}); }
void ScriptedInput::move(double x, double y) { events_.push_back({Event::move, x, y}); }
void ScriptedInput::release(double x, double y) { events_.push_back({Event::release, x, y}); }

FrameInput ScriptedInput::next_frame() {
  FrameInput in;
  // Every queued event is seen in this frame; a press and a release queued together make a tap in
  // one frame, which the game handles like a very quick finger.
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
