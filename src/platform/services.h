// The phone's game-services platform (achievements and leaderboards) and the advert services. Neither
// exists on a desktop: there the game gets the desktop implementations, which say "unavailable" and
// show nothing. The simulator and the tests use fakes that record every call.
#pragma once

#include <string>
#include <vector>

#include "platform/device.h"

namespace qm {

class GameServices {
 public:
  virtual ~GameServices() = default;
  virtual bool available() const = 0;
  virtual bool signed_in() const = 0;
  virtual void sign_in() = 0;
  virtual void post_achievement(const std::string& id, double percent) = 0;
  virtual void post_score(const std::string& leaderboard, double score) = 0;
  // The answer arrives later as an AsyncEvent of kind services.
  virtual void request_entries(const std::string& leaderboard, int first, int last, int filter) = 0;
  virtual void show_achievements() = 0;
  virtual void show_leaderboards() = 0;
  virtual std::vector<AsyncEvent> take_events() { return {}; }
};

class Adverts {
 public:
  virtual ~Adverts() = default;
  virtual void video_setup(const std::string& app_id, const std::string& zone_id,
                           const std::string& options) = 0;
  virtual void video_show(const std::string& zone_id) = 0;
  virtual bool interstitial_available() const = 0;
  virtual void interstitial_show() = 0;
  virtual void banner_hide(int slot) = 0;
  virtual void event_preload(const std::string& name) = 0;
  virtual void event_fire(const std::string& name) = 0;
};

class DesktopGameServices : public GameServices {
 public:
  bool available() const override { return false; }
  bool signed_in() const override { return false; }
  void sign_in() override {}
  void post_achievement(const std::string&, double) override {}
  void post_score(const std::string&, double) override {}
  void request_entries(const std::string&, int, int, int) override {}
  void show_achievements() override {}
  void show_leaderboards() override {}
};

class DesktopAdverts : public Adverts {
 public:
  void video_setup(const std::string&, const std::string&, const std::string&) override {}
  void video_show(const std::string&) override {}
  bool interstitial_available() const override { return false; }
  void interstitial_show() override {}
  void banner_hide(int) override {}
  void event_preload(const std::string&) override {}
  void event_fire(const std::string&) override {}
};

}  // namespace qm
