// sfx.cpp - Quillomo's sound synthesiser.
//
// Renders every sound effect of the game and the round's music from nothing
// but oscillators, envelopes, filters, formant resonators, delay and reverb,
// and writes them as Ogg Vorbis files (44.1 kHz). The output is identical on
// every run: all noise comes from fixed seeds, and the Ogg stream serial
// numbers, which the encoder would otherwise pick at random, are fixed too.
//
// Build: g++ -std=c++20 -O2 tools/sfx/sfx.cpp -lsndfile -o /tmp/sfx
// Run:   /tmp/sfx assets/sounds          (or tools/sfx/make_sounds.sh)

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kDt = 1.0 / kRate;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Mono = std::vector<double>;

int samples(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
double dbToGain(double db) { return std::pow(10.0, db / 20.0); }
double midiToHz(double m) { return 440.0 * std::pow(2.0, (m - 69.0) / 12.0); }
double lerp(double a, double b, double t) { return a + (b - a) * t; }
double smooth01(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// ---------------------------------------------------------------------------
// Randomness: a fixed-seed generator and smooth random curves.

class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  double bipolar() { return 2.0 * uniform() - 1.0; }
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

 private:
  uint64_t state_;
};

// A random curve in [-1, 1] that moves to a new random target `rate` times a
// second with cosine easing: jitter, rumble, tremble.
class SmoothNoise {
 public:
  SmoothNoise(uint64_t seed, double rate) : rng_(seed), step_(rate * kDt) {
    from_ = rng_.bipolar();
    to_ = rng_.bipolar();
  }
  double next() {
    pos_ += step_;
    if (pos_ >= 1.0) {
      pos_ -= 1.0;
      from_ = to_;
      to_ = rng_.bipolar();
    }
    return lerp(from_, to_, 0.5 - 0.5 * std::cos(kPi * pos_));
  }

 private:
  Rng rng_;
  double step_;
  double pos_ = 0.0;
  double from_ = 0.0;
  double to_ = 0.0;
};

// ---------------------------------------------------------------------------
// Envelopes and control curves.

// 0 before t = 0, then a raised-cosine rise to 1 over `a` seconds.
double rise(double t, double a) {
  if (t <= 0.0) return 0.0;
  if (t >= a) return 1.0;
  return 0.5 - 0.5 * std::cos(kPi * t / a);
}

double decay(double t, double tau) { return t < 0.0 ? 0.0 : std::exp(-t / tau); }

// Attack `a`, exponential decay (time constant `d`) towards `s`, and a
// raised-cosine release of `r` seconds that starts at `off`.
double adsr(double t, double a, double d, double s, double r, double off) {
  auto held = [&](double u) { return u < a ? rise(u, a) : s + (1.0 - s) * std::exp(-(u - a) / d); };
  if (t < 0.0) return 0.0;
  if (t < off) return held(t);
  const double u = t - off;
  if (u >= r) return 0.0;
  return held(off) * (0.5 + 0.5 * std::cos(kPi * u / r));
}

// A curve through (time, value) points, eased between them, flat outside.
class Curve {
 public:
  Curve(std::initializer_list<std::pair<double, double>> points) : points_(points) {}
  double operator()(double t) const {
    if (t <= points_.front().first) return points_.front().second;
    for (size_t i = 1; i < points_.size(); ++i) {
      if (t < points_[i].first) {
        const auto& [t0, v0] = points_[i - 1];
        const auto& [t1, v1] = points_[i];
        return lerp(v0, v1, smooth01((t - t0) / (t1 - t0)));
      }
    }
    return points_.back().second;
  }

 private:
  std::vector<std::pair<double, double>> points_;
};

// ---------------------------------------------------------------------------
// Filters.

// Second-order filter with the usual audio-cookbook designs.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double z1 = 0, z2 = 0;

  static Biquad lowpass(double f, double q) { return make(f, q, 0); }
  static Biquad highpass(double f, double q) { return make(f, q, 1); }
  static Biquad bandpass(double f, double q) { return make(f, q, 2); }  // 0 dB at f
  static Biquad peak(double f, double q, double db) {
    Biquad r;
    const double w = kTwoPi * std::min(f, 0.45 * kRate) / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a = std::pow(10.0, db / 40.0);
    const double a0 = 1.0 + alpha / a;
    r.b0 = (1.0 + alpha * a) / a0;
    r.b1 = -2.0 * std::cos(w) / a0;
    r.b2 = (1.0 - alpha * a) / a0;
    r.a1 = r.b1;
    r.a2 = (1.0 - alpha / a) / a0;
    return r;
  }
  double operator()(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }

 private:
  static Biquad make(double f, double q, int kind) {
    Biquad r;
    const double w = kTwoPi * std::min(f, 0.45 * kRate) / kRate;
    const double c = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    if (kind == 0) {
      r.b0 = (1.0 - c) / 2.0 / a0;
      r.b1 = (1.0 - c) / a0;
      r.b2 = r.b0;
    } else if (kind == 1) {
      r.b0 = (1.0 + c) / 2.0 / a0;
      r.b1 = -(1.0 + c) / a0;
      r.b2 = r.b0;
    } else {
      r.b0 = alpha / a0;
      r.b1 = 0.0;
      r.b2 = -alpha / a0;
    }
    r.a1 = -2.0 * c / a0;
    r.a2 = (1.0 - alpha) / a0;
    return r;
  }
};

