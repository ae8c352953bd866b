#include "platform/sdl/openal_audio.h"

#include <dlfcn.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/sdl/sound/sound_file.h"

namespace qm {

namespace {

constexpr float kMaxSourceGain = 4;

ALenum format_for(int channels) { return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

// ALSA's error handler type (snd_lib_error_handler_t), written out so that the game needs no ALSA headers.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt,
                                  ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);
void alsa_says_nothing(const char*, int, const char*, int, const char*, ...) {}

// Where no device can be opened, OpenAL Soft and ALSA each print their own errors while OpenAL probes its
// backends (nine lines on a machine without a sound card), which read like a failure; the game says it in
// one line instead. OpenAL Soft reads its log level at its first call; someone who wants its log sets
// ALSOFT_LOGLEVEL. ALSA prints through a handler of its own: libasound is loaded here first (OpenAL
// loads the same library for its ALSA backend), and its handler is silent for the probe only. Returns
// ALSA's setter, to restore the default once the probe is over, or null without ALSA.
AlsaSetErrorHandler quiet_device_probe() {
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);  // kept loaded: OpenAL uses it
  if (!alsa) return nullptr;
  auto set = reinterpret_cast<AlsaSetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(alsa_says_nothing);
  return set;
}

}  // namespace

struct OpenAlAudio::Stream {
  SNDFILE* file = nullptr;
  bool owned = false;  // opened for this stream, rather than the sound's own handle kept from load()
  int channels = 0, rate = 0;
  bool loop = false;
  bool eof = false;  // nothing more to queue
};

OpenAlAudio::OpenAlAudio(AudioOutput output) {
  if (output == AudioOutput::none) return;
  if (output == AudioOutput::null_driver) setenv("ALSOFT_DRIVERS", "null", 1);
  AlsaSetErrorHandler alsa_errors = quiet_device_probe();
  device_ = alcOpenDevice(nullptr);
  if (alsa_errors) alsa_errors(nullptr);  // ALSA's own handler again, for what happens while playing
  if (!device_) {
    std::fprintf(stderr, "no sound device: running silent\n");
    return;
  }
  context_ = alcCreateContext(device_, nullptr);
  if (!context_ || !alcMakeContextCurrent(context_)) {
    std::fprintf(stderr, "audio: cannot create an OpenAL context, running silent\n");
    if (context_) alcDestroyContext(context_);
    context_ = nullptr;
    alcCloseDevice(device_);
    device_ = nullptr;
    return;
  }
  alListenerf(AL_GAIN, 1.0f);

  alGetError();
  for (int i = 0; i < kVoices; ++i) {
    Voice v;
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR) break;
    set_up_source(v.source);
    voices_.push_back(v);
  }
  alGenSources(1, &music_source_);
  const bool music_made = alGetError() == AL_NO_ERROR;
  if (music_made) set_up_source(music_source_);
  alGenBuffers(kMusicBuffers, music_buffers_);
  if (!music_made || alGetError() != AL_NO_ERROR)
    std::fprintf(stderr, "audio: cannot set up the music source\n");
}

void OpenAlAudio::set_up_source(ALuint source) {
  // A gain above 1 where the library allows it. The browser's OpenAL refuses a maximum above 1 and keeps
  // 1; its error is read here, so that it is not taken for a failure of the next call (it used to end the
  // voices' loop after the first voice, leaving the page one sound at a time).
  alSourcef(source, AL_MAX_GAIN, kMaxSourceGain);
  alGetError();
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);  // no positions: every sound is heard as is
  alGetError();
}

OpenAlAudio::~OpenAlAudio() {
  if (!context_) return;
  music_stop();
  for (Voice& v : voices_) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    alDeleteSources(1, &v.source);
  }
  alDeleteSources(1, &music_source_);
  alDeleteBuffers(kMusicBuffers, music_buffers_);
  for (auto& [id, s] : sounds_) {
    if (s.buffer) alDeleteBuffers(1, &s.buffer);
    if (s.stream_file) sf_close(s.stream_file);
  }
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

// ---- sound effects ----

void OpenAlAudio::release_buffer(Sound& s) {
  if (s.stream_file) {
    if (stream_ && stream_->file == s.stream_file) close_music_stream();
    sf_close(s.stream_file);
    s.stream_file = nullptr;
  }
  if (!s.buffer) return;
  for (Voice& v : voices_) {
    ALint b = 0;
    alGetSourcei(v.source, AL_BUFFER, &b);
    if (static_cast<ALuint>(b) == s.buffer) {
      alSourceStop(v.source);
      alSourcei(v.source, AL_BUFFER, 0);
      v.instance = 0;
    }
  }
  alDeleteBuffers(1, &s.buffer);
  s.buffer = 0;
}

