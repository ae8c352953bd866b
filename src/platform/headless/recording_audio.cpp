/*
 * Keeps a log of plays and a set of running instances, tied by PlayingId, plus a few flags for the
 * music. play() adds to both; take_played() empties only the log, while stop(), stop_sound() and
 * update() touch only the instances. Time passes only through update(), which counts the one-shots
 * down.
 */
#include "platform/headless/recording_audio.h"

#include <algorithm>

namespace qm {

// The name and file are stored even when the check refuses the file, and a duration set earlier
// for the id is kept.
bool RecordingAudio::load(SoundId id, const std::string& name, const std::string& file) {
  Sound& s = sounds_[id];
  s.name = name;
  s.file = file;
  return !file_check_ || file_check_(file);
}

void RecordingAudio::set_duration(SoundId id, int frames) { sounds_[id].frames = std::max(1, frames); }

const std::string& RecordingAudio::sound_name(SoundId id) const {
  static const std::string none;
  auto it = sounds_.find(id);
  return it == sounds_.end() ? none : it->second.name;
}

std::vector<RecordingAudio::Played> RecordingAudio::take_played() {
  std::vector<Played> out;
  out.swap(played_);
  return out;
}

// The duration is copied into the instance, so a later set_duration() affects only later plays. An
// unknown id is still logged, with the default duration.
PlayingId RecordingAudio::play(SoundId id, double gain, double pitch, int priority, bool loop) {
  PlayingId p = next_id_++;
  auto it = sounds_.find(id);
  int frames = it == sounds_.end() ? kDefaultDurationFrames : it->second.frames;
  instances_[p] = {id, frames, loop};
  played_.push_back({id, sound_name(id), gain, pitch, priority, loop, p});
  return p;
}

// Null once the record has been taken; set_pitch() and set_gain() then do nothing.
RecordingAudio::Played* RecordingAudio::record(PlayingId p) {
  auto it = std::find_if(played_.rbegin(), played_.rend(), [p](const Played& r) { return r.id == p; });
  return it == played_.rend() ? nullptr : &*it;
}

void RecordingAudio::set_pitch(PlayingId p, double pitch) {
  if (Played* r = record(p)) r->pitch = pitch;
}

void RecordingAudio::set_gain(PlayingId p, double gain) {
  if (Played* r = record(p)) r->gain = gain;
}

void RecordingAudio::stop_sound(SoundId id) {
  std::erase_if(instances_, [id](const auto& kv) { return kv.second.sound == id; });
}

bool RecordingAudio::is_playing(SoundId id) const {
  return std::any_of(instances_.begin(), instances_.end(),
                     [id](const auto& kv) { return kv.second.sound == id; });
}

void RecordingAudio::update() {
  for (auto it = instances_.begin(); it != instances_.end();) {
    Instance& in = it->second;
    // A one-shot of 1 frame ends at the first update(), one of 30 at the thirtieth.
    if (!in.loop && --in.frames_left <= 0)
      it = instances_.erase(it);
    else
      ++it;
  }
}

void RecordingAudio::music_play(SoundId id, bool loop) {
  music_on_ = true;
  music_paused_ = false;
  music_loop_ = loop;
  music_sound_ = id;
}

void RecordingAudio::music_pause() {
  if (music_on_) music_paused_ = true;
}

void RecordingAudio::music_resume() { music_paused_ = false; }

void RecordingAudio::music_stop() {
  music_on_ = false;
  music_paused_ = false;
}

}  // namespace qm
