#include "sounds.hpp"

#include <cmath>
#include <cstdint>

namespace soundgen {
namespace {

// Phase accumulator for additive voices that need several harmonics of one pitch.
struct Phase {
  double p = 0;
  double step(double freq) {
    const double v = p;
    p += freq / kRate;
    p -= std::floor(p);
    return v;
  }
};

double sinTurns(double turns) { return std::sin(kTwoPi * turns); }

double timeOf(std::size_t i) { return static_cast<double>(i) / kRate; }

void addScaled(Buffer& out, std::size_t at, const Buffer& src, double gain) {
  for (std::size_t i = 0; i < src.size() && at + i < out.size(); ++i) out[at + i] += gain * src[i];
}

void normalisePeak(Buffer& b) {
  const double p = peak(b);
  if (p > 0)
    for (double& s : b) s /= p;
}

// A short noise burst through a band-pass, peak-normalised; used for strikes,
// crackles and the air of a clap.
Buffer noiseBurst(Rng& rng, double seconds, double attack, double tau, double centre, double q) {
  Buffer b(toSamples(seconds));
  Svf band(centre, q);
  for (std::size_t i = 0; i < b.size(); ++i)
    b[i] = band.band(rng.bipolar() * attackDecay(timeOf(i), attack, tau));
  normalisePeak(b);
  return b;
}

// ---------------------------------------------------------------------------
// chime: three rising bell strokes (C6 E6 G6). Free-bar partials 1 : 2.76 : 5.40 : 8.93
// give the metal; a soft octave and a slightly detuned twin of the fundamental keep
// the pitch clear and add a slow shimmer.
Buffer chime() {
  Buffer out(toSamples(0.95), 0.0);
  struct Note {
    double start, freq, gain, tau;
  };
  const Note notes[] = {
      {0.000, 1046.50, 0.70, 0.22}, {0.085, 1318.51, 0.80, 0.26}, {0.170, 1567.98, 1.00, 0.36}};
  struct Partial {
    double ratio, gain, tauScale;
  };
  const Partial partials[] = {{1.0, 1.00, 1.00}, {2.0, 0.16, 0.55}, {2.76, 0.28, 0.32},
                              {5.40, 0.10, 0.16}, {8.93, 0.04, 0.09}};
  Rng rng(0xC41E0001);
  for (const Note& note : notes) {
    const std::size_t start = toSamples(note.start);
    auto partial = [&](double freq, double gain, double tau) {
      Phase ph;
      for (std::size_t i = start; i < out.size(); ++i) {
        const double t = timeOf(i - start);
        out[i] += gain * attackDecay(t, 0.0015, tau) * sinTurns(ph.step(freq));
      }
    };
    for (const Partial& p : partials)
      partial(note.freq * p.ratio, note.gain * p.gain, note.tau * p.tauScale);
    partial(note.freq + 2.3, note.gain * 0.22, note.tau * 1.2);
    addScaled(out, start, noiseBurst(rng, 0.006, 0.0003, 0.0012, 6000.0, 1.5), note.gain * 0.12);
  }
  addReverb(out, 0.45, 0.35, 0.16, 0.8, 500.0);
  return out;
}

// boing2: a springy pick-up boing, about 0.3 s. The pitch bends up from 200 Hz
// to 430 Hz in 45 ms, then the spring bounces it about that note, ±28 % at
// 11 Hz, dying away fast; a resonance that rides the bounce gives the "oi-oing".
Buffer boing() {
  Buffer out(toSamples(0.3), 0.0);
  Phase ph;
  Svf twang;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = timeOf(i);
    const double rise = smoothstep(t / 0.045);
    const double bounce = std::exp(-t / 0.09) * std::sin(kTwoPi * 11.0 * std::max(0.0, t - 0.035));
    const double freq = lerp(200.0, 430.0, rise) * (1.0 + 0.28 * bounce);
    const double p = ph.step(freq);
    const double tone = sinTurns(p) + 0.5 * sinTurns(2 * p) + 0.3 * sinTurns(3 * p) + 0.15 * sinTurns(4 * p);
    twang.set(freq * (2.6 + 1.2 * bounce), 4.0);
    const double body = 0.7 * sinTurns(p) + 0.22 * sinTurns(2 * p) + 0.9 * twang.band(tone);
    const double env = attackDecay(t, 0.004, 0.085) * (1.0 + 0.25 * bounce);
    out[i] = env * body;
  }
  lowpass(out, 3500.0);
  return out;
}

// return1: a soft slide-whistle glide down, from about A5 to F4.
Buffer returnSlide() {
  const double len = 0.52;
  Buffer out(toSamples(len), 0.0);
  Rng rng(0x5E7A0002);
  Phase ph;
  Svf breath;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = timeOf(i);
    const double vib = 1.0 + 0.012 * std::sin(kTwoPi * 6.0 * t) * smoothstep(t / 0.15);
    const double freq = 900.0 * std::pow(340.0 / 900.0, smoothstep(t / 0.46)) * vib;
    const double p = ph.step(freq);
    breath.set(freq, 6.0);
    const double tone = sinTurns(p) + 0.12 * sinTurns(2 * p) + 0.25 * breath.band(rng.bipolar());
    const double env = smoothstep(t / 0.03) * (1.0 - 0.4 * t / len);
    out[i] = env * tone;
  }
  lowpass(out, 3000.0);
  return out;
}

