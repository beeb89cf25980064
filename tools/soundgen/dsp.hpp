// Small offline DSP toolkit for the sound synthesiser: noise, oscillators, filters,
// envelopes, a reverb, loudness measurement and a peak limiter. Mono, 44.1 kHz, double.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace soundgen {

constexpr double kRate = 44100.0;
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Buffer = std::vector<double>;

inline std::size_t toSamples(double seconds) {
  return seconds <= 0 ? 0 : static_cast<std::size_t>(std::lround(seconds * kRate));
}
inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }
inline double gainToDb(double g) { return g > 0 ? 20.0 * std::log10(g) : -999.0; }
inline double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }
inline double lerp(double a, double b, double t) { return a + (b - a) * t; }
inline double smoothstep(double t) {
  t = clamp01(t);
  return t * t * (3.0 - 2.0 * t);
}

// splitmix64: tiny, fast, and identical on every platform for a given seed.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0, 1)
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  double bipolar() { return 2.0 * uniform() - 1.0; }  // [-1, 1)

 private:
  std::uint64_t state_;
};

// Topology-preserving state-variable filter; stays well-behaved when its
// frequency is swept every sample.
class Svf {
 public:
  Svf() { set(1000.0, 0.7071); }
  Svf(double freq, double q) { set(freq, q); }
  void set(double freq, double q) {
    freq = std::clamp(freq, 5.0, 0.45 * kRate);
    g_ = std::tan(kPi * freq / kRate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
  }
  void reset() { ic1_ = ic2_ = 0; }
  double low(double x) { tick(x); return low_; }
  double high(double x) { tick(x); return high_; }
  double band(double x) { tick(x); return k_ * band_; }  // unity gain at the centre

 private:
  void tick(double v0) {
    const double v3 = v0 - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    low_ = v2;
    band_ = v1;
    high_ = v0 - k_ * v1 - v2;
  }
  double g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
  double ic1_ = 0, ic2_ = 0;
  double low_ = 0, band_ = 0, high_ = 0;
};

// Fixed-coefficient biquad (direct form II transposed), for the loudness meter.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double z1 = 0, z2 = 0;
  double process(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// Sine oscillator with a free-running phase, so the frequency can change per sample.
class Osc {
 public:
  explicit Osc(double phase = 0) : phase_(phase) {}
  double sine(double freq) {
    const double v = std::sin(kTwoPi * phase_);
    advance(freq);
    return v;
  }
  // Band-limited sawtooth (polyBLEP).
  double saw(double freq) {
    const double dt = freq / kRate;
    double v = 2.0 * phase_ - 1.0 - blep(phase_, dt);
    advance(freq);
    return v;
  }
  double phase() const { return phase_; }

 private:
  void advance(double freq) {
    phase_ += freq / kRate;
    phase_ -= std::floor(phase_);
  }
  static double blep(double t, double dt) {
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
  double phase_;
};

// Envelope shapes (t in seconds from the event's start).
inline double expDecay(double t, double tau) { return t < 0 ? 0.0 : std::exp(-t / tau); }
// Smooth (sin^2) rise over `attack`, then exponential decay with time constant `tau`.
inline double attackDecay(double t, double attack, double tau) {
  if (t < 0) return 0.0;
  if (t < attack) {
    const double s = std::sin(0.5 * kPi * t / attack);
    return s * s;
  }
  return std::exp(-(t - attack) / tau);
}

// Freeverb-style mono reverb (eight damped combs into four allpasses).
class Reverb {
 public:
  // room 0..1 (tail length), damp 0..1 (high-frequency loss), size scales delay lengths.
  Reverb(double room, double damp, double size = 1.0);
  double process(double in);

 private:
  struct Comb {
    std::vector<double> buf;
    std::size_t pos = 0;
    double store = 0;
  };
  struct Allpass {
    std::vector<double> buf;
    std::size_t pos = 0;
  };
  Comb combs_[8];
  Allpass allpasses_[4];
  double feedback_, damp_;
};

// Mix `wet` of the reverberated signal into `b` (the buffer must already hold room for the tail).
void addReverb(Buffer& b, double room, double damp, double wet, double size = 1.0,
               double lowCut = 200.0);

void highpass(Buffer& b, double freq, double q = 0.7071);
void lowpass(Buffer& b, double freq, double q = 0.7071);

// Raised-cosine fades; the first and the last sample end up exactly zero.
void fadeEdges(Buffer& b, double inSeconds, double outSeconds);

double peak(const Buffer& b);
double rms(const Buffer& b);

// Integrated loudness in LUFS: K-weighting, 400 ms blocks with 75 % overlap,
// absolute (-70) and relative (-10 LU) gates. A sound shorter than one block is
// measured as a single block over its whole length.
double loudnessLufs(const Buffer& b);

// Look-ahead peak limiter (offline, symmetric window). Returns the largest gain
// reduction it applied, in dB (0 if none was needed).
double limitPeaks(Buffer& b, double ceiling, double windowSeconds = 0.008);

}  // namespace soundgen
