// Headless stand-ins for the device, the game services and the adverts. They record every call, so the
// simulator and the tests can see what the game asked of the platform. (Scripted input is QueuedInput,
// in platform/input.h, which the window shares.)
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/device.h"
#include "platform/input.h"
#include "platform/services.h"

namespace qm {

class FakeDevice : public Device {
 public:
  OsKind os_kind = OsKind::desktop;
  int width = 360, height = 640;
  bool network = true;
  bool background = false;

  OsKind os() const override { return os_kind; }
  int display_width() const override { return width; }
  int display_height() const override { return height; }
  bool network_connected() const override { return network; }
  bool in_background() const override { return background; }
  void message_box(const std::string& text) override { messages.push_back(text); }
  int question(const std::string& text) override;
  std::vector<AsyncEvent> take_events() override;
  void end_application() override { ended = true; }
  bool ending() const override { return ended; }
  // A fixed moment, so that runs with one seed write the same records.
  LocalTime local_time() const override { return clock; }
  bool prefers_reduced_motion() const override { return reduced_motion; }
  void vibrate(int milliseconds) override { vibrations.push_back(milliseconds); }

  // Answers the oldest pending question; false if none is pending.
  bool answer(bool yes);
  // Closes the oldest pending question unanswered, as the phone's Back does; false if none is pending.
  bool close_question();
  bool question_pending() const;

  struct Question {
    int id;
    std::string text;
    bool pending;
  };
  std::vector<std::string> messages;
  std::vector<Question> questions;
  bool ended = false;
  LocalTime clock{2027, 1, 1, 12, 0};
  bool reduced_motion = false;  // the system asks for less motion
  std::vector<int> vibrations;  // every vibration asked for, in milliseconds

 private:
  std::vector<AsyncEvent> events_;
  int next_id_ = 1;
};

class FakeGameServices : public GameServices {
 public:
  bool is_available = false;
  bool is_signed_in = false;

  bool available() const override { return is_available; }
  bool signed_in() const override { return is_signed_in; }
  void sign_in() override { ++sign_ins; }
  void post_achievement(const std::string& id, double percent) override {
    achievements.push_back({id, percent});
  }
  void post_score(const std::string& leaderboard, double score) override {
    scores.push_back({leaderboard, score});
  }
  void request_entries(const std::string& leaderboard, int first, int last, int filter) override;
  void show_achievements() override { views.push_back("achievements"); }
  void show_leaderboards() override { views.push_back("leaderboards"); }
  // A leaderboard answer comes back this many frames after its request, as a phone's would.
  static constexpr int kAnswerDelay = 10;
  std::vector<AsyncEvent> take_events() override;

  std::vector<std::pair<std::string, double>> achievements;
  std::vector<std::pair<std::string, double>> scores;
  std::vector<std::string> views;
  std::vector<std::string> requests;
  int sign_ins = 0;

 private:
  struct Pending {
    AsyncEvent event;
    int frames_left;
  };
  std::vector<Pending> pending_;
};

class FakeAdverts : public Adverts {
 public:
  bool interstitial = false;
  void video_setup(const std::string& app, const std::string& zone, const std::string&) override {
    events.push_back({"video_setup", app + "/" + zone});
  }
  void video_show(const std::string& zone) override {
    ++videos;
    events.push_back({"video_show", zone});
  }
  bool interstitial_available() const override { return interstitial; }
  void interstitial_show() override {
    ++interstitials;
    events.push_back({"interstitial_show", ""});
  }
  void banner_hide(int slot) override { banners_hidden.push_back(slot); }
  void event_preload(const std::string& name) override { events.push_back({"preload", name}); }
  void event_fire(const std::string& name) override { events.push_back({"fire", name}); }

  int videos = 0, interstitials = 0;
  std::vector<int> banners_hidden;
  std::vector<std::pair<std::string, std::string>> events;
};

}  // namespace qm
