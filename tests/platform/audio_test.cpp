// The two audio backends: the recording one used by the simulator, and OpenAL on OpenAL Soft's null
// driver (the real code paths, with no sound card needed).
#include <gtest/gtest.h>
#include <sndfile.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/recording_audio.h"
#include "platform/sdl/openal_audio.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// A temporary folder of generated sound files, removed at the end of the test.
class SoundFiles {
 public:
  SoundFiles() {
    std::string pattern = (fs::temp_directory_path() / "quillomo-audio-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
  }
  ~SoundFiles() { fs::remove_all(dir_); }

  // A 440 Hz tone at half of full scale.
  std::string tone(const std::string& name, double seconds, int channels, int rate, int format) {
    std::string path = (dir_ / name).string();
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    if (!f) return path;
    const long frames = std::lround(seconds * rate);
    std::vector<float> pcm(static_cast<size_t>(frames) * channels);
    for (long i = 0; i < frames; ++i)
      for (int c = 0; c < channels; ++c) pcm[i * channels + c] = 0.5f * std::sin(2 * M_PI * 440 * i / rate);
    EXPECT_EQ(sf_writef_float(f, pcm.data(), frames), frames);
    sf_close(f);
    return path;
  }
  std::string wav(const std::string& name, double seconds) {
    return tone(name, seconds, 1, 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  }
  std::string missing() const { return (dir_ / "missing.ogg").string(); }
  std::string write(const std::string& name, const std::string& bytes) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

 private:
  fs::path dir_;
};

// Runs update() at the game's 30 frames per second for the given wall-clock time, as the null driver
// plays in real time.
void run_frames(Audio& audio, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    audio.update();
    std::this_thread::sleep_for(std::chrono::milliseconds(33));
  }
  audio.update();
}

std::unique_ptr<OpenAlAudio> null_openal() {
  auto audio = std::make_unique<OpenAlAudio>(AudioOutput::null_driver);
  EXPECT_TRUE(audio->has_output()) << "OpenAL Soft's null driver did not open";
  return audio;
}

// ---- what both backends must agree on ----

struct Backend {
  const char* name;
  std::function<std::unique_ptr<Audio>()> make;
};
std::string backend_name(const testing::TestParamInfo<Backend>& info) { return info.param.name; }
const Backend kRecording{"recording", [] { return std::make_unique<RecordingAudio>(); }};
const Backend kOpenAlNull{"openal_null", [] { return std::unique_ptr<Audio>(null_openal()); }};
const Backend kOpenAlSilent{"openal_silent", [] { return std::make_unique<OpenAlAudio>(AudioOutput::none); }};

class MusicChannel : public testing::TestWithParam<Backend> {
 protected:
  SoundFiles files;
};
class Voices : public MusicChannel {};

TEST_P(MusicChannel, States) {
  std::unique_ptr<Audio> audio = GetParam().make();
  audio->load(15, "sndMusic", files.tone("music.ogg", 2, 2, 44100, SF_FORMAT_OGG | SF_FORMAT_VORBIS));

  struct Step {
    const char* what;
    std::function<void(Audio&)> act;
    bool playing, paused;
    double gain;
  };
  const Step steps[] = {
      {"at start", [](Audio&) {}, false, false, 1},
      {"pause while stopped", [](Audio& a) { a.music_pause(); }, false, false, 1},
      {"play", [](Audio& a) { a.music_play(15, true); }, true, false, 1},
      {"gain", [](Audio& a) { a.music_gain(0.4); }, true, false, 0.4},
      {"pause", [](Audio& a) { a.music_pause(); }, true, true, 0.4},
      {"pause again", [](Audio& a) { a.music_pause(); }, true, true, 0.4},
      {"gain while paused", [](Audio& a) { a.music_gain(0.25); }, true, true, 0.25},
      {"resume", [](Audio& a) { a.music_resume(); }, true, false, 0.25},
      {"stop", [](Audio& a) { a.music_stop(); }, false, false, 0.25},
      {"resume while stopped", [](Audio& a) { a.music_resume(); }, false, false, 0.25},
      {"play again keeps the gain", [](Audio& a) { a.music_play(15, true); }, true, false, 0.25},
      {"play while paused restarts",
       [](Audio& a) {
         a.music_pause();
         a.music_play(15, true);
       },
       true, false, 0.25},
  };
  for (const Step& s : steps) {
    s.act(*audio);
    audio->update();
    EXPECT_EQ(audio->music_playing(), s.playing) << s.what;
    EXPECT_EQ(audio->music_paused(), s.paused) << s.what;
    EXPECT_DOUBLE_EQ(audio->music_current_gain(), s.gain) << s.what;
  }
}

TEST_P(Voices, StoppingInstancesAndSounds) {
  std::unique_ptr<Audio> audio = GetParam().make();
  audio->load(1, "sndCow", files.wav("cow.wav", 0.5));
  audio->load(2, "sndDuck", files.wav("duck.wav", 0.5));

  const PlayingId cow1 = audio->play(1, 1, 1, 10, true);
  const PlayingId cow2 = audio->play(1, 0.5, 1.5, 10, true);
  const PlayingId duck = audio->play(2, 2, 1, 10, true);
  EXPECT_GT(cow1, 0);
  EXPECT_GT(cow2, cow1);
  EXPECT_GT(duck, cow2);
  audio->update();
  EXPECT_TRUE(audio->is_playing(1));
  EXPECT_TRUE(audio->is_playing(2));

  audio->stop_sound(1);
  EXPECT_FALSE(audio->is_playing(1));
  EXPECT_TRUE(audio->is_playing(2));

  audio->set_pitch(cow1, 2);  // an ended instance: nothing happens
  audio->stop(cow2);
  audio->stop(duck);
  EXPECT_FALSE(audio->is_playing(2));
  audio->stop(duck);
  EXPECT_GT(audio->play(2, 1, 1, 10, false), duck);
}

INSTANTIATE_TEST_SUITE_P(Audio, MusicChannel, testing::Values(kRecording, kOpenAlNull, kOpenAlSilent),
                         backend_name);
INSTANTIATE_TEST_SUITE_P(Audio, Voices, testing::Values(kRecording, kOpenAlNull), backend_name);

// ---- the recording backend ----

TEST(RecordingAudio, RecordShowsPitchAndGainSetAfterPlay) {
  RecordingAudio audio;
  audio.load(5, "sndLetterSelect", "letter.ogg");
  const PlayingId a = audio.play(5, 0.75, 1, 10, false);
  audio.set_pitch(a, 1.3);
  const PlayingId b = audio.play(5, 0.75, 1, 10, false);
  audio.set_gain(b, 1.5);
  audio.play(7, 1, 1, 3, true);  // never loaded: recorded without a name

  std::vector<RecordingAudio::Played> played = audio.take_played();
  ASSERT_EQ(played.size(), 3u);
  EXPECT_EQ(played[0].name, "sndLetterSelect");
  EXPECT_EQ(played[0].id, a);
  EXPECT_DOUBLE_EQ(played[0].pitch, 1.3);
  EXPECT_DOUBLE_EQ(played[0].gain, 0.75);
  EXPECT_DOUBLE_EQ(played[1].pitch, 1);
  EXPECT_DOUBLE_EQ(played[1].gain, 1.5);
  EXPECT_EQ(played[2].sound, 7);
  EXPECT_EQ(played[2].name, "");
  EXPECT_EQ(played[2].priority, 3);
  EXPECT_TRUE(played[2].loop);

  audio.set_pitch(a, 2);  // already taken: nothing left to change
  EXPECT_TRUE(audio.take_played().empty());
}

TEST(RecordingAudio, OneShotsLastTheirDurationLoopsUntilStopped) {
  struct Case {
    int set_frames;  // 0: leave the default
    bool loop;
    int playing_for;  // update() calls after which it still plays (-1: forever)
  };
  const Case cases[] = {
      {0, false, RecordingAudio::kDefaultDurationFrames - 1},
      {5, false, 4},
      {0, true, -1},
      {5, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "frames " << c.set_frames << " loop " << c.loop);
    RecordingAudio audio;
    if (c.set_frames) audio.set_duration(3, c.set_frames);
    const PlayingId p = audio.play(3, 1, 1, 10, c.loop);
    const int last = c.playing_for < 0 ? 1000 : c.playing_for;
    for (int i = 0; i < last; ++i) audio.update();
    EXPECT_TRUE(audio.is_playing(3));
    audio.update();
    EXPECT_EQ(audio.is_playing(3), c.playing_for < 0);
    audio.stop(p);
    EXPECT_FALSE(audio.is_playing(3));
  }
}

// ---- OpenAL on the null driver ----

TEST(OpenAlAudio, MakesEveryVoiceOrNoneWithoutOutput) {
  // A refused setting on one source (the browser's OpenAL refuses a maximum gain above 1) must not cut
  // the voices short; here the null driver takes every setting, so all of them are made.
  EXPECT_EQ(null_openal()->voice_count(), OpenAlAudio::kVoices);
  EXPECT_EQ(OpenAlAudio(AudioOutput::none).voice_count(), 0);
}

TEST(OpenAlAudio, PlaysAOneShotUntilItsEnd) {
  SoundFiles files;
  auto audio = null_openal();
  audio->load(2, "sndClickDown", files.wav("click.wav", 0.2));
  const PlayingId p = audio->play(2, 2, 1.2, 10, false);
  EXPECT_NE(p, 0);
  EXPECT_TRUE(audio->is_playing(2));
  run_frames(*audio, 0.6);
  EXPECT_FALSE(audio->is_playing(2));
  audio->set_pitch(p, 1.5);  // the instance has ended: no effect, no error
  EXPECT_FALSE(audio->is_playing(2));
}

TEST(OpenAlAudio, BusyVoicesGoToTheLowestPriorityOldestFirst) {
  SoundFiles files;
  auto audio = null_openal();
  const std::string wav = files.wav("tone.wav", 0.5);
  for (SoundId id = 0; id < 4; ++id) audio->load(id, "tone", wav);

  // Fill the 32 voices: sounds 0 and 1 at priority 3 (0 the older), 30 of sound 2 at priority 10.
  ASSERT_NE(audio->play(0, 1, 1, 3, true), 0);
  ASSERT_NE(audio->play(1, 1, 1, 3, true), 0);
  for (int i = 2; i < OpenAlAudio::kVoices; ++i) ASSERT_NE(audio->play(2, 1, 1, 10, true), 0);

  struct Step {
    SoundId sound;
    int priority;
    bool accepted;
    bool playing[4];  // sounds 0..3 afterwards
  };
  const Step steps[] = {
      {3, 2, false, {true, true, true, false}},  // below every busy voice
      {3, 3, true, {false, true, true, true}},   // equal priority: the oldest (sound 0) gives way
      {0, 9, true, {true, false, true, true}},   // sound 1 and 3 tie at 3: sound 1 is older
      {1, 10, true, {true, true, true, false}},  // sound 3 is now the only priority 3
      {3, 8, false, {true, true, true, false}},  // the lowest left is 9
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "sound " << s.sound << " priority " << s.priority);
    EXPECT_EQ(audio->play(s.sound, 1, 1, s.priority, true) != 0, s.accepted);
    for (SoundId id = 0; id < 4; ++id) EXPECT_EQ(audio->is_playing(id), s.playing[id]) << "sound " << id;
  }
}