// button: a short, soft wooden tock.
Buffer button() {
  Buffer out(toSamples(0.07), 0.0);
  Rng rng(0xB0770003);
  Phase ph;
  Svf clickLp(3500.0, 0.7071);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = timeOf(i);
    const double freq = 650.0 + 1000.0 * std::exp(-t / 0.005);
    const double tone = attackDecay(t, 0.0008, 0.013) * sinTurns(ph.step(freq));
    const double click = clickLp.low(rng.bipolar() * attackDecay(t, 0.0003, 0.0015));
    out[i] = tone + 0.35 * click;
  }
  lowpass(out, 6000.0);
  return out;
}

// One rising bubble resonance: the pitch climbs as the bubble shrinks.
void bubble(Buffer& out, double start, double f0, double f1, double riseTau, double decayTau,
            double gain) {
  Phase ph;
  for (std::size_t i = toSamples(start); i < out.size(); ++i) {
    const double t = timeOf(i) - start;
    const double freq = f0 + (f1 - f0) * (1.0 - std::exp(-t / riseTau));
    out[i] += gain * attackDecay(t, 0.001, decayTau) * sinTurns(ph.step(freq));
  }
}

// pop: a wet bubble pop, a tiny membrane tick then a main bubble and two droplets.
Buffer pop() {
  Buffer out(toSamples(0.22), 0.0);
  Rng rng(0x9090004);
  addScaled(out, 0, noiseBurst(rng, 0.004, 0.0002, 0.0008, 3500.0, 0.9), 0.22);
  bubble(out, 0.000, 420.0, 1500.0, 0.022, 0.035, 1.00);
  bubble(out, 0.060, 900.0, 2100.0, 0.012, 0.020, 0.35);
  bubble(out, 0.105, 1300.0, 2800.0, 0.010, 0.014, 0.18);
  lowpass(out, 7000.0);
  return out;
}

// splashblink: a tiny plink, a small tuned bar struck lightly.
Buffer splashBlink() {
  Buffer out(toSamples(0.14), 0.0);
  Phase ph;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = timeOf(i);
    const double freq = 1400.0 * (1.0 + 0.15 * std::exp(-t / 0.006));
    const double p = ph.step(freq);
    out[i] = attackDecay(t, 0.002, 0.035) * sinTurns(p) +
             0.18 * attackDecay(t, 0.001, 0.010) * sinTurns(4 * p);
  }
  lowpass(out, 8000.0);
  return out;
}

