// Sound effects and the one music channel.
#pragma once

#include <string>

namespace qm {

using SoundId = int;     // index into the game's sound table
using PlayingId = long;  // one playing instance; 0 = none

class Audio {
 public:
  virtual ~Audio() = default;
  // Loads (or remembers) the file for a sound id. A missing or damaged file leaves the sound silent and
  // gives false; a backend that reads no files gives true.
  virtual bool load(SoundId id, const std::string& name, const std::string& file) = 0;
  // Plays a sound once or looping. A higher priority wins a voice when all are busy.
  virtual PlayingId play(SoundId id, double gain, double pitch, int priority, bool loop) = 0;
  virtual void set_pitch(PlayingId p, double pitch) = 0;
  virtual void set_gain(PlayingId p, double gain) = 0;
  virtual void stop(PlayingId p) = 0;
  virtual void stop_sound(SoundId id) = 0;  // every playing instance of the sound
  virtual bool is_playing(SoundId id) const = 0;

  virtual void music_play(SoundId id, bool loop) = 0;
  virtual void music_pause() = 0;
  virtual void music_resume() = 0;
  virtual void music_stop() = 0;
  virtual void music_gain(double gain) = 0;
  virtual bool music_playing() const = 0;  // started and not stopped (paused counts)
  virtual bool music_paused() const = 0;
  virtual double music_current_gain() const = 0;

  // Called once per frame: streams music, reclaims finished voices.
  virtual void update() {}
};

}  // namespace qm
