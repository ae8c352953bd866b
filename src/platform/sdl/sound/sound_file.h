// Reading sound files with libsndfile, for the OpenAL backend and for checking the game's sounds in
// every mode (the simulator plays none, but finds a damaged one all the same).
//
// A file is refused, with one line on standard error, if it cannot be read, has more than two channels,
// an odd sample rate, or claims a length that is unknown (a cut-short Ogg file), empty, longer than ten
// minutes or more than its size can hold. So no buffer sized from that length can be huge.
#pragma once

#include <sndfile.h>

#include <string>
#include <vector>

namespace qm {

constexpr sf_count_t kSoundChunkFrames = 4096;
// Sounds up to this long are decoded whole when loaded; longer ones (the music) are streamed.
constexpr double kDecodedWholeSeconds = 10;

// Opens a sound file for reading, checked as above; null if refused. Nothing is decoded: opening costs
// no scan of the file.
SNDFILE* open_sound(const std::string& file, SF_INFO& info);

// Reads up to `frames` sample frames as 16-bit samples into `out`. Samples are read as floats and
// clamped, so a floating-point file that goes past full scale clips instead of wrapping round.
sf_count_t read_frames(SNDFILE* f, int channels, short* out, sf_count_t frames, std::vector<float>& scratch);

// Whether the file opens and decodes: whole, for sounds of up to `whole_seconds`; longer ones (the
// music) from their last chunk, so that a cut-short file is found without decoding a minute of sound.
// A refused file gets its line on standard error.
bool sound_file_decodes(const std::string& file, double whole_seconds);

}  // namespace qm