// The fireworks pair comes in three variants each, so that one repeated every
// few seconds does not drill: each variant has its own pitch, length, seed and
// mix. All are soft: a muffled thump and a breathy whoosh, then a rounded boom
// whose crackle stays low and short.
struct LaunchVariant {
  double length, whooshFrom, whooshTo, whistleFrom, whistleTo, whistleGain;
  std::uint32_t seed;
};
constexpr LaunchVariant kLaunch[] = {
    {0.95, 420.0, 2600.0, 760.0, 1700.0, 0.10, 0xF1AE0005},
    {0.80, 380.0, 2200.0, 640.0, 1450.0, 0.07, 0xF1AE0015},
    {1.05, 460.0, 3000.0, 880.0, 1900.0, 0.05, 0xF1AE0025},
};

// fireworks_launch: a soft thump from the tube, then a rising whoosh with a
// faint whistle inside it.
Buffer fireworksLaunch(const LaunchVariant& v) {
  Buffer out(toSamples(v.length), 0.0);
  Rng rng(v.seed);
  Phase whistle, thump;
  Svf whoosh, thumpNoise(420.0, 0.7071);
  const double rise = v.length - 0.1;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = timeOf(i);
    const double sweep = clamp01(t / rise);
    whoosh.set(v.whooshFrom * std::pow(v.whooshTo / v.whooshFrom, sweep), 1.1);
    const double swell = t < 0.34 ? std::pow(std::sin(0.5 * kPi * t / 0.34), 2.0)
                                  : std::exp(-(t - 0.34) / 0.2);
    const double air = swell * whoosh.band(rng.bipolar());

    const double wf = v.whistleFrom * std::pow(v.whistleTo / v.whistleFrom, sweep) *
                      (1.0 + 0.005 * std::sin(kTwoPi * 9.0 * t));
    const double wp = whistle.step(wf);
    const double whistleEnv = smoothstep(t / 0.2) * std::exp(-std::max(0.0, t - 0.3) / 0.22);
    const double tone = whistleEnv * (sinTurns(wp) + 0.08 * sinTurns(2 * wp));

    const double boom = attackDecay(t, 0.006, 0.05) * sinTurns(thump.step(70.0 + 50.0 * std::exp(-t / 0.03))) +
                        0.3 * thumpNoise.low(rng.bipolar() * attackDecay(t, 0.002, 0.025));
    out[i] = 1.0 * air + v.whistleGain * 2.0 * tone + 0.6 * boom;
  }
  lowpass(out, 4500.0);
  addReverb(out, 0.5, 0.5, 0.15, 1.0, 300.0);
  return out;
}

struct ExplodeVariant {
  double length, pitch, drop, crackleRate, crackleLevel, crackleTop;
  std::uint32_t seed;
};
constexpr ExplodeVariant kExplode[] = {
    {1.5, 72.0, 100.0, 90.0, 0.30, 4500.0, 0xB00E0006},
    {1.3, 62.0, 85.0, 70.0, 0.26, 3800.0, 0xB00E0016},
    {1.6, 84.0, 115.0, 110.0, 0.22, 5200.0, 0xB00E0026},
};

// fireworks_explode: a soft, rounded boom followed by a short, thin crackle.
// The boom's body sits at 60-190 Hz with strong harmonics so small speakers
// still carry it.
Buffer fireworksExplode(const ExplodeVariant& v) {
  Buffer out(toSamples(v.length), 0.0);
  Rng rng(v.seed);
  Phase body;
  Svf boomLp;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = timeOf(i);
    boomLp.set(200.0 + 1100.0 * std::exp(-t / 0.045), 0.85);
    const double rumble = attackDecay(t, 0.02, 0.22) * boomLp.low(rng.bipolar());
    const double p = body.step(v.pitch + v.drop * std::exp(-t / 0.06));
    const double tone = attackDecay(t, 0.016, 0.24) *
                        (sinTurns(p) + 0.45 * sinTurns(2 * p) + 0.2 * sinTurns(3 * p));
    out[i] = 1.6 * rumble + 0.6 * tone;
  }
  // Crackle: a Poisson stream of tiny bursts whose rate and level die away.
  Buffer sparks(out.size(), 0.0);
  const double begin = 0.12, end = v.length - 0.3;
  for (double t = begin;;) {
    t += -std::log(1.0 - rng.uniform()) / v.crackleRate;
    if (t >= end) break;
    const double fade = std::exp(-(t - begin) / 0.4);
    if (rng.uniform() > fade) continue;  // thinning: rate follows the fade
    const double level = rng.range(0.4, 1.0) * v.crackleLevel * (0.4 + 0.6 * fade);
    const Buffer burst = noiseBurst(rng, 0.004, 0.0003, rng.range(0.0008, 0.0018),
                                    rng.range(1500.0, v.crackleTop), 1.6);
    addScaled(sparks, toSamples(t), burst, level);
  }
  lowpass(sparks, 6000.0);
  addScaled(out, 0, sparks, 1.0);
  addReverb(out, 0.75, 0.45, 0.3, 1.0, 250.0);
  return out;
}

