/*
 * Filters, reverberates, fades, measures and limits buffers of samples. The effects change the
 * buffer in place and keep its length, while the measurements only read it. A Reverb carries its
 * delay lines from one sample to the next, so samples must go through it in order. Loudness is
 * measured on a K-weighted copy, and limitPeaks() asks peak() first whether there is anything to
 * do.
 */
#include "dsp.hpp"

#include <deque>

namespace soundgen {

Reverb::Reverb(double room, double damp, double size)
    : feedback_(0.7 + 0.28 * clamp01(room)), damp_(0.4 * clamp01(damp)) {
  static constexpr int kComb[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static constexpr int kAllpass[4] = {556, 441, 341, 225};
  for (int i = 0; i < 8; ++i)
    combs_[i].buf.assign(std::max<std::size_t>(1, static_cast<std::size_t>(kComb[i] * size)), 0.0);
  for (int i = 0; i < 4; ++i)
    allpasses_[i].buf.assign(std::max<std::size_t>(1, static_cast<std::size_t>(kAllpass[i] * size)),
                             0.0);
}

// The combs run side by side on the same input and their outputs add up; the allpasses then run
// one after another, each fed by the one before.
double Reverb::process(double in) {
  const double x = in * 0.015;
  double out = 0;
  for (Comb& c : combs_) {
    // The slot is read before it is overwritten, so y is what was stored buf.size() calls ago.
    const double y = c.buf[c.pos];
    // A one-pole low-pass in the feedback path: higher damping makes the treble of the tail fade
    // sooner.
    c.store = y * (1.0 - damp_) + c.store * damp_;
    c.buf[c.pos] = x + c.store * feedback_;
    if (++c.pos == c.buf.size()) c.pos = 0;
    out += y;
  }
  for (Allpass& a : allpasses_) {
    const double b = a.buf[a.pos];
    a.buf[a.pos] = out + b * 0.5;
    if (++a.pos == a.buf.size()) a.pos = 0;
    out = b - out;
  }
  return out * 3.0;
}

// The dry signal stays at full level and the wet part is added to it. The buffer does not grow, so
// it needs silence at its end for the tail to ring out.
void addReverb(Buffer& b, double room, double damp, double wet, double size, double lowCut) {
  Reverb rev(room, damp, size);
  Svf cut(lowCut, 0.7071);  // keep the tail from muddying the low end
  for (double& s : b) s += wet * cut.high(rev.process(s));
}

void highpass(Buffer& b, double freq, double q) {
  Svf f(freq, q);
  for (double& s : b) s = f.high(s);
}

void lowpass(Buffer& b, double freq, double q) {
  Svf f(freq, q);
  for (double& s : b) s = f.low(s);
}

// Raised-cosine fades: the gain is 0 at the edge and 0.5 halfway. Each fade covers at least one
// sample, so even zero seconds silences the first and last. In a short buffer the fades may
// overlap, and their gains multiply.
void fadeEdges(Buffer& b, double inSeconds, double outSeconds) {
  const std::size_t n = b.size();
  if (n == 0) return;
  const std::size_t fi = std::min(n, std::max<std::size_t>(1, toSamples(inSeconds)));
  const std::size_t fo = std::min(n, std::max<std::size_t>(1, toSamples(outSeconds)));
  for (std::size_t i = 0; i < fi; ++i)
    b[i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(fi));
  for (std::size_t j = 0; j < fo; ++j)
    b[n - 1 - j] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(j) / static_cast<double>(fo));
}

double peak(const Buffer& b) {
  double p = 0;
  for (double s : b) p = std::max(p, std::abs(s));
  return p;
}

double rms(const Buffer& b) {
  if (b.empty()) return 0;
  double sum = 0;
  for (double s : b) sum += s * s;
  return std::sqrt(sum / static_cast<double>(b.size()));
}

namespace {

// K-weighting (pre-filter shelf + RLB high-pass) derived for the actual sample rate.
std::vector<double> kWeightedSquares(const Buffer& b) {
  Biquad shelf, hp;
  {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // tan() fits the corner frequency to the sample rate for the bilinear transform; dividing by
    // a0 below normalises the filter.
    const double k = std::tan(kPi * f0 / kRate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    shelf.b0 = (vh + vb * k / q + k * k) / a0;
    shelf.b1 = 2.0 * (k * k - vh) / a0;
    shelf.b2 = (vh - vb * k / q + k * k) / a0;
    shelf.a1 = 2.0 * (k * k - 1.0) / a0;
    shelf.a2 = (1.0 - k / q + k * k) / a0;
  }
  {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / kRate);
    const double a0 = 1.0 + k / q + k * k;
    // These three sum to zero, so a constant offset adds nothing once the filter has settled.
    hp.b0 = 1.0;
    hp.b1 = -2.0;
    hp.b2 = 1.0;
    hp.a1 = 2.0 * (k * k - 1.0) / a0;
    hp.a2 = (1.0 - k / q + k * k) / a0;
  }
  std::vector<double> sq(b.size());
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double y = hp.process(shelf.process(b[i]));
    sq[i] = y * y;
  }
  return sq;
}

}  // namespace

