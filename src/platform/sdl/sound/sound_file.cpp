/*
 * Opens sound files, refuses those whose claims are implausible, and turns samples into 16-bit
 * ones. sound_file_decodes drives the rest: open_sound checks the header, then read_frames pulls
 * chunks until the claimed length is reached or a read gives nothing. The caller must close the
 * handle open_sound returns; a refused one is closed here.
 */
#include "platform/sdl/sound/sound_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/storage.h"

namespace qm {

namespace {
// What a sound file may claim before it is refused as damaged. No sound the game ships comes near:
// the densest holds about 7 sample frames per byte of file, the longest (the music) lasts 64 seconds.
constexpr sf_count_t kMaxFramesPerFileByte = 256;
constexpr int kMinRate = 8000, kMaxRate = 192000;
constexpr double kMaxSoundSeconds = 600;

// Gives -1 when stat fails, which any frame count exceeds, so the file is refused.
sf_count_t file_bytes(const std::string& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? static_cast<sf_count_t>(st.st_size) : -1;
}

}  // namespace

SNDFILE* open_sound(const std::string& file, SF_INFO& info) {
  info = {};
  SNDFILE* f = regular_file(file) ? sf_open(file.c_str(), SFM_READ, &info) : nullptr;
  if (!f) {
    std::fprintf(stderr, "audio: cannot read %s: %s\n", file.c_str(), sf_strerror(nullptr));
    return nullptr;
  }
  // The rate is checked before it is multiplied into a length. Dividing the frames avoids overflow
  // and rounds down: a 1000-byte file may claim 256255 frames, not 256256.
  const char* fault = nullptr;
  if (info.channels < 1 || info.channels > 2)
    fault = "only mono and stereo are played";
  else if (info.samplerate < kMinRate || info.samplerate > kMaxRate)
    fault = "its sample rate is out of range";
  else if (info.frames <= 0 || info.frames == SF_COUNT_MAX)
    fault = "its length is unknown or empty";
  else if (info.frames > static_cast<sf_count_t>(kMaxSoundSeconds * info.samplerate) ||
           info.frames / kMaxFramesPerFileByte > file_bytes(file))
    fault = "it claims more sound than the file can hold";
  if (fault) {
    std::fprintf(stderr, "audio: %s is damaged (%s); it stays silent\n", file.c_str(), fault);
    sf_close(f);
    return nullptr;
  }
  return f;
}

sf_count_t read_frames(SNDFILE* f, int channels, short* out, sf_count_t frames, std::vector<float>& scratch) {
  scratch.resize(static_cast<size_t>(frames) * channels);
  sf_count_t n = sf_readf_float(f, scratch.data(), frames);
  if (n <= 0) return 0;
  for (size_t i = 0; i < static_cast<size_t>(n) * channels; ++i) {
    // Full scale 1.0 becomes 32768, one past the largest short, and clamps to 32767.
    float v = scratch[i] * 32768.0f;
    out[i] = static_cast<short>(std::lround(std::clamp(v, -32768.0f, 32767.0f)));
  }
  return n;
}

bool sound_file_decodes(const std::string& file, double whole_seconds) {
  SF_INFO info;
  SNDFILE* f = open_sound(file, info);
  if (!f) return false;
  // Counting starts at the seek point, so reaching info.frames means the end decoded. With
  // whole_seconds 10, 2822400 frames at 44100 Hz exceed 441000 and start at 2818304.
  sf_count_t from = 0;
  if (info.frames > static_cast<sf_count_t>(whole_seconds * info.samplerate))
    from = std::max<sf_count_t>(0, info.frames - kSoundChunkFrames);
  bool ok = from == 0 || sf_seek(f, from, SEEK_SET) == from;
  std::vector<short> chunk(static_cast<size_t>(kSoundChunkFrames) * info.channels);
  std::vector<float> scratch;
  sf_count_t got = from;
  while (ok && got < info.frames) {
    sf_count_t n =
        read_frames(f, info.channels, chunk.data(), std::min(kSoundChunkFrames, info.frames - got), scratch);
    if (n <= 0) break;
    got += n;
  }
  // The error is read while the handle is still open.
  ok = ok && got == info.frames && sf_error(f) == SF_ERR_NO_ERROR;
  sf_close(f);
  if (!ok)
    std::fprintf(stderr, "audio: %s is damaged (%lld of %lld frames decode); it stays silent\n", file.c_str(),
                 static_cast<long long>(got), static_cast<long long>(info.frames));
  return ok;
}

}  // namespace qm