// State-variable filter (trapezoidal integration) that stays well behaved
// while its cutoff is swept every sample.
class Svf {
 public:
  struct Out {
    double low, band, high;
  };
  void set(double f, double q) {
    const double g = std::tan(kPi * std::clamp(f, 10.0, 0.45 * kRate) / kRate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  Out operator()(double v0) {
    const double v3 = v0 - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return {v2, k_ * v1, v0 - k_ * v1 - v2};  // band output peaks at 0 dB
  }

 private:
  double ic1_ = 0, ic2_ = 0, a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1;
};

struct OnePoleLowpass {
  double a = 1.0, y = 0.0;
  explicit OnePoleLowpass(double f = 1000.0) { set(f); }
  void set(double f) { a = 1.0 - std::exp(-kTwoPi * f * kDt); }
  double operator()(double x) { return y += a * (x - y); }
};

// Two-pole resonator of a formant synthesiser: unity gain at 0 Hz, a peak at
// `f` Hz that is `bw` Hz wide.
class Resonator {
 public:
  void set(double f, double bw) {
    const double r = std::exp(-kPi * bw * kDt);
    c_ = -r * r;
    b_ = 2.0 * r * std::cos(kTwoPi * f * kDt);
    a_ = 1.0 - b_ - c_;
  }
  double operator()(double x) {
    const double y = a_ * x + b_ * y1_ + c_ * y2_;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double a_ = 1, b_ = 0, c_ = 0, y1_ = 0, y2_ = 0;
};

// ---------------------------------------------------------------------------
// Oscillators.

double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Band-limited sawtooth and square from one phase accumulator.
class Osc {
 public:
  explicit Osc(double phase = 0.0) : phase_(phase) {}
  double saw(double f) {
    const double dt = f * kDt;
    const double v = 2.0 * phase_ - 1.0 - polyBlep(phase_, dt);
    advance(dt);
    return v;
  }
  double square(double f) {
    const double dt = f * kDt;
    double half = phase_ + 0.5;
    if (half >= 1.0) half -= 1.0;
    const double v = (phase_ < 0.5 ? 1.0 : -1.0) + polyBlep(phase_, dt) - polyBlep(half, dt);
    advance(dt);
    return v;
  }
  double sine(double f) {
    const double v = std::sin(kTwoPi * phase_);
    advance(f * kDt);
    return v;
  }

 private:
  void advance(double dt) {
    phase_ += dt;
    phase_ -= std::floor(phase_);
  }
  double phase_;
};

// Phase accumulator in radians for sines and FM.
struct Phase {
  double p = 0.0;
  double operator()(double f) {
    const double v = p;
    p += kTwoPi * f * kDt;
    if (p > kTwoPi) p -= kTwoPi;
    return v;
  }
};

// Periodic voice source: the harmonics of f0 below `ceiling` with amplitudes
// k^-tilt (tilt 1 is the bright radiated spectrum of a voice, higher is
// darker), summed with the Chebyshev recurrence. Harmonics fade out near the
// ceiling so that a moving f0 never switches one on or off abruptly.
class VoiceSource {
 public:
  double operator()(double f0, double tilt, double ceiling) {
    phase_ += kTwoPi * f0 * kDt;
    if (phase_ > kTwoPi) phase_ -= kTwoPi;
    half_ += kPi * f0 * kDt;
    if (half_ > kTwoPi) half_ -= kTwoPi;
    const double c2 = 2.0 * std::cos(phase_);
    double prev = 0.0;
    double cur = std::sin(phase_);
    double sum = 0.0;
    for (int k = 1; k * f0 < ceiling; ++k) {
      const double edge = std::clamp((ceiling - k * f0) / (0.25 * ceiling), 0.0, 1.0);
      sum += std::pow(k, -tilt) * edge * cur;
      const double nxt = c2 * cur - prev;
      prev = cur;
      cur = nxt;
    }
    return sum;
  }
  // Cosine at half the voice frequency, for period-doubling roughness.
  double halfCos() const { return std::cos(half_); }

 private:
  double phase_ = 0.0;
  double half_ = 0.0;
};

// ---------------------------------------------------------------------------
// Formant voices for the animals.

struct Vowel {
  std::array<double, 5> f;
  std::array<double, 5> bw;
  Vowel scaled(double k) const {
    Vowel v = *this;
    for (auto& x : v.f) x *= k;
    return v;
  }
};

Vowel mix(const Vowel& a, const Vowel& b, double t) {
  Vowel v{};
  for (int i = 0; i < 5; ++i) {
    v.f[i] = lerp(a.f[i], b.f[i], t);
    v.bw[i] = lerp(a.bw[i], b.bw[i], t);
  }
  return v;
}

// Adult-sized vocal tract; each animal scales it for its own tract length.
const Vowel kVowelA{{800, 1200, 2600, 3500, 4500}, {90, 100, 140, 200, 260}};
const Vowel kVowelAe{{700, 1750, 2600, 3500, 4500}, {90, 110, 150, 200, 260}};
const Vowel kVowelO{{480, 820, 2500, 3400, 4400}, {80, 90, 140, 200, 260}};
const Vowel kVowelU{{320, 720, 2300, 3300, 4300}, {70, 90, 140, 200, 260}};
const Vowel kVowelEr{{480, 1250, 1650, 3200, 4200}, {90, 110, 130, 200, 260}};
const Vowel kVowelM{{270, 1100, 2300, 3300, 4300}, {120, 500, 700, 800, 900}};

// Vowel targets along time, eased from one to the next.
class VowelPath {
 public:
  VowelPath(std::initializer_list<std::pair<double, Vowel>> keys) : keys_(keys) {}
  Vowel operator()(double t) const {
    if (t <= keys_.front().first) return keys_.front().second;
    for (size_t i = 1; i < keys_.size(); ++i) {
      if (t < keys_[i].first) {
        const double u = (t - keys_[i - 1].first) / (keys_[i].first - keys_[i - 1].first);
        return mix(keys_[i - 1].second, keys_[i].second, smooth01(u));
      }
    }
    return keys_.back().second;
  }

 private:
  std::vector<std::pair<double, Vowel>> keys_;
};

struct VoiceParams {
  double length = 1.0;
  std::function<double(double)> f0;     // Hz
  std::function<double(double)> level;  // loudness envelope
  std::function<Vowel(double)> vowel;
  double tilt = 1.0;
  double ceiling = 8000.0;
  double jitter = 0.01;                       // random f0 wobble, as a fraction
  double jitterRate = 18.0;                   // Hz
  double breath = 0.05;                       // aspiration noise, relative to the voice
  std::function<double(double)> breathLevel;  // optional extra noise envelope
  double roughness = 0.0;                     // depth of the f0/2 modulation
  double shimmer = 0.0;                       // random loudness wobble
  double shimmerRate = 30.0;
  uint64_t seed = 1;
};

// A glottal source with jitter and roughness, plus aspiration noise, through a
// cascade of five moving formant resonators.
Mono voice(const VoiceParams& s) {
  Mono out(samples(s.length));
  VoiceSource src;
  Rng noise(s.seed);
  SmoothNoise jitter(s.seed + 1, s.jitterRate);
  SmoothNoise shimmer(s.seed + 2, s.shimmerRate);
  std::array<Resonator, 5> tract;
  OnePoleLowpass breathColour(5000.0);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = i * kDt;
    if (i % 32 == 0) {
      const Vowel v = s.vowel(t);
      for (int k = 0; k < 5; ++k) tract[k].set(v.f[k], v.bw[k]);
    }
    const double f0 = s.f0(t) * (1.0 + s.jitter * jitter.next());
    double voiced = src(f0, s.tilt, s.ceiling);
    voiced *= 1.0 - s.roughness * (0.5 + 0.5 * src.halfCos());
    voiced *= 1.0 + s.shimmer * shimmer.next();
    double air = breathColour(noise.bipolar()) * (s.breath + (s.breathLevel ? s.breathLevel(t) : 0.0));
    double x = (voiced * 0.25 + air) * s.level(t);
    for (auto& r : tract) x = r(x);
    out[i] = x;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Mixing helpers.

void addAt(Mono& dst, const Mono& src, double at, double gain = 1.0) {
  const int off = samples(at);
  for (size_t i = 0; i < src.size(); ++i) {
    const size_t j = off + i;
    if (j >= dst.size()) break;
    dst[j] += gain * src[i];
  }
}

// Renders fn(t) for t in [0, length) into a new buffer.
template <class F>
Mono render(double length, F&& fn) {
  Mono out(samples(length));
  for (size_t i = 0; i < out.size(); ++i) out[i] = fn(i * kDt);
  return out;
}

// Fades the sound out from `from` seconds over `length` and drops the rest.
void fadeTail(Mono& x, double from, double length) {
  x.resize(std::min(x.size(), static_cast<size_t>(samples(from + length))));
  for (size_t i = samples(from); i < x.size(); ++i) x[i] *= 1.0 - rise(i * kDt - from, length);
}

double peakOf(const Mono& x) {
  double p = 0.0;
  for (double v : x) p = std::max(p, std::abs(v));
  return p;
}

struct Finish {
  double peakDb = -1.0;
  bool trim = true;
  bool dcBlock = true;
  double fadeIn = 0.001;
  double fadeOut = 0.02;
};

// Removes DC, trims silence at both ends, fades the ends and sets the peak.
std::vector<float> finish(Mono x, const Finish& opt) {
  if (opt.dcBlock) {
    const double r = 1.0 - kTwoPi * 10.0 / kRate;
    double x1 = 0.0, y1 = 0.0;
    for (double& v : x) {
      const double y = v - x1 + r * y1;
      x1 = v;
      y1 = y;
      v = y;
    }
  }
  if (opt.trim) {
    const double p = peakOf(x);
    size_t first = 0;
    while (first < x.size() && std::abs(x[first]) < p * 1e-3) ++first;
    size_t last = x.size();
    while (last > first && std::abs(x[last - 1]) < p * 3e-4) --last;
    x = Mono(x.begin() + first, x.begin() + last);
  }
  const size_t in = std::min(x.size() / 4, static_cast<size_t>(samples(opt.fadeIn)));
  const size_t out = std::min(x.size() / 4, static_cast<size_t>(samples(opt.fadeOut)));
  for (size_t i = 0; i < in; ++i) x[i] *= rise(static_cast<double>(i), static_cast<double>(in));
  for (size_t i = 0; i < out; ++i)
    x[x.size() - 1 - i] *= rise(static_cast<double>(i), static_cast<double>(out));
  const double gain = dbToGain(opt.peakDb) / peakOf(x);
  std::vector<float> f(x.size());
  for (size_t i = 0; i < x.size(); ++i) f[i] = static_cast<float>(x[i] * gain);
  return f;
}

// ---------------------------------------------------------------------------
// Ogg Vorbis output.

uint32_t oggCrc(const unsigned char* data, size_t n) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : (r << 1);
      t[i] = r;
    }
    return t;
  }();
  uint32_t crc = 0;
  for (size_t i = 0; i < n; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
  return crc;
}

void putLe32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The encoder gives each stream a random serial number; setting a fixed one
// (and the page checksums that cover it) makes the files reproducible.
bool setOggSerial(const std::string& path, uint32_t serial) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  size_t pos = 0;
  while (pos + 27 <= b.size()) {
    if (b[pos] != 'O' || b[pos + 1] != 'g' || b[pos + 2] != 'g' || b[pos + 3] != 'S') return false;
    const size_t segments = b[pos + 26];
    if (pos + 27 + segments > b.size()) return false;
    size_t size = 27 + segments;
    for (size_t i = 0; i < segments; ++i) size += b[pos + 27 + i];
    if (pos + size > b.size()) return false;
    putLe32(&b[pos + 14], serial);
    putLe32(&b[pos + 22], 0);
    putLe32(&b[pos + 22], oggCrc(&b[pos], size));
    pos += size;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return pos == b.size() && out.good();
}

bool writeOgg(const std::string& path, const std::vector<float>& interleaved, int channels, double quality,
              uint32_t serial) {
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = channels;
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (f == nullptr) {
    std::fprintf(stderr, "sfx: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
    return false;
  }
  double level = 1.0 - quality;  // libsndfile: 0 = best quality, 1 = smallest
  sf_command(f, SFC_SET_COMPRESSION_LEVEL, &level, sizeof(level));
  // Small blocks: the encoder keeps a whole block's analysis on the stack.
  const sf_count_t frames = static_cast<sf_count_t>(interleaved.size() / channels);
  bool ok = true;
  for (sf_count_t done = 0; done < frames && ok;) {
    const sf_count_t block = std::min<sf_count_t>(4096, frames - done);
    ok = sf_writef_float(f, interleaved.data() + done * channels, block) == block;
    done += block;
  }
  sf_close(f);
  return ok && setOggSerial(path, serial);
}

// ===========================================================================
// The sound effects.

Mono explosion() {
  Rng rng(101);
  Svf burstFilter, rumbleFilter, crackleFilter;
  SmoothNoise rumbleWobble(102, 9.0);
  Phase thumpPhase, subPhase;
  OnePoleLowpass brown(120.0);
  double crackle = 0.0;
  return render(1.3, [&](double t) {
    // Low thump: a sine falling from 110 Hz to 38 Hz.
    const double fThump = 38.0 + 72.0 * std::exp(-t / 0.09);
    const double thump = std::sin(thumpPhase(fThump)) * rise(t, 0.004) * decay(t, 0.28);
    const double sub = std::sin(subPhase(fThump * 0.5 + 12.0)) * rise(t, 0.01) * decay(t, 0.45) * 0.5;
    // Noisy burst: white noise under a closing low-pass.
    burstFilter.set(250.0 + 5500.0 * std::exp(-t / 0.10), 0.9);
    const double burst =
        burstFilter(rng.bipolar()).low * rise(t, 0.002) * (0.7 * decay(t, 0.07) + 0.3 * decay(t, 0.35));
    // Rumbling decay: brown noise, wobbling in loudness.
    rumbleFilter.set(140.0 + 700.0 * std::exp(-t / 0.35), 1.1);
    const double wob = 0.65 + 0.35 * rumbleWobble.next();
    const double rumble = rumbleFilter(brown(rng.bipolar()) * 8.0).low * wob * rise(t, 0.03) * decay(t, 0.42);
    // Debris crackles that thin out.
    if (rng.uniform() < 0.003 * decay(t, 0.35)) crackle = rng.range(0.3, 1.0);
    crackle *= 0.996;
    crackleFilter.set(1200.0, 1.2);
    const double crackles = crackleFilter(crackle * rng.bipolar()).low * 0.35;
    const double mixv = 1.1 * thump + sub + 0.9 * burst + 1.2 * rumble + crackles;
    return std::tanh(1.6 * mixv) * (1.0 - rise(t - 1.1, 0.2));
  });
}

// A soft bell tone: FM with a gentle, quickly fading index.
double chimeTone(Phase& carrier, Phase& modulator, double f, double t, double tau) {
  const double index = 0.25 + 0.9 * decay(t, 0.05);
  const double m = std::sin(modulator(2.0 * f));
  return std::sin(carrier(f) + index * m) * rise(t, 0.004) * decay(t, tau);
}

Mono pause() {
  Mono out(samples(1.3));
  const std::array<std::pair<double, double>, 2> notes{{{0.0, 880.0}, {0.13, 659.26}}};  // A5, E5
  for (const auto& [at, note] : notes) {
    const double f = note;  // Clang 14 cannot capture a structured binding in a lambda
    Phase c, m, c2;
    addAt(out,
          render(1.15,
                 [&](double t) {
                   return chimeTone(c, m, f, t, 0.16) +
                          0.2 * std::sin(c2(f * 3.0)) * decay(t, 0.05) * rise(t, 0.004);
                 }),
          at, at == 0.0 ? 1.0 : 0.9);
  }
  fadeTail(out, 0.4, 0.25);
  return out;
}

Mono click(bool down) {
  Rng rng(down ? 201 : 202);
  Phase tone, body;
  Biquad snap = Biquad::bandpass(down ? 3000.0 : 5200.0, 1.4);
  const double f0 = down ? 1500.0 : 2100.0;
  const double f1 = down ? 900.0 : 1500.0;
  return render(down ? 0.04 : 0.03, [&](double t) {
    const double f = f1 + (f0 - f1) * std::exp(-t / 0.004);
    const double ping = std::sin(tone(f)) * rise(t, 0.0004) * decay(t, down ? 0.006 : 0.0045);
    const double noise = snap(rng.bipolar()) * rise(t, 0.0003) * decay(t, down ? 0.003 : 0.002);
    const double knock = down ? 0.5 * std::sin(body(420.0)) * rise(t, 0.001) * decay(t, 0.008) : 0.0;
    return ping + 1.6 * noise + knock;
  });
}

Mono wordAccepted() {
  Mono out(samples(1.3));
  const std::array<double, 4> notes{84, 88, 91, 96};  // C6 E6 G6 C7
  for (size_t i = 0; i < notes.size(); ++i) {
    const double f = midiToHz(notes[i]);
    Phase c, m, oct;
    addAt(out,
          render(1.05,
                 [&](double t) {
                   return chimeTone(c, m, f, t, 0.14) +
                          0.25 * std::sin(oct(2.0 * f)) * rise(t, 0.002) * decay(t, 0.06);
                 }),
          0.06 * i, 0.8 + 0.07 * i);
  }
  // Sparkle: short high glints from the C major pentatonic.
  Rng rng(301);
  const std::array<double, 5> glints{100, 103, 105, 108, 110};  // E7 G7 A7 C8 D8
  for (int i = 0; i < 9; ++i) {
    const double at = 0.2 + 0.04 * i + rng.range(0.0, 0.02);
    const double f = midiToHz(glints[rng.next() % glints.size()]);
    const double g = rng.range(0.12, 0.3) * (1.0 - 0.07 * i);
    Phase p;
    addAt(out, render(0.12, [&](double t) { return std::sin(p(f)) * rise(t, 0.001) * decay(t, 0.03); }), at,
          g);
  }
  // A short echo gives the sparkle some air.
  Mono wet = out;
  const int d = samples(0.085);
  for (size_t i = d; i < wet.size(); ++i) wet[i] += 0.3 * wet[i - d];
  fadeTail(wet, 0.45, 0.25);
  return wet;
}

Mono letterSelect() {
  Phase p;
  return render(0.13, [&](double t) {
    const double f = 300.0 + 220.0 * (1.0 - std::exp(-t / 0.018));
    const double ph = p(f);
    const double tone = std::sin(ph) + 0.25 * std::sin(2.0 * ph) + 0.06 * std::sin(3.0 * ph);
    return tone * rise(t, 0.003) * decay(t, 0.035) * (1.0 - rise(t - 0.1, 0.03));
  });
}

Mono wrong() {
  Mono out(samples(0.48));
  const std::array<std::tuple<double, double, double>, 2> notes{{{0.0, 311.13, 0.14}, {0.16, 233.08, 0.24}}};
  for (const auto& [at, note, length] : notes) {
    const double f = note, len = length;  // as above: the lambda captures copies
    Osc a, b(0.3);
    Svf lp;
    lp.set(1500.0, 0.8);
    addAt(out,
          render(len + 0.05,
                 [&](double t) {
                   const double bend = 1.0 - 0.03 * rise(t, len);
                   const double buzz = 0.5 * a.saw(f * bend) + 0.5 * b.square(f * bend * 1.006);
                   return lp(buzz).low * adsr(t, 0.006, 0.08, 0.7, 0.04, len);
                 }),
          at);
  }
  return out;
}

// A soft "no": two hummed notes falling a minor third, round sine tones with a slow start, far quieter
// and gentler than the buzz of clearing a selection.
Mono noWord() {
  Mono out(samples(0.5));
  const std::array<std::tuple<double, double, double>, 2> notes{{{0.0, 392.0, 0.13}, {0.17, 329.63, 0.2}}};
  for (const auto& [at, note, length] : notes) {
    const double f = note, len = length;  // the lambda captures copies, as in wrong()
    Phase p;
    addAt(out,
          render(len + 0.12,
                 [&](double t) {
                   const double bend = 1.0 - 0.02 * rise(t, len);
                   const double ph = p(f * bend);
                   const double tone = std::sin(ph) + 0.18 * std::sin(2.0 * ph) + 0.04 * std::sin(3.0 * ph);
                   return tone * adsr(t, 0.025, 0.07, 0.65, 0.1, len);
                 }),
          at, 0.7);
  }
  return out;
}

Mono stamp() {
  Rng rng(401);
  Phase knock;
  Biquad body = Biquad::bandpass(170.0, 4.0);
  Biquad snap = Biquad::highpass(2500.0, 0.7);
  Biquad paper = Biquad::bandpass(2300.0, 0.8);
  return render(0.35, [&](double t) {
    const double f = 52.0 + 130.0 * std::exp(-t / 0.02);
    const double low = std::sin(knock(f)) * rise(t, 0.001) * decay(t, 0.07);
    const double n = rng.bipolar();
    const double wood = body(n) * rise(t, 0.001) * decay(t, 0.05) * 3.0;
    const double click = snap(n) * decay(t, 0.003) * 0.5;
    const double slap = paper(n) * rise(t - 0.002, 0.001) * decay(t - 0.002, 0.025) * 0.9;
    return std::tanh(1.8 * (low + wood + click + slap));
  });
}

Mono sheep() {
  VoiceParams s;
  s.length = 0.95;
  s.seed = 501;
  const Curve pitch{{0.0, 300.0}, {0.12, 355.0}, {0.6, 340.0}, {0.95, 290.0}};
  // The bleat: a strong 7 Hz quaver in both pitch and loudness.
  s.f0 = [pitch](double t) {
    return pitch(t) * (1.0 + 0.055 * std::sin(kTwoPi * 7.0 * t) * rise(t - 0.08, 0.1));
  };
  s.level = [](double t) {
    const double trem = 1.0 - 0.5 * rise(t - 0.08, 0.1) * (0.5 + 0.5 * std::sin(kTwoPi * 7.0 * t - 0.6));
    return adsr(t, 0.05, 0.3, 0.8, 0.2, 0.75) * trem;
  };
  const VowelPath path{{0.0, kVowelM.scaled(1.1)},
                       {0.07, kVowelA.scaled(1.1)},
                       {0.55, kVowelAe.scaled(1.1)},
                       {0.95, kVowelAe.scaled(1.1)}};
  s.vowel = path;
  s.tilt = 0.9;
  s.breath = 0.03;
  s.jitter = 0.012;
  s.roughness = 0.08;
  return voice(s);
}

Mono cow() {
  VoiceParams s;
  s.length = 1.6;
  s.seed = 601;
  const Curve pitch{{0.0, 112.0}, {0.3, 134.0}, {0.9, 122.0}, {1.6, 96.0}};
  s.f0 = [pitch](double t) { return pitch(t) * (1.0 + 0.012 * std::sin(kTwoPi * 5.0 * t)); };
  // "m" murmur first, then the mouth opens and the moo swells.
  const Curve loud{{0.0, 0.0}, {0.05, 0.35}, {0.15, 0.45}, {0.4, 1.0}, {1.15, 0.9}, {1.6, 0.0}};
  s.level = loud;
  const double k = 0.85;  // a long vocal tract
  const VowelPath path{{0.0, kVowelM.scaled(k)},
                       {0.12, kVowelM.scaled(k)},
                       {0.38, kVowelO.scaled(k)},
                       {1.3, kVowelU.scaled(k)}};
  s.vowel = path;
  s.tilt = 0.8;
  s.ceiling = 7000.0;
  s.breath = 0.04;
  s.jitter = 0.01;
  s.roughness = 0.18;
  return voice(s);
}

Mono zombie() {
  VoiceParams s;
  s.length = 1.9;
  s.seed = 701;
  const Curve pitch{{0.0, 78.0}, {0.4, 92.0}, {1.1, 84.0}, {1.9, 55.0}};
  s.f0 = pitch;
  s.jitter = 0.08;  // an unsteady, creaky voice
  s.jitterRate = 14.0;
  s.shimmer = 0.45;
  s.shimmerRate = 35.0;
  s.roughness = 0.45;
  const Curve loud{{0.0, 0.0}, {0.2, 0.8}, {0.7, 1.0}, {1.3, 0.85}, {1.9, 0.0}};
  s.level = loud;
  const VowelPath path{{0.0, kVowelU.scaled(0.92)},
                       {0.75, kVowelU.scaled(0.92)},
                       {1.2, kVowelEr.scaled(0.92)},
                       {1.9, kVowelA.scaled(0.85)}};
  s.vowel = path;
  s.tilt = 0.85;
  s.ceiling = 7000.0;
  s.breath = 0.08;
  const Curve gargle{{0.0, 0.0}, {1.2, 0.03}, {1.5, 0.25}, {1.9, 0.2}};  // the breathy "gh" at the end
  s.breathLevel = gargle;
  Mono v = voice(s);
  Biquad lp = Biquad::lowpass(3200.0, 0.7);
  const double p = peakOf(v);
  for (double& x : v) x = lp(std::tanh(2.5 * x / p));
  return v;
}

// One chicken syllable: a hard "b"/"k" onset, a short voiced vowel and a stop.
Mono cluck(double length, const Curve& pitch, const VowelPath& vowels, uint64_t seed, bool stopAtEnd) {
  VoiceParams s;
  s.length = length;
  s.seed = seed;
  s.f0 = pitch;
  s.level = [length, stopAtEnd](double t) {
    return stopAtEnd ? adsr(t, 0.006, 0.05, 0.6, 0.006, length - 0.012)
                     : adsr(t, 0.01, 0.2, 0.75, 0.12, length - 0.12);
  };
  s.vowel = vowels;
  s.tilt = 0.75;
  s.ceiling = 9000.0;
  s.jitter = 0.03;
  s.roughness = 0.25;
  s.breath = 0.05;
  return voice(s);
}

Mono stopBurst(double f, uint64_t seed) {
  Rng rng(seed);
  Biquad bp = Biquad::bandpass(f, 1.5);
  return render(0.025, [&](double t) { return bp(rng.bipolar()) * rise(t, 0.001) * decay(t, 0.006); });
}

Mono chicken() {
  Mono out(samples(1.15));
  const double k = 1.55;  // a small head
  const VowelPath buk{{0.0, kVowelU.scaled(k)}, {0.03, kVowelO.scaled(k)}, {0.08, kVowelU.scaled(k)}};
  const std::array<double, 3> starts{0.0, 0.2, 0.4};
  for (size_t i = 0; i < starts.size(); ++i) {
    const Curve pitch{{0.0, 470.0 - 15.0 * i}, {0.08, 380.0}};
    addAt(out, cluck(0.08, pitch, buk, 801 + i, true), starts[i], 1.0 - 0.1 * i);
    addAt(out, stopBurst(2600.0, 811 + i), starts[i] + 0.078, 0.35);
  }
  // "...kaaw": a rising, then falling squawk opening from "a" to "aw".
  addAt(out, stopBurst(2200.0, 821), 0.56, 0.6);
  const Curve pitch{{0.0, 430.0}, {0.12, 720.0}, {0.3, 680.0}, {0.52, 480.0}};
  const VowelPath kaaw{{0.0, kVowelAe.scaled(k)}, {0.1, kVowelA.scaled(k)}, {0.52, kVowelO.scaled(k)}};
  addAt(out, cluck(0.52, pitch, kaaw, 831, false), 0.575, 1.1);
  return out;
}

Mono quack(uint64_t seed, double pitchScale) {
  VoiceParams s;
  s.length = 0.24;
  s.seed = seed;
  const Curve pitch{{0.0, 290.0 * pitchScale}, {0.05, 310.0 * pitchScale}, {0.24, 240.0 * pitchScale}};
  s.f0 = pitch;
  s.level = [](double t) { return adsr(t, 0.012, 0.08, 0.7, 0.06, 0.18); };
  const double k = 1.25;
  const VowelPath path{{0.0, kVowelU.scaled(k)}, {0.06, kVowelA.scaled(k)}, {0.24, kVowelAe.scaled(k)}};
  s.vowel = path;
  s.tilt = 0.55;  // a bright, buzzy pulse
  s.ceiling = 9000.0;
  s.roughness = 0.5;
  s.jitter = 0.03;
  s.shimmer = 0.25;
  s.shimmerRate = 60.0;
  s.breath = 0.04;
  Mono v = voice(s);
  // Nasal colour: no body, strong nasal resonances, a dip where a mouth would be open.
  Biquad hp = Biquad::highpass(550.0, 0.8);
  Biquad nasal1 = Biquad::peak(1500.0, 2.5, 7.0);
  Biquad nasal2 = Biquad::peak(2900.0, 3.0, 9.0);
  Biquad notch = Biquad::peak(900.0, 3.0, -8.0);
  for (double& x : v) x = notch(nasal2(nasal1(hp(x))));
  return v;
}

Mono duck() {
  Mono out(samples(0.7));
  addAt(out, stopBurst(2400.0, 901), 0.0, 0.25);
  addAt(out, quack(902, 1.0), 0.008);
  addAt(out, stopBurst(2400.0, 903), 0.33, 0.25);
  addAt(out, quack(904, 0.94), 0.338, 0.9);
  return out;
}

Mono transition() {
  Rng rng(1001);
  Svf band, air;
  OnePoleLowpass pink(2500.0);
  return render(0.42, [&](double t) {
    const double u = t / 0.42;
    band.set(300.0 * std::pow(14.0, u), 1.6);
    air.set(5000.0, 0.6);
    const double n = rng.bipolar();
    const double body = band(n + 0.5 * pink(n)).band;
    const double hiss = air(n).band * 0.15;
    const double env = std::pow(std::sin(kPi * u), 1.6);
    return (body + hiss) * env;
  });
}

// Exactly one second, tick at 0 and tock at 0.5 s; tails wrap around the end
// so the file loops without a seam.
Mono tickTock() {
  Mono out(kRate, 0.0);
  auto hit = [&](double at, double fRes, double fTone, double fWood, uint64_t seed) {
    Rng rng(seed);
    Biquad res = Biquad::bandpass(fRes, 6.0);
    Biquad wood = Biquad::bandpass(fWood, 12.0);
    Phase tone, ping;
    const Mono h = render(0.09, [&](double t) {
      const double n = rng.bipolar();
      const double env = rise(t, 0.0003);
      return env * (1.4 * res(n) * decay(t, 0.005) + 0.5 * std::sin(tone(fTone)) * decay(t, 0.010) +
                    0.25 * std::sin(ping(2.3 * fTone)) * decay(t, 0.004) + 2.0 * wood(n) * decay(t, 0.016));
    });
    const int off = samples(at);
    for (size_t i = 0; i < h.size(); ++i) out[(off + i) % out.size()] += h[i];
  };
  hit(0.0, 3400.0, 2300.0, 1250.0, 1101);
  hit(0.5, 1900.0, 1350.0, 720.0, 1102);
  return out;
}

// ===========================================================================
// The round's music: 32 bars at 120 bpm in C major, 64 s, stereo.

constexpr double kBeat = 0.5;
constexpr double kBar = 4.0 * kBeat;
constexpr int kBars = 32;
constexpr double kSongLength = kBars * kBar;

struct Stereo {
  Mono l, r;
  explicit Stereo(size_t n) : l(n, 0.0), r(n, 0.0) {}
};

// Mixing desk: a dry stereo bus and two mono sends (reverb, echo).
struct Desk {
  Stereo dry;
  Mono reverbSend, echoSend;
  explicit Desk(size_t n) : dry(n), reverbSend(n, 0.0), echoSend(n, 0.0) {}

  // Plays fn(t) for `length` seconds from `at`, panned (-1 left .. 1 right).
  template <class F>
  void play(double at, double length, double pan, double reverb, double echo, F&& fn) {
    const double gl = std::cos((pan + 1.0) * kPi / 4.0) * std::sqrt(2.0);
    const double gr = std::sin((pan + 1.0) * kPi / 4.0) * std::sqrt(2.0);
    const long off = std::lround(at * kRate);
    const long n = samples(length);
    for (long i = 0; i < n; ++i) {
      const long j = off + i;
      const double v = fn(i * kDt);
      if (j < 0 || j >= static_cast<long>(dry.l.size())) continue;
      dry.l[j] += gl * v;
      dry.r[j] += gr * v;
      reverbSend[j] += reverb * v;
      echoSend[j] += echo * v;
    }
  }
};

// Stereo reverb: eight damped combs and four all-passes per side, the right
// side with slightly longer delays.
class Reverb {
 public:
  Reverb(double room, double damp) {
    const std::array<int, 8> combs{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    const std::array<int, 4> passes{556, 441, 341, 225};
    for (int side = 0; side < 2; ++side) {
      for (int c : combs) side_[side].combs.push_back(Comb(c + 23 * side, room * 0.28 + 0.7, damp * 0.4));
      for (int a : passes) side_[side].passes.push_back(AllPass(a + 23 * side));
    }
  }
  std::pair<double, double> operator()(double in) {
    in *= 0.015;
    double out[2];
    for (int s = 0; s < 2; ++s) {
      double acc = 0.0;
      for (auto& c : side_[s].combs) acc += c(in);
      for (auto& a : side_[s].passes) acc = a(acc);
      out[s] = acc;
    }
    return {out[0], out[1]};
  }

 private:
  struct Comb {
    std::vector<double> buf;
    size_t i = 0;
    double feedback, damp, store = 0.0;
    Comb(int n, double fb, double d) : buf(n, 0.0), feedback(fb), damp(d) {}
    double operator()(double x) {
      const double y = buf[i];
      store = y * (1.0 - damp) + store * damp;
      buf[i] = x + store * feedback;
      if (++i == buf.size()) i = 0;
      return y;
    }
  };
  struct AllPass {
    std::vector<double> buf;
    size_t i = 0;
    explicit AllPass(int n) : buf(n, 0.0) {}
    double operator()(double x) {
      const double b = buf[i];
      buf[i] = x + b * 0.5;
      if (++i == buf.size()) i = 0;
      return b - x;
    }
  };
  struct Side {
    std::vector<Comb> combs;
    std::vector<AllPass> passes;
  };
  std::array<Side, 2> side_;
};

// Note names like "C6", "F#4", "Bb3" to MIDI numbers.
int noteNumber(const std::string& name) {
  static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int n = base[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#') ++n, ++i;
  if (name[i] == 'b') --n, ++i;
  return n + 12 * (std::stoi(name.substr(i)) + 1);
}

struct Note {
  double beat;   // start, in beats from the top of the song
  double beats;  // length in beats
  int midi;
  double velocity;
};

// Parses "G5:1 C6:1 E6:2 R:2 | ..." (lengths in eighths, R is a rest).
std::vector<Note> melodyLine(const std::string& text, double startBeat) {
  std::vector<Note> notes;
  std::string spaced = text;
  std::replace(spaced.begin(), spaced.end(), '|', ' ');  // bar lines are only for the reader
  std::istringstream in(spaced);
  std::string token;
  double beat = startBeat;
  while (in >> token) {
    const size_t colon = token.find(':');
    const double eighths = std::stod(token.substr(colon + 1));
    const std::string name = token.substr(0, colon);
    if (name != "R") notes.push_back({beat, eighths / 2.0, noteNumber(name), 1.0});
    beat += eighths / 2.0;
  }
  return notes;
}

struct Chord {
  int root;  // pitch class
  bool minor;
};

Chord chordOf(const std::string& name) {
  const int root = noteNumber(name.substr(0, 1) + "0") % 12;
  return {root, name.size() > 1 && name[1] == 'm'};
}

// The three chord tones, voiced close between G3 and F#4.
std::array<int, 3> voicing(const Chord& c) {
  std::array<int, 3> tones{c.root, c.root + (c.minor ? 3 : 4), c.root + 7};
  for (int& t : tones) {
    t %= 12;
    t += 48;
    if (t < 55) t += 12;
  }
  std::sort(tones.begin(), tones.end());
  return tones;
}

// --- Instruments. Each returns the signal of one note as a function of time.

// Lead: two-operator FM, bright at the attack and mellow while held, with a
// late vibrato.
auto leadVoice(double f, double held) {
  return [f, held, c = Phase{}, m = Phase{}, c2 = Phase{}](double t) mutable {
    const double vib = 1.0 + 0.004 * std::sin(kTwoPi * 5.5 * t) * rise(t - 0.25, 0.25);
    const double index = 0.55 + 1.5 * decay(t, 0.06);
    const double mod = std::sin(m(f * vib));
    const double v =
        std::sin(c(f * vib) + index * mod) + 0.35 * std::sin(c2(f * vib * 1.0023) + 0.5 * index * mod);
    return v * adsr(t, 0.006, 0.22, 0.55, 0.08, held);
  };
}

auto glockVoice(double f) {
  return [f, a = Phase{}, b = Phase{}, c = Phase{}](double t) mutable {
    const double v = std::sin(a(f)) * decay(t, 0.5) + 0.3 * std::sin(b(2.76 * f)) * decay(t, 0.12) +
                     0.12 * std::sin(c(5.4 * f)) * decay(t, 0.05);
    return v * rise(t, 0.0007);
  };
}

// Electric-piano-like stab for the off-beat chords.
auto stabVoice(double f, double held) {
  return [f, held, c = Phase{}, m = Phase{}, tine = Phase{}](double t) mutable {
    const double index = 0.25 + 1.0 * decay(t, 0.035);
    const double v =
        std::sin(c(f) + index * std::sin(m(f))) + 0.12 * std::sin(tine(7.0 * f)) * decay(t, 0.012);
    return v * adsr(t, 0.003, 0.09, 0.35, 0.05, held);
  };
}

// Plucky bass: a saw through a closing low-pass, with a sine underneath,
// lightly driven so that its harmonics carry on small speakers.
auto bassVoice(double f, double held) {
  return [f, held, saw = Osc{}, sub = Phase{}, lp = Svf{}](double t) mutable {
    lp.set(220.0 + 1100.0 * decay(t, 0.05), 1.1);
    const double v = lp(saw.saw(f)).low + 0.8 * std::sin(sub(f));
    return std::tanh(1.4 * v) * adsr(t, 0.003, 0.25, 0.65, 0.04, held);
  };
}

auto padVoice(double f, double held, double phase) {
  return [f, held, saw = Osc{phase}, lp = Svf{}](double t) mutable {
    lp.set(1300.0 + 300.0 * std::sin(kTwoPi * 0.25 * t), 0.7);
    return lp(saw.saw(f)).low * adsr(t, 0.3, 1.0, 0.85, 0.4, held);
  };
}

auto arpVoice(double f) {
  return [f, sq = Osc{}, lp = Svf{}](double t) mutable {
    lp.set(500.0 + 2600.0 * decay(t, 0.03), 0.9);
    return lp(sq.square(f)).low * rise(t, 0.002) * decay(t, 0.07);
  };
}

auto kickDrum() {
  return [ph = Phase{}, rng = Rng{1201}](double t) mutable {
    const double f = 48.0 + 120.0 * std::exp(-t / 0.032);
    const double body = std::sin(ph(f)) * decay(t, 0.2);
    const double click = rng.bipolar() * decay(t, 0.002) * 0.25;
    return std::tanh(1.5 * (body + click)) * rise(t, 0.0008);
  };
}

auto snareDrum(uint64_t seed) {
  return [rng = Rng{seed}, bp = Biquad::bandpass(2000.0, 0.6), hp = Biquad::highpass(5000.0, 0.7),
          a = Phase{}, b = Phase{}](double t) mutable {
    const double n = rng.bipolar();
    const double tone = 0.5 * std::sin(a(185.0)) * decay(t, 0.04) + 0.3 * std::sin(b(330.0)) * decay(t, 0.03);
    const double rattle = 1.3 * bp(n) * decay(t, 0.09) + 0.4 * hp(n) * decay(t, 0.05);
    return (tone + rattle) * rise(t, 0.0008);
  };
}

auto hiHat(uint64_t seed, double tau) {
  return [tau, rng = Rng{seed}, hp = Biquad::highpass(7500.0, 0.7), pk = Biquad::peak(10500.0, 1.5, 6.0)](
             double t) mutable { return pk(hp(rng.bipolar())) * rise(t, 0.0005) * decay(t, tau); };
}

auto shaker(uint64_t seed) {
  return [rng = Rng{seed}, bp = Biquad::bandpass(6000.0, 1.2)](double t) mutable {
    return bp(rng.bipolar()) * rise(t, 0.008) * decay(t, 0.03);
  };
}

auto cymbal(uint64_t seed) {
  return [rng = Rng{seed}, hp = Biquad::highpass(4500.0, 0.7), a = Phase{}, b = Phase{}](double t) mutable {
    const double metal = std::sin(a(3150.0) + 2.0 * std::sin(b(4470.0)));
    return (hp(rng.bipolar()) + 0.2 * metal * decay(t, 0.3)) * rise(t, 0.001) * decay(t, 0.8);
  };
}

auto tom(double f) {
  return [f, ph = Phase{}](double t) mutable {
    return std::sin(ph(f * (1.0 + 0.6 * std::exp(-t / 0.03)))) * rise(t, 0.001) * decay(t, 0.16);
  };
}

// --- The score.

const std::array<std::string, kBars> kChords{"C", "Am", "F",  "G",  "C", "Am", "F G", "C",  // A
                                             "C", "Am", "F",  "G",  "C", "Am", "F G", "C",  // A again, busier
                                             "F", "G",  "Em", "Am", "F", "G",  "Am",  "G",  // B
                                             "C", "Am", "F",  "G",  "C", "Am", "F G", "C"};  // A to close

const char* kMelodyA =
    "G5:1 C6:1 E6:2 D6:1 C6:1 G5:2 | A5:1 C6:1 E6:2 D6:1 C6:1 A5:2 | F5:1 A5:1 C6:2 D6:1 C6:1 A5:1 C6:1 |"
    "B5:2 D6:2 G5:2 R:2 | G5:1 C6:1 E6:2 G6:1 E6:1 C6:2 | A5:1 C6:1 E6:2 A6:1 G6:1 E6:2 |"
    "F6:1 E6:1 D6:1 C6:1 B5:1 C6:1 D6:2 | C6:4 R:4";
const char* kMelodyA2 =
    "E6:1 E6:1 R:1 E6:1 D6:1 C6:1 D6:2 | C6:1 C6:1 R:1 C6:1 B5:1 A5:1 B5:2 | A5:1 A5:1 R:1 A5:1 C6:1 F6:1 "
    "E6:2 |"
    "D6:3 B5:1 G5:2 R:2 | E6:1 E6:1 R:1 E6:1 G6:1 E6:1 C6:2 | A6:1 G6:1 E6:1 C6:1 D6:2 E6:2 |"
    "F6:2 A6:2 G6:2 F6:1 D6:1 | C6:3 G5:1 C6:2 R:2";
const char* kMelodyB =
    "A5:2 C6:2 F6:3 E6:1 | D6:2 B5:2 G5:4 | G5:2 B5:2 E6:3 D6:1 | C6:2 A5:2 E5:4 |"
    "F5:1 A5:1 C6:1 F6:1 E6:2 C6:2 | D6:1 G6:1 F6:1 D6:1 B5:2 G5:2 | A5:1 C6:1 E6:1 A6:1 G6:2 E6:2 |"
    "D6:2 B5:1 D6:1 G6:4";

// The chords of one bar with the beat at which each starts and its length.
std::vector<std::tuple<double, double, Chord>> chordsOfBar(int bar) {
  std::istringstream in(kChords[bar]);
  std::vector<std::string> names{std::istream_iterator<std::string>(in),
                                 std::istream_iterator<std::string>()};
  std::vector<std::tuple<double, double, Chord>> out;
  const double len = 4.0 / names.size();
  for (size_t i = 0; i < names.size(); ++i) out.emplace_back(bar * 4.0 + i * len, len, chordOf(names[i]));
  return out;
}

bool inB(int bar) { return bar >= 16 && bar < 24; }

// Writes one pass of the whole song into the desk, starting at `offset` s.
void performSong(Desk& desk, double offset) {
  Rng human(1301);  // the same small variations on every pass
  auto at = [offset](double beat) { return offset + beat * kBeat; };
  auto vel = [&human](double v) { return v * (1.0 + 0.08 * human.bipolar()); };

  // Melody, with a glockenspiel an octave up in the busier sections.
  std::vector<Note> melody;
  const std::array<std::pair<const char*, double>, 4> sections{
      {{kMelodyA, 0.0}, {kMelodyA2, 32.0}, {kMelodyB, 64.0}, {kMelodyA, 96.0}}};
  for (const auto& [line, startBeat] : sections) {
    const auto notes = melodyLine(line, startBeat);
    melody.insert(melody.end(), notes.begin(), notes.end());
  }
  for (const Note& n : melody) {
    const double f = midiToHz(n.midi);
    const double held = n.beats * kBeat * 0.85;
    desk.play(at(n.beat), held + 0.3, 0.0, 0.22, 0.16,
              [g = vel(0.38), v = leadVoice(f, held)](double t) mutable { return g * v(t); });
    const int bar = static_cast<int>(n.beat / 4.0);
    if (bar >= 8 && !inB(bar)) {
      desk.play(at(n.beat), 1.5, 0.25, 0.35, 0.2,
                [g = vel(0.1), v = glockVoice(2.0 * f)](double t) mutable { return g * v(t); });
    }
  }

  for (int bar = 0; bar < kBars; ++bar) {
    const double b0 = bar * 4.0;
    const bool b = inB(bar);
    // Harmony and bass.
    for (const auto& [start, len, chord] : chordsOfBar(bar)) {
      const auto tones = voicing(chord);
      const int root = 36 + chord.root;  // C2..B2
      const int fifth = root + 7;
      const int top = root + 12;
      std::vector<std::tuple<double, int, double>> bass;  // beat offset, note, length in beats
      if (b) {
        bass = {{0.0, root, 1.4}, {1.5, root, 0.4}, {2.0, fifth, 0.9}, {3.0, top, 0.9}};
      } else {
        bass = {{0.0, root, 0.7}, {1.5, root, 0.3}, {2.0, fifth, 0.45}, {3.0, top, 0.3}, {3.5, fifth, 0.3}};
      }
      for (const auto& [off, note, blen] : bass) {
        if (off >= len) continue;
        const double held = blen * kBeat;
        desk.play(
            at(start + off), held + 0.08, 0.0, 0.03, 0.0,
            [g = vel(0.42), v = bassVoice(midiToHz(note), held)](double t) mutable { return g * v(t); });
      }
      // Off-beat stabs (only on beats 2 and 4 in B, under the pad).
      for (double off = 0.5; off < len; off += 1.0) {
        if (b && std::fmod(off, 2.0) < 1.0) continue;
        const double pan = std::fmod(off, 2.0) < 1.0 ? -0.35 : 0.35;
        for (int tone : tones) {
          desk.play(at(start + off), 0.25, pan, 0.25, 0.0,
                    [g = vel(b ? 0.07 : 0.1), v = stabVoice(midiToHz(tone), 0.12)](double t) mutable {
                      return g * v(t);
                    });
        }
      }
      if (b) {
        // Pad: each chord tone as two detuned saws spread left and right.
        const double held = len * kBeat - 0.05;
        for (int tone : tones) {
          for (int side = -1; side <= 1; side += 2) {
            const double f = midiToHz(tone + 0.07 * side);
            desk.play(at(start), held + 0.45, 0.6 * side, 0.5, 0.0,
                      [v = padVoice(f, held, 0.37 * (side + 1))](double t) mutable { return 0.035 * v(t); });
          }
        }
        // Arpeggio in sixteenths, an octave up, through the echo.
        const std::array<int, 8> order{0, 1, 2, 3, 2, 1, 2, 3};
        for (int i = 0; i < static_cast<int>(len * 4.0); ++i) {
          const int idx = order[i % order.size()];
          const int tone = idx == 3 ? tones[0] + 12 : tones[idx];
          desk.play(at(start + i * 0.25), 0.25, i % 2 == 0 ? -0.4 : 0.4, 0.3, 0.35,
                    [g = vel(i % 4 == 0 ? 0.12 : 0.08), v = arpVoice(midiToHz(tone + 12))](double t) mutable {
                      return g * v(t);
                    });
        }
      }
    }

    // Drums, on a sixteenth grid.
    const uint64_t seed = 2000 + 16 * bar;
    for (int s = 0; s < 16; ++s) {
      const double beat = b0 + s * 0.25;
      const bool kick = s == 0 || s == 8 || (!b && s == 10);
      if (kick)
        desk.play(at(beat), 0.45, 0.0, 0.04, 0.0,
                  [g = vel(b ? 0.48 : 0.56), v = kickDrum()](double t) mutable { return g * v(t); });
      if (s == 4 || s == 12) {
        desk.play(at(beat), 0.35, 0.05, 0.25, 0.0,
                  [g = vel(b ? 0.25 : 0.32), v = snareDrum(seed + s)](double t) mutable { return g * v(t); });
      }
      if (s % 2 == 0) {
        const bool open = s == 14 && bar % 4 == 3;
        const double g = (s % 4 == 2 ? 0.1 : 0.06) * (open ? 1.2 : 1.0);
        desk.play(at(beat), open ? 0.45 : 0.1, 0.45, 0.1, 0.0,
                  [g = vel(g), v = hiHat(seed + 100 + s, open ? 0.14 : 0.02)](double t) mutable {
                    return g * v(t);
                  });
      }
      desk.play(at(beat), 0.12, -0.5, 0.1, 0.0,
                [g = vel(s % 4 == 2 ? 0.05 : 0.03), v = shaker(seed + 200 + s)](double t) mutable {
                  return g * v(t);
                });
    }
    if (bar == 0 || bar == 16 || bar == 24) {
      desk.play(at(b0), 2.5, -0.2, 0.3, 0.0,
                [v = cymbal(seed + 300)](double t) mutable { return 0.08 * v(t); });
    }
    // Fills at the ends of sections.
    if (bar == 15 || bar == 31) {
      for (int s = (bar == 31 ? 8 : 12); s < 16; ++s) {
        const double g = 0.12 + 0.03 * (s - 8);
        desk.play(at(b0 + s * 0.25), 0.3, 0.1, 0.25, 0.0,
                  [g = vel(g), v = snareDrum(seed + 400 + s)](double t) mutable { return g * v(t); });
      }
    }
    if (bar == 23) {
      const std::array<double, 4> toms{220.0, 185.0, 150.0, 120.0};
      for (int i = 0; i < 4; ++i) {
        desk.play(at(b0 + 2.0 + i * 0.5), 0.4, 0.4 - 0.25 * i, 0.25, 0.0,
                  [g = vel(0.4), v = tom(toms[i])](double t) mutable { return g * v(t); });
      }
    }
  }
}

// Two passes of the song through the effects; the loop is the second pass,
// which already carries the reverb and echo tails of the first, shifted by a
// few samples so that it starts and ends at a zero crossing.
std::vector<float> music() {
  const size_t n = static_cast<size_t>(samples(kSongLength));
  Desk desk(2 * n);
  performSong(desk, 0.0);
  performSong(desk, kSongLength);

  Stereo mixbus(2 * n);
  Reverb reverb(0.78, 0.45);
  const size_t echoLen = static_cast<size_t>(samples(0.75 * kBeat));  // dotted eighth
  std::vector<double> echoL(echoLen, 0.0), echoR(echoLen, 0.0);
  OnePoleLowpass echoTone(3000.0);
  for (size_t i = 0; i < 2 * n; ++i) {
    const auto [wl, wr] = reverb(desk.reverbSend[i]);
    // Ping-pong echo: left feeds right, right feeds left.
    const size_t k = i % echoLen;
    const double el = echoL[k], er = echoR[k];
    echoL[k] = echoTone(desk.echoSend[i] + 0.4 * er);
    echoR[k] = 0.85 * el;
    mixbus.l[i] = desk.dry.l[i] + 0.9 * wl + 0.35 * el;
    mixbus.r[i] = desk.dry.r[i] + 0.9 * wr + 0.35 * er;
  }
  // Gentle glue and a high-pass below the lowest bass note.
  Biquad hpl = Biquad::highpass(30.0, 0.7), hpr = Biquad::highpass(30.0, 0.7);
  for (size_t i = 0; i < 2 * n; ++i) {
    mixbus.l[i] = std::tanh(0.9 * hpl(mixbus.l[i]));
    mixbus.r[i] = std::tanh(0.9 * hpr(mixbus.r[i]));
  }

  // Choose the start within the last 20 ms before the second pass.
  size_t start = n;
  double best = 1e9;
  for (size_t s = n - samples(0.02); s <= n; ++s) {
    const bool crossing =
        (mixbus.l[s - 1] <= 0.0) != (mixbus.l[s] <= 0.0) || (mixbus.r[s - 1] <= 0.0) != (mixbus.r[s] <= 0.0);
    const double score = std::abs(mixbus.l[s]) + std::abs(mixbus.r[s]) + (crossing ? 0.0 : 1.0);
    if (score < best) {
      best = score;
      start = s;
    }
  }
  double peak = 0.0;
  for (size_t i = start; i < start + n; ++i)
    peak = std::max({peak, std::abs(mixbus.l[i]), std::abs(mixbus.r[i])});
  const double gain = dbToGain(-1.0) / peak;
  std::vector<float> out(2 * n);
  for (size_t i = 0; i < n; ++i) {
    out[2 * i] = static_cast<float>(mixbus.l[start + i] * gain);
    out[2 * i + 1] = static_cast<float>(mixbus.r[start + i] * gain);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "assets/sounds";
  struct Job {
    const char* name;
    std::function<Mono()> make;
    Finish finish;
  };
  const Finish normal{};
  const std::vector<Job> jobs{
      {"sndExplosion", explosion, {.fadeOut = 0.08}},
      {"sndPause", pause, {.fadeOut = 0.05}},
      {"sndClickDown", [] { return click(true); }, {.fadeOut = 0.005}},
      {"sndClickUp", [] { return click(false); }, {.peakDb = -2.0, .fadeOut = 0.005}},
      {"sndWordAccepted", wordAccepted, {.fadeOut = 0.05}},
      {"sndLetterSelect", letterSelect, {.fadeOut = 0.01}},
      {"sndWrong", wrong, normal},
      {"sndStamp", stamp, {.fadeOut = 0.03}},
      {"sndSheep", sheep, {.fadeOut = 0.04}},
      {"sndCow", cow, {.fadeOut = 0.05}},
      {"sndZombie", zombie, {.fadeOut = 0.06}},
      {"sndChicken", chicken, {.fadeOut = 0.03}},
      {"sndDuck", duck, {.fadeOut = 0.03}},
      {"sndTransition", transition, {.peakDb = -6.0, .fadeOut = 0.03}},
      {"sndTickTock", tickTock, {.trim = false, .dcBlock = false, .fadeIn = 0.0, .fadeOut = 0.0}},
  };
  uint32_t serial = 0x51756C00;  // one fixed stream serial per file
  bool ok = true;
  for (const Job& job : jobs) {
    const std::vector<float> pcm = finish(job.make(), job.finish);
    const std::string path = dir + "/" + job.name + ".ogg";
    ok = writeOgg(path, pcm, 1, 0.5, ++serial) && ok;
    std::printf("%-18s %6.3f s\n", job.name, static_cast<double>(pcm.size()) / kRate);
  }
  const std::vector<float> song = music();
  ok = writeOgg(dir + "/sndMusic.ogg", song, 2, 0.4, ++serial) && ok;
  std::printf("%-18s %6.3f s (stereo)\n", "sndMusic", static_cast<double>(song.size()) / 2 / kRate);
  // Made after the music, so that every earlier file keeps its stream serial and its bytes.
  const std::vector<float> no = finish(noWord(), {.peakDb = -6.0, .fadeOut = 0.05});
  ok = writeOgg(dir + "/sndNoWord.ogg", no, 1, 0.5, ++serial) && ok;
  std::printf("%-18s %6.3f s\n", "sndNoWord", static_cast<double>(no.size()) / kRate);
  return ok ? 0 : 1;
}