// Gated loudness over 0.4 s blocks that start every 0.1 s. Returns -999 for an empty buffer or
// when no block is above -70.
double loudnessLufs(const Buffer& b) {
  if (b.empty()) return -999.0;
  const std::vector<double> sq = kWeightedSquares(b);
  // prefix[i] is the sum of the first i squares, so a block's sum is one subtraction however long
  // the block is.
  std::vector<double> prefix(sq.size() + 1, 0.0);
  for (std::size_t i = 0; i < sq.size(); ++i) prefix[i + 1] = prefix[i] + sq[i];

  const std::size_t block = toSamples(0.4), step = toSamples(0.1);
  std::vector<double> blocks;
  // A sound shorter than one block is measured as a single block of its own length.
  if (sq.size() < block) {
    blocks.push_back(prefix.back() / static_cast<double>(sq.size()));
  } else {
    for (std::size_t start = 0; start + block <= sq.size(); start += step)
      blocks.push_back((prefix[start + block] - prefix[start]) / static_cast<double>(block));
  }
  auto lufs = [](double ms) { return ms > 0 ? -0.691 + 10.0 * std::log10(ms) : -999.0; };
  // Averages the mean squares, not their decibel values; 0 means that no block passed the gate.
  auto gatedMean = [&](double gate) {
    double sum = 0;
    int count = 0;
    for (double ms : blocks)
      if (lufs(ms) > gate) {
        sum += ms;
        ++count;
      }
    return count ? sum / count : 0.0;
  };
  const double ungated = gatedMean(-70.0);
  if (ungated <= 0) return -999.0;
  // The second gate lies 10 below the first result: with -20, blocks at -30 or lower drop out, so
  // pauses do not pull the loudness down.
  return lufs(gatedMean(lufs(ungated) - 10.0));
}

// Lowers the gain smoothly around peaks above ceiling, a linear level. Returns the largest
// reduction in decibels, or 0 when nothing had to change.
double limitPeaks(Buffer& b, double ceiling, double windowSeconds) {
  const std::size_t n = b.size();
  if (n == 0 || peak(b) <= ceiling) return 0.0;
  const std::size_t half = std::max<std::size_t>(1, toSamples(windowSeconds));

  // Gain each sample needs on its own.
  std::vector<double> need(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double a = std::abs(b[i]);
    need[i] = a > ceiling ? ceiling / a : 1.0;
  }
  // Minimum over [i - half, i + half] (monotonic deque).
  std::vector<double> lowest(n);
  // Holds indices whose needs rise from front to back, so the front is the window's minimum. Each
  // index enters once, which keeps the pass linear.
  std::deque<std::size_t> dq;
  std::size_t next = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t hi = std::min(n - 1, i + half);
    while (next <= hi) {
      while (!dq.empty() && need[dq.back()] >= need[next]) dq.pop_back();
      dq.push_back(next++);
    }
    while (dq.front() + half < i) dq.pop_front();
    lowest[i] = need[dq.front()];
  }
  // Box average over [i - half/2, i + half/2]: every value in that span is a minimum
  // over a window containing i's neighbourhood, so the result never exceeds need[i].
  std::vector<double> prefix(n + 1, 0.0);
  for (std::size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + lowest[i];
  const std::size_t r = half / 2;
  double maxReduction = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t lo = i >= r ? i - r : 0;
    const std::size_t hi = std::min(n - 1, i + r);
    // Near the ends the span is cut short, so the sum is divided by the real count: with r = 2,
    // sample 0 averages 3 values.
    double g = (prefix[hi + 1] - prefix[lo]) / static_cast<double>(hi + 1 - lo);
    g = std::min(g, need[i]);  // guard against rounding
    b[i] *= g;
    maxReduction = std::max(maxReduction, -gainToDb(g));
  }
  return maxReduction;
}

}  // namespace soundgen