TEST(OpenAlAudio, StreamsMusicAcrossFramesAndLoops) {
  SoundFiles files;
  const std::string music = files.tone("music.ogg", 2, 2, 44100, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
  for (bool loop : {true, false}) {
    SCOPED_TRACE(loop ? "looping" : "once");
    auto audio = null_openal();
    audio->load(15, "sndMusic", music);
    audio->music_play(15, loop);
    run_frames(*audio, 0.3);

    // Paused, the stream holds its place.
    audio->music_pause();
    const long at_pause = audio->music_frames_streamed();
    run_frames(*audio, 0.5);
    EXPECT_EQ(audio->music_frames_streamed(), at_pause);
    audio->music_resume();

    run_frames(*audio, 2.7);  // 3 s of play in all, past the end of the 2 s file
    EXPECT_EQ(audio->music_playing(), loop);
    EXPECT_EQ(audio->music_underruns(), 0);
    if (loop) {
      EXPECT_GE(audio->music_loops(), 1);
      EXPECT_GT(audio->music_frames_streamed(), 3 * 44100);
    } else {
      EXPECT_EQ(audio->music_loops(), 0);
      EXPECT_EQ(audio->music_frames_streamed(), 2 * 44100);
    }
  }
}

TEST(OpenAlAudio, MissingFilesAndNoOutputAreSilent) {
  SoundFiles files;
  struct Case {
    AudioOutput output;
    bool file_exists;
  };
  const Case cases[] = {
      {AudioOutput::null_driver, false},
      {AudioOutput::none, false},
      {AudioOutput::none, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "output " << static_cast<int>(c.output) << " file " << c.file_exists);
    OpenAlAudio audio(c.output);
    audio.load(4, "sndWrong", c.file_exists ? files.wav("wrong.wav", 0.5) : files.missing());
    audio.load(15, "sndMusic", files.missing());
    EXPECT_EQ(audio.play(4, 1, 1, 10, true), 0);
    EXPECT_FALSE(audio.is_playing(4));
    audio.stop_sound(4);
    audio.music_play(15, true);  // nothing to hear, but the channel's state is kept
    audio.update();
    EXPECT_TRUE(audio.music_playing());
    audio.music_stop();
    EXPECT_FALSE(audio.music_playing());
  }
}

// ---- damaged sound files ----

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Ogg pages carry a CRC-32 (polynomial 0x04C11DB7, not reflected, over the page with its CRC field zero).
uint32_t ogg_crc(const std::string& page) {
  uint32_t crc = 0;
  for (unsigned char byte : page) {
    crc ^= static_cast<uint32_t>(byte) << 24;
    for (int i = 0; i < 8; ++i) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// The Ogg file with its last page claiming `granule` sample frames, its CRC made good, so that the file
// looks whole and lies about its length.
std::string ogg_claiming(std::string ogg, uint64_t granule) {
  size_t last = ogg.rfind("OggS");
  if (last == std::string::npos || ogg.size() < last + 27) return ogg;
  for (int i = 0; i < 8; ++i) ogg[last + 6 + i] = static_cast<char>(granule >> (8 * i));
  for (int i = 0; i < 4; ++i) ogg[last + 22 + i] = 0;
  uint32_t crc = ogg_crc(ogg.substr(last));
  for (int i = 0; i < 4; ++i) ogg[last + 22 + i] = static_cast<char>(crc >> (8 * i));
  return ogg;
}

// A WAV file whose data chunk claims far more bytes than follow.
std::string wav_claiming(std::string wav, uint32_t data_bytes) {
  size_t at = wav.find("data");
  if (at == std::string::npos) return wav;
  for (int i = 0; i < 4; ++i) wav[at + 4 + i] = static_cast<char>(data_bytes >> (8 * i));
  return wav;
}

std::string flip_bits(std::string bytes, size_t from, int count) {
  for (int i = 0; i < count && from < bytes.size(); ++i)
    bytes[from + (i * 997) % (bytes.size() - from)] ^= 0x5A;
  return bytes;
}

TEST(OpenAlAudio, DamagedSoundFilesStaySilentWithOneLineOnStandardError) {
  SoundFiles files;
  // One of the game's own sounds, 1.6 s of Ogg Vorbis in four pages.
  const std::string ogg = file_bytes(std::string(QUILLOMO_ASSETS_DIR) + "/sounds/sndCow.ogg");
  ASSERT_GT(ogg.size(), 8000u);
  const std::string wav = file_bytes(files.wav("good.wav", 0.5));
  // Files that cannot be whole are refused; a cut-short file that still reads as a shorter whole one (cut
  // at a page or sample boundary) may play what it holds.
  struct Case {
    const char* what;
    std::string bytes;
    bool refused;
  } cases[] = {
      {"empty", "", true},
      {"Ogg cut to 100 bytes", ogg.substr(0, 100), true},
      {"Ogg cut short (length unknown)", ogg.substr(0, 5000), true},
      {"Ogg cut before its last page", ogg.substr(0, ogg.rfind("OggS")), false},
      {"Ogg claiming 2^40 frames", ogg_claiming(ogg, uint64_t{1} << 40), true},
      {"Ogg claiming 2^62 frames", ogg_claiming(ogg, uint64_t{1} << 62), true},
      {"Ogg with bit flips in its sound", flip_bits(ogg, ogg.size() / 3, 40), true},
      {"Ogg with bit flips in its headers", flip_bits(ogg, 30, 12), true},
      {"WAV cut short", wav.substr(0, 1000), false},
      {"WAV claiming 2 GB of samples", wav_claiming(wav, 0x7FFFFFF0u), false},
      {"WAV header only", wav.substr(0, 44), true},
      {"not a sound", std::string(5000, 'x'), true},
  };
  auto audio = null_openal();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = files.write("damaged.ogg", c.bytes);
    testing::internal::CaptureStderr();
    audio->load(0, "sndWrong", path);
    audio->load(15, "sndMusic", path);
    const PlayingId p = audio->play(0, 1, 1, 10, false);
    audio->music_play(15, true);
    audio->update();
    const std::string err = testing::internal::GetCapturedStderr();
    // Refused: silent, with one line for each of the two loads. Otherwise the part that decodes plays.
    if (c.refused) {
      EXPECT_EQ(p, 0);
    }
    // A sound that plays may be a few milliseconds long and already over on a busy machine, so only a
    // refusal is checked for what it leaves behind.
    if (p == 0) {
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
      EXPECT_NE(err.find(path), std::string::npos) << err;
      EXPECT_EQ(audio->music_frames_streamed(), 0);
    }
    EXPECT_TRUE(audio->music_playing());  // the channel's state is kept, with or without a sound
    audio->music_stop();
    audio->stop_sound(0);
  }
  // The same backend still plays a good file afterwards.
  audio->load(0, "sndWrong", files.wav("again.wav", 0.5));
  EXPECT_NE(audio->play(0, 1, 1, 10, false), 0);
}

TEST(OpenAlAudio, TheMusicIsOpenedOnceAndRestartsFromItsStart) {
  SoundFiles files;
  const std::string music = files.tone("music.ogg", 12, 2, 44100, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
  auto audio = null_openal();
  audio->load(15, "sndMusic", music);
  // Gone from the disk after loading: every later round start still streams it, from the start.
  fs::remove(music);
  for (int round = 0; round < 2; ++round) {
    audio->music_play(15, true);
    EXPECT_GT(audio->music_frames_streamed(), 0) << "round " << round;
    EXPECT_LE(audio->music_frames_streamed(), OpenAlAudio::kMusicBuffers * 44100 / 4) << "round " << round;
    audio->music_stop();
  }
}

}  // namespace
}  // namespace qm