bool OpenAlAudio::decode_into(Sound& s) {
  SF_INFO info;
  SNDFILE* f = open_sound(s.file, info);
  if (!f) return false;
  // The length was checked against the file's size when it was opened, so this allocation is bounded;
  // a file that decodes short of its length, or with an error, is damaged and stays silent.
  std::vector<short> pcm(static_cast<size_t>(info.frames) * info.channels);
  std::vector<float> scratch;
  sf_count_t got = 0;
  while (got < info.frames) {
    sf_count_t n = read_frames(f, info.channels, pcm.data() + static_cast<size_t>(got) * info.channels,
                               std::min(kSoundChunkFrames, info.frames - got), scratch);
    if (n <= 0) break;
    got += n;
  }
  bool damaged = got < info.frames || sf_error(f) != SF_ERR_NO_ERROR;
  sf_close(f);
  if (damaged) {
    std::fprintf(stderr, "audio: %s is damaged (%lld of %lld frames decode); it stays silent\n",
                 s.file.c_str(), static_cast<long long>(got), static_cast<long long>(info.frames));
    return false;
  }

  alGetError();
  alGenBuffers(1, &s.buffer);
  alBufferData(s.buffer, format_for(info.channels), pcm.data(),
               static_cast<ALsizei>(pcm.size() * sizeof(short)), info.samplerate);
  if (alGetError() != AL_NO_ERROR) {
    std::fprintf(stderr, "audio: OpenAL refused the data of %s\n", s.file.c_str());
    alDeleteBuffers(1, &s.buffer);
    s.buffer = 0;
    return false;
  }
  return true;
}

bool OpenAlAudio::load(SoundId id, const std::string& name, const std::string& file) {
  Sound& s = sounds_[id];
  if (context_) release_buffer(s);
  s.name = name;
  s.file = file;
  s.readable = false;
  if (!context_) return sound_file_decodes(file, kMaxDecodedSeconds);

  SF_INFO info;
  SNDFILE* f = open_sound(file, info);
  if (!f) return false;
  // Long files (the music) are streamed from this handle, opened once; play() decodes them if ever
  // asked to.
  if (info.frames <= static_cast<sf_count_t>(kMaxDecodedSeconds * info.samplerate)) {
    sf_close(f);
    s.readable = decode_into(s);
    return s.readable;
  }
  sf_close(f);
  if (!sound_file_decodes(file, kMaxDecodedSeconds)) return false;
  s.stream_file = open_sound(file, info);
  s.channels = info.channels;
  s.rate = info.samplerate;
  s.readable = s.stream_file != nullptr;
  return s.readable;
}

bool OpenAlAudio::busy(const Voice& v) const {
  if (v.instance == 0) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || state == AL_PAUSED;
}

OpenAlAudio::Voice* OpenAlAudio::find(PlayingId p) {
  if (p == 0) return nullptr;
  for (Voice& v : voices_)
    if (v.instance == p) return busy(v) ? &v : nullptr;
  return nullptr;
}

PlayingId OpenAlAudio::play(SoundId id, double gain, double pitch, int priority, bool loop) {
  if (!context_) return 0;
  auto it = sounds_.find(id);
  if (it == sounds_.end() || !it->second.readable) return 0;
  Sound& s = it->second;
  if (!s.buffer && !decode_into(s)) {
    s.readable = false;
    return 0;
  }

  Voice* chosen = nullptr;
  for (Voice& v : voices_) {
    if (!busy(v)) {
      chosen = &v;
      break;
    }
  }
  if (!chosen) {
    // Every voice is busy: the lowest priority, and the oldest of those, gives way, unless it outranks
    // the newcomer.
    for (Voice& v : voices_)
      if (!chosen || v.priority < chosen->priority ||
          (v.priority == chosen->priority && v.instance < chosen->instance))
        chosen = &v;
    if (!chosen || chosen->priority > priority) return 0;
  }

  ALuint src = chosen->source;
  alSourceStop(src);
  alSourcei(src, AL_BUFFER, static_cast<ALint>(s.buffer));
  alSourcei(src, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(src, AL_GAIN, static_cast<float>(std::max(0.0, gain)));
  alSourcef(src, AL_PITCH, static_cast<float>(std::max(0.01, pitch)));
  alSourcePlay(src);
  chosen->sound = id;
  chosen->priority = priority;
  chosen->instance = next_id_++;
  return chosen->instance;
}

void OpenAlAudio::set_pitch(PlayingId p, double pitch) {
  if (Voice* v = find(p)) alSourcef(v->source, AL_PITCH, static_cast<float>(std::max(0.01, pitch)));
}

void OpenAlAudio::set_gain(PlayingId p, double gain) {
  if (Voice* v = find(p)) alSourcef(v->source, AL_GAIN, static_cast<float>(std::max(0.0, gain)));
}

void OpenAlAudio::stop(PlayingId p) {
  if (Voice* v = find(p)) {
    alSourceStop(v->source);
    v->instance = 0;
  }
}

void OpenAlAudio::stop_sound(SoundId id) {
  for (Voice& v : voices_) {
    if (v.instance != 0 && v.sound == id) {
      alSourceStop(v.source);
      v.instance = 0;
    }
  }
}

bool OpenAlAudio::is_playing(SoundId id) const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [&](const Voice& v) { return v.sound == id && busy(v); });
}