// ---------------------------------------------------------------------------
// applause: a small crowd of clappers, each with their own hands (resonance),
// tempo, distance and moment to stop, and a few children cheering "yay".

void clapper(Buffer& out, Rng& rng, bool first) {
  double rate = rng.range(2.6, 3.6);
  const double start = first ? 0.01 : rng.range(0.0, 0.35);
  const double stop = rng.range(2.1, 3.2);
  const double gain = rng.range(0.5, 1.0);
  const double centre = rng.range(700.0, 1300.0);  // cupped hands: low and round
  const double cup = rng.range(260.0, 420.0);
  const double distance = rng.range(2600.0, 4200.0);
  for (double t = start; t < stop;) {
    double level = gain * rng.range(0.8, 1.0) * lerp(0.6, 1.0, smoothstep((t - start) / 0.3));
    if (t > stop - 0.8) level *= std::pow((stop - t) / 0.8, 1.5);

    Buffer hit(toSamples(0.06));
    Svf hand(centre * rng.range(0.92, 1.08), 1.4), palm(cup, 3.0), far(distance, 0.7071);
    const double tau = rng.range(0.006, 0.011);
    for (std::size_t i = 0; i < hit.size(); ++i) {
      const double x = rng.bipolar() * attackDecay(timeOf(i), 0.0012, tau);
      hit[i] = far.low(1.6 * hand.band(x) + 2.2 * palm.band(x));
    }
    normalisePeak(hit);
    addScaled(out, toSamples(t), hit, level);

    rate *= rng.range(0.99, 1.003);  // hands tire a little
    t += rng.range(0.9, 1.1) / rate;
  }
}

struct Vowel {
  double f1, f2, f3;
};
Vowel mix(const Vowel& a, const Vowel& b, double t) {
  return {lerp(a.f1, b.f1, t), lerp(a.f2, b.f2, t), lerp(a.f3, b.f3, t)};
}

// One child's "yaaay": a glide from /i/ into a long open vowel that closes towards /I/,
// pitch rising then falling, on a breathy band-limited sawtooth through three formants.
void cheerVoice(Buffer& out, Rng& rng, double start, double dur, double f0, double gain) {
  static constexpr Vowel kEe{330, 2900, 3700}, kAh{1000, 2150, 3400}, kIh{480, 2650, 3600};
  Buffer v(toSamples(dur), 0.0);
  Osc src;
  Svf fm1, fm2, fm3, tilt(3200.0, 0.7071);
  const double vibPhase = rng.range(0.0, kTwoPi);
  double drift = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const double t = timeOf(i), u = t / dur;
    const Vowel f = u < 0.12   ? mix(kEe, kAh, smoothstep(u / 0.12))
                    : u < 0.65 ? kAh
                               : mix(kAh, kIh, smoothstep((u - 0.65) / 0.35));
    const double contour = u < 0.3 ? lerp(0.88, 1.12, smoothstep(u / 0.3))
                                   : lerp(1.12, 0.92, smoothstep((u - 0.3) / 0.7));
    drift = 0.999 * drift + 0.0004 * rng.bipolar();
    const double vib = 1.0 + 0.018 * std::sin(kTwoPi * 5.5 * t + vibPhase) * smoothstep(u / 0.3);
    const double excite = tilt.low(0.8 * src.saw(f0 * contour * vib * (1.0 + drift)) + 0.12 * rng.bipolar());
    fm1.set(f.f1, f.f1 / 110.0);
    fm2.set(f.f2, f.f2 / 150.0);
    fm3.set(f.f3, f.f3 / 220.0);
    const double voiced = fm1.band(excite) + 0.55 * fm2.band(excite) + 0.3 * fm3.band(excite);
    const double env = smoothstep(t / 0.07) * (1.0 - smoothstep((u - 0.7) / 0.3));
    v[i] = env * voiced;
  }
  normalisePeak(v);
  addScaled(out, toSamples(start), v, gain);
}

