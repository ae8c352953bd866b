// Sound on the desktop: OpenAL (OpenAL Soft) for output, libsndfile to decode OGG Vorbis, WAV and the
// other formats it knows.
//
// Sound effects are decoded whole into one OpenAL buffer each and played on a pool of 32 sources. The
// music is streamed from its file on a source of its own: four buffers of a quarter of a second stay
// queued and update(), called once per frame, refills those already played, so a frame at 30 frames per
// second (33 ms) is far from draining the second of sound waiting in the queue. The music file is opened
// once, at load(), and each music_play() goes back to its start.
//
// A damaged file (unreadable, of unknown length, claiming more than its size can hold, or decoding
// short) stays silent with one line on standard error. No buffer is sized from a file's header
// without that check, and nothing is decoded to find a peak: samples are clamped as they convert.
//
// Gains above 1 are louder than 1: every source allows a gain of up to 4 and the listener gain stays 1.
// OpenAL Soft clamps the mixed output to full scale, so a sound played at factor 2 is louder but clips
// if its file already peaks near 0 dBFS; files meant to be boosted are mastered lower (sndTransition
// peaks at -6 dBFS).
//
// Without a sound card the object runs silent: every call is accepted, play() returns 0, is_playing()
// is false, and the music channel's state (playing, paused, gain) is still kept. Only one OpenAlAudio
// should exist at a time, since it makes its OpenAL context the current one.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/sdl/sound/sound_file.h"

struct sf_private_tag;

namespace qm {

enum class AudioOutput {
  default_device,  // the system's default output
  null_driver,     // OpenAL Soft's "null" backend: everything runs, nothing is heard (tests)
  none,            // no OpenAL at all: the silent mode
};

class OpenAlAudio : public Audio {
 public:
  static constexpr int kVoices = 32;
  static constexpr int kMusicBuffers = 4;
  static constexpr double kMusicBufferSeconds = 0.25;
  // Longer files are not decoded at load() but streamed by music_play(); play() on such a file
  // decodes it on first use.
  static constexpr double kMaxDecodedSeconds = kDecodedWholeSeconds;

  // null_driver sets ALSOFT_DRIVERS=null before the first OpenAL call of the process; it has no effect
  // if OpenAL was already initialised with another backend.
  explicit OpenAlAudio(AudioOutput output = AudioOutput::default_device);
  ~OpenAlAudio() override;
  OpenAlAudio(const OpenAlAudio&) = delete;
  OpenAlAudio& operator=(const OpenAlAudio&) = delete;

  // False when running silent.
  bool has_output() const { return context_ != nullptr; }
  // How many sounds can play at once (0 without output).
  int voice_count() const { return static_cast<int>(voices_.size()); }

  // Checks the file even when running silent, so a damaged sound is found on every machine.
  bool load(SoundId id, const std::string& name, const std::string& file) override;
  PlayingId play(SoundId id, double gain, double pitch, int priority, bool loop) override;
  void set_pitch(PlayingId p, double pitch) override;
  void set_gain(PlayingId p, double gain) override;
  void stop(PlayingId p) override;
  void stop_sound(SoundId id) override;
  bool is_playing(SoundId id) const override;

  void music_play(SoundId id, bool loop) override;
  void music_pause() override;
  void music_resume() override;
  void music_stop() override;
  void music_gain(double gain) override;
  bool music_playing() const override { return music_on_; }
  bool music_paused() const override { return music_on_ && music_paused_; }
  double music_current_gain() const override { return music_gain_; }

  void update() override;

  // How the music stream is doing, for tests and diagnostics: sample frames read from the file since
  // the last music_play(), times it went back to the start, and times the source ran dry and had to
  // be restarted.
  long music_frames_streamed() const { return music_frames_; }
  int music_loops() const { return music_loops_; }
  int music_underruns() const { return music_underruns_; }

 private:
  struct Sound {
    std::string name, file;
    ALuint buffer = 0;
    sf_private_tag* stream_file = nullptr;  // long files: kept open from load() for streaming
    int channels = 0, rate = 0;
    bool readable = false;  // the file opened, and a short one decoded whole
  };
  struct Voice {
    ALuint source = 0;
    SoundId sound = -1;
    PlayingId instance = 0;  // 0: free
    int priority = 0;
  };
  struct Stream;

  bool busy(const Voice& v) const;
  Voice* find(PlayingId p);
  void release_buffer(Sound& s);
  bool decode_into(Sound& s);
  int fill_music_buffer(ALuint buffer);
  void set_up_source(ALuint source);
  void close_music_stream();

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  std::map<SoundId, Sound> sounds_;
  std::vector<Voice> voices_;
  PlayingId next_id_ = 1;

  ALuint music_source_ = 0;
  ALuint music_buffers_[kMusicBuffers] = {};
  std::unique_ptr<Stream> stream_;
  std::vector<short> music_pcm_;
  std::vector<float> music_scratch_;
  bool music_on_ = false, music_paused_ = false;
  double music_gain_ = 1;
  long music_frames_ = 0;
  int music_loops_ = 0, music_underruns_ = 0;
};

}  // namespace qm
