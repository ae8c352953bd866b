/*
 * Implements the sf_ calls on top of libvorbisfile. sf_open wraps an OggVorbis_File in a heap
 * handle, reads and seeks go through that handle, and sf_close releases both. Positions and
 * lengths count frames, one sample per channel.
 */
#include <sndfile.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>

struct sf_private_tag {
  OggVorbis_File vf;
  int channels = 0;
  int error = SF_ERR_NO_ERROR;
};

namespace {
// A failed sf_open returns no handle to carry its error, so it stays here until the next sf_open;
// sf_error(nullptr) reads it.
int open_error = SF_ERR_NO_ERROR;

const char* text_of(int error) {
  switch (error) {
    case SF_ERR_NO_ERROR:
      return "No Error.";
    case SF_ERR_UNRECOGNISED_FORMAT:
      return "Not an Ogg Vorbis file, or unreadable.";
    default:
      return "The file is damaged.";
  }
}
}  // namespace

SNDFILE* sf_open(const char* path, int mode, SF_INFO* info) {
  open_error = SF_ERR_UNRECOGNISED_FORMAT;
  if (mode != SFM_READ || !path || !info) return nullptr;
  auto* f = new sf_private_tag;
  if (ov_fopen(path, &f->vf) != 0) {
    delete f;
    return nullptr;
  }
  const vorbis_info* vi = ov_info(&f->vf, -1);
  // Negative for a stream that cannot seek, so such a file is refused and `seekable` can be set to
  // 1 below.
  const ogg_int64_t total = ov_pcm_total(&f->vf, -1);
  if (!vi || vi->channels <= 0 || vi->rate <= 0 || total < 0) {
    ov_clear(&f->vf);
    delete f;
    open_error = SF_ERR_MALFORMED_FILE;
    return nullptr;
  }
  f->channels = vi->channels;
  *info = SF_INFO{total, static_cast<int>(vi->rate), vi->channels, 0, 1, 1};
  open_error = SF_ERR_NO_ERROR;
  return f;
}

int sf_close(SNDFILE* f) {
  if (!f) return 0;
  ov_clear(&f->vf);
  delete f;
  return 0;
}

sf_count_t sf_readf_float(SNDFILE* f, float* out, sf_count_t frames) {
  if (!f || !out || frames <= 0) return 0;
  sf_count_t done = 0;
  while (done < frames) {
    float** pcm = nullptr;
    int section = 0;
    // The cap keeps the cast to int in range; the decoder may return fewer frames, hence the loop.
    const int want = static_cast<int>(std::min<sf_count_t>(frames - done, 4096));
    long n = ov_read_float(&f->vf, &pcm, want, &section);
    if (n == OV_HOLE) continue;  // a gap in the stream: the decoder resynchronises and goes on
    if (n < 0) {
      f->error = SF_ERR_MALFORMED_FILE;
      break;
    }
    if (n == 0) break;
    // A later section with more channels than the first cannot be interleaved into the caller's frames.
    const int channels = std::min(f->channels, ov_info(&f->vf, section)->channels);
    // The decoder gives one array per channel: in stereo with done = 0, frame 5's second sample
    // lands in out[11]. Channels the section lacks become silence.
    for (long i = 0; i < n; ++i)
      for (int c = 0; c < f->channels; ++c)
        out[(done + i) * f->channels + c] = c < channels ? pcm[c][i] : 0.0f;
    done += n;
  }
  return done;
}

sf_count_t sf_seek(SNDFILE* f, sf_count_t frames, int whence) {
  if (!f) return -1;
  sf_count_t target = frames;
  if (whence == SEEK_CUR) target += ov_pcm_tell(&f->vf);
  if (whence == SEEK_END) target += ov_pcm_total(&f->vf, -1);
  // SEEK_END takes negative offsets: -100 in 1000 frames gives 900.
  if (target < 0 || ov_pcm_seek(&f->vf, target) != 0) return -1;
  return target;
}

int sf_error(SNDFILE* f) { return f ? f->error : open_error; }

const char* sf_strerror(SNDFILE* f) { return text_of(sf_error(f)); }