Buffer applause() {
  Buffer out(toSamples(3.6), 0.0);
  Rng rng(0xA9914005);
  for (int c = 0; c < 8; ++c) clapper(out, rng, c == 0);
  lowpass(out, 5000.0);
  Buffer cheer(out.size(), 0.0);
  for (int k = 0; k < 3; ++k)
    cheerVoice(cheer, rng, rng.range(0.15, 0.4), rng.range(0.9, 1.2), rng.range(280.0, 380.0),
               rng.range(0.5, 0.8));
  lowpass(cheer, 2600.0);
  addScaled(out, 0, cheer, 0.22);
  addReverb(out, 0.55, 0.55, 0.22, 1.0, 200.0);
  return out;
}

// tick: the soft wooden tick of a scan step, about 0.12 s. A struck block at
// 1250 Hz with a quick inharmonic overtone and a breath of band noise; short
// and quiet, so a step every second never tires.
Buffer tick() {
  Buffer out(toSamples(0.12), 0.0);
  Phase a, b;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = timeOf(i);
    out[i] = attackDecay(t, 0.001, 0.018) * sinTurns(a.step(1250.0)) +
             0.3 * attackDecay(t, 0.0008, 0.008) * sinTurns(b.step(1250.0 * 2.71));
  }
  Rng rng(0x71C40001);
  addScaled(out, 0, noiseBurst(rng, 0.004, 0.0002, 0.001, 3000.0, 1.2), 0.15);
  lowpass(out, 6000.0);
  return out;
}

}  // namespace

const std::vector<SoundSpec>& allSounds() {
  // Effects sit at -18 LUFS; the applause and the fireworks, which play under a
  // busy show again and again, a little lower.
  static const std::vector<SoundSpec> sounds = {
      {"chime.wav", -18.0, 0.001, 0.15, chime},
      {"boing2.wav", -18.0, 0.002, 0.06, boing},
      {"return1.wav", -18.0, 0.005, 0.14, returnSlide},
      {"button.wav", -18.0, 0.001, 0.02, button},
      {"pop.wav", -18.0, 0.001, 0.04, pop},
      {"applause.wav", -21.0, 0.002, 0.30, applause},
      {"fireworks_launch.wav", -21.0, 0.004, 0.15, [] { return fireworksLaunch(kLaunch[0]); }},
      {"fireworks_launch2.wav", -21.0, 0.004, 0.15, [] { return fireworksLaunch(kLaunch[1]); }},
      {"fireworks_launch3.wav", -21.0, 0.004, 0.15, [] { return fireworksLaunch(kLaunch[2]); }},
      {"fireworks_explode.wav", -21.0, 0.004, 0.25, [] { return fireworksExplode(kExplode[0]); }},
      {"fireworks_explode2.wav", -21.0, 0.004, 0.25, [] { return fireworksExplode(kExplode[1]); }},
      {"fireworks_explode3.wav", -21.0, 0.004, 0.25, [] { return fireworksExplode(kExplode[2]); }},
      {"splashblink.wav", -18.0, 0.001, 0.03, splashBlink},
      {"tick.wav", -24.0, 0.0005, 0.02, tick},
  };
  return sounds;
}

}  // namespace soundgen
