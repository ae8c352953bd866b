// Audio that makes no sound: it records what the game plays, for the simulator and the tests.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace qm {

class RecordingAudio : public Audio {
 public:
  // One call to play(), as the game finally left it: a pitch or gain set on the instance while the
  // record is still waiting to be taken is written into it.
  struct Played {
    SoundId sound;
    std::string name;  // the name given to load(); empty for a sound never loaded
    double gain, pitch;
    int priority;
    bool loop;
    PlayingId id;
  };

  // A one-shot counts as playing for this many update() calls unless set_duration() says otherwise.
  static constexpr int kDefaultDurationFrames = 30;

  // How many update() calls a one-shot of this sound lasts (at least 1).
  void set_duration(SoundId id, int frames);
  // The plays since the last call, oldest first; the list is emptied.
  std::vector<Played> take_played();
  const std::vector<Played>& played() const { return played_; }
  const std::string& sound_name(SoundId id) const;

  SoundId music_sound() const { return music_sound_; }  // the last sound given to music_play, -1 if none
  bool music_looping() const { return music_loop_; }

  // With a file check set, load() answers what it says of the file; without, true.
  bool load(SoundId id, const std::string& name, const std::string& file) override;
  void set_file_check(std::function<bool(const std::string&)> check) { file_check_ = std::move(check); }
  PlayingId play(SoundId id, double gain, double pitch, int priority, bool loop) override;
  void set_pitch(PlayingId p, double pitch) override;
  void set_gain(PlayingId p, double gain) override;
  void stop(PlayingId p) override { instances_.erase(p); }
  void stop_sound(SoundId id) override;
  bool is_playing(SoundId id) const override;

  void music_play(SoundId id, bool loop) override;
  void music_pause() override;
  void music_resume() override;
  void music_stop() override;
  void music_gain(double gain) override { music_gain_ = gain; }
  bool music_playing() const override { return music_on_; }
  bool music_paused() const override { return music_on_ && music_paused_; }
  double music_current_gain() const override { return music_gain_; }

  // Ends the one-shots whose time is up.
  void update() override;

 private:
  std::function<bool(const std::string&)> file_check_;
  struct Sound {
    std::string name, file;
    int frames = kDefaultDurationFrames;
  };
  struct Instance {
    SoundId sound;
    int frames_left;  // update() calls still to go; unused for loops
    bool loop;
  };
  Played* record(PlayingId p);

  std::map<SoundId, Sound> sounds_;
  std::map<PlayingId, Instance> instances_;
  std::vector<Played> played_;
  PlayingId next_id_ = 1;

  bool music_on_ = false, music_paused_ = false, music_loop_ = false;
  SoundId music_sound_ = -1;
  double music_gain_ = 1;
};

}  // namespace qm