// ---- music ----

void OpenAlAudio::close_music_stream() {
  if (!context_) return;
  alSourceStop(music_source_);
  alSourcei(music_source_, AL_BUFFER, 0);  // unqueues every buffer of a stopped source
  if (stream_ && stream_->file && stream_->owned) sf_close(stream_->file);
  stream_.reset();
}

// Reads the next quarter second of music into the buffer, going back to the start when looping.
// Returns the sample frames put in the buffer; 0 once a one-time track is used up.
int OpenAlAudio::fill_music_buffer(ALuint buffer) {
  Stream& st = *stream_;
  if (st.eof) return 0;
  const int want = std::max(1, static_cast<int>(kMusicBufferSeconds * st.rate));
  music_pcm_.resize(static_cast<size_t>(want) * st.channels);
  int got = 0;
  bool rewound = false;  // guards against a file that yields nothing even from its start
  while (got < want) {
    sf_count_t n =
        read_frames(st.file, st.channels, music_pcm_.data() + static_cast<size_t>(got) * st.channels,
                    want - got, music_scratch_);
    if (n > 0) {
      got += static_cast<int>(n);
      rewound = false;
      continue;
    }
    if (!st.loop || rewound || sf_seek(st.file, 0, SEEK_SET) < 0) {
      st.eof = true;
      break;
    }
    rewound = true;
    ++music_loops_;
  }
  if (got == 0) return 0;
  alBufferData(buffer, format_for(st.channels), music_pcm_.data(),
               static_cast<ALsizei>(static_cast<size_t>(got) * st.channels * sizeof(short)), st.rate);
  music_frames_ += got;
  return got;
}

void OpenAlAudio::music_play(SoundId id, bool loop) {
  music_stop();
  music_on_ = true;
  music_paused_ = false;
  music_frames_ = 0;
  music_loops_ = music_underruns_ = 0;
  if (!context_) return;
  auto it = sounds_.find(id);
  if (it == sounds_.end() || !it->second.readable) return;  // a silent track: the state is still kept

  Sound& s = it->second;
  SF_INFO info{};
  SNDFILE* f = s.stream_file;
  bool owned = false;
  if (f) {
    // The handle kept from load(): back to the start, no new open.
    info.channels = s.channels;
    info.samplerate = s.rate;
    if (sf_seek(f, 0, SEEK_SET) < 0) return;
  } else {
    f = open_sound(s.file, info);
    if (!f) return;
    owned = true;
  }
  stream_ = std::make_unique<Stream>();
  stream_->file = f;
  stream_->owned = owned;
  stream_->channels = info.channels;
  stream_->rate = info.samplerate;
  stream_->loop = loop;

  alSourcei(music_source_, AL_LOOPING, AL_FALSE);
  alSourcef(music_source_, AL_GAIN, static_cast<float>(std::max(0.0, music_gain_)));
  for (ALuint b : music_buffers_) {
    if (fill_music_buffer(b) == 0) break;
    alSourceQueueBuffers(music_source_, 1, &b);
  }
  alSourcePlay(music_source_);
}

void OpenAlAudio::music_pause() {
  if (!music_on_ || music_paused_) return;
  music_paused_ = true;
  if (stream_) alSourcePause(music_source_);
}

void OpenAlAudio::music_resume() {
  if (!music_on_ || !music_paused_) return;
  music_paused_ = false;
  if (stream_) alSourcePlay(music_source_);
}

void OpenAlAudio::music_stop() {
  music_on_ = false;
  music_paused_ = false;
  close_music_stream();
}

void OpenAlAudio::music_gain(double gain) {
  music_gain_ = gain;
  if (context_) alSourcef(music_source_, AL_GAIN, static_cast<float>(std::max(0.0, gain)));
}

void OpenAlAudio::update() {
  if (!context_) return;
  for (Voice& v : voices_)
    if (v.instance != 0 && !busy(v)) v.instance = 0;

  if (!stream_ || !music_on_ || music_paused_) return;
  ALint processed = 0;
  alGetSourcei(music_source_, AL_BUFFERS_PROCESSED, &processed);
  while (processed-- > 0) {
    ALuint b = 0;
    alSourceUnqueueBuffers(music_source_, 1, &b);
    if (fill_music_buffer(b) > 0) alSourceQueueBuffers(music_source_, 1, &b);
  }
  ALint queued = 0, state = AL_STOPPED;
  alGetSourcei(music_source_, AL_BUFFERS_QUEUED, &queued);
  alGetSourcei(music_source_, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING) return;
  if (queued > 0) {
    // The queue ran dry between two frames: carry on from the refilled buffers.
    ++music_underruns_;
    alSourcePlay(music_source_);
  } else {
    music_stop();  // a one-time track has played to its end
  }
}

}  // namespace qm
