// What the game asks of the device it runs on.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace qm {

// A moment on the device's wall clock, in its own time zone: what a record says about when it was made.
struct LocalTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
};

// An answer that arrives between frames.
struct AsyncEvent {
  enum class Kind { question, services } kind = Kind::question;
  int id = 0;               // the handle the asker kept
  bool yes = false;         // question answer
  bool closed = false;      // question closed unanswered (Back, a tap outside it): neither yes nor no
  std::string leaderboard;  // services: leaderboard of a score answer
  double score = 0;
};

class Device {
 public:
  virtual ~Device() = default;
  virtual OsKind os() const = 0;
  virtual int display_width() const = 0;
  virtual int display_height() const = 0;
  virtual bool network_connected() const = 0;
  virtual bool in_background() const = 0;
  // Shows a message; the game does not wait for it.
  virtual void message_box(const std::string& text) = 0;
  // Asks a yes/no question; the answer arrives later as an AsyncEvent carrying the returned handle, or
  // one marked `closed` when the player closes the question without answering.
  virtual int question(const std::string& text) = 0;
  // Answers that have arrived since the last call.
  virtual std::vector<AsyncEvent> take_events() = 0;
  virtual void end_application() = 0;
  virtual bool ending() const = 0;
  // Now, by the system's clock and time zone.
  virtual LocalTime local_time() const;
  // The system asks apps for less motion (a browser's prefers-reduced-motion); off where it cannot say.
  virtual bool prefers_reduced_motion() const { return false; }
  // A short vibration where the device has a motor the game may use (phones in a browser); elsewhere
  // nothing happens.
  virtual void vibrate(int /*milliseconds*/) {}
};

}  // namespace qm
