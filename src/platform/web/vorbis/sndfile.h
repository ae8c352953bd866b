// The part of libsndfile's interface that the OpenAL sound backend uses, for the web build, where the
// game's sounds (all Ogg Vorbis) are decoded by libvorbisfile instead: the backend's code stays one.
#pragma once

#include <cstdint>
#include <cstdio>

typedef int64_t sf_count_t;
#define SF_COUNT_MAX INT64_MAX

enum { SFM_READ = 0x10 };
enum { SF_ERR_NO_ERROR = 0, SF_ERR_UNRECOGNISED_FORMAT = 1, SF_ERR_MALFORMED_FILE = 3 };

struct SF_INFO {
  sf_count_t frames;
  int samplerate;
  int channels;
  int format;
  int sections;
  int seekable;
};

typedef struct sf_private_tag SNDFILE;

// Opens an Ogg Vorbis file for reading; null (and sf_strerror(nullptr) says why) otherwise.
SNDFILE* sf_open(const char* path, int mode, SF_INFO* info);
int sf_close(SNDFILE* file);
// Reads up to `frames` frames as interleaved floats in [-1, 1]; fewer at the end or on damage.
sf_count_t sf_readf_float(SNDFILE* file, float* out, sf_count_t frames);
// Moves to a frame (SEEK_SET, SEEK_CUR or SEEK_END); the new position, or -1.
sf_count_t sf_seek(SNDFILE* file, sf_count_t frames, int whence);
int sf_error(SNDFILE* file);
const char* sf_strerror(SNDFILE* file);
