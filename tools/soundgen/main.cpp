// soundgen: synthesises every sound of the game.
//   soundgen [-v] OUTDIR
// Writes 44.1 kHz 16-bit mono WAVs into OUTDIR; a file is rewritten only if its bytes change.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "dsp.hpp"
#include "sounds.hpp"
#include "wav.hpp"

namespace fs = std::filesystem;
using namespace soundgen;

namespace {

// Renders each listed sound, masters it to its target loudness under a peak ceiling, encodes it as
// WAV and puts it in the output directory. The sounds go through one at a time, so a failure
// leaves the files finished before it in place. Helpers report errors by throwing; main turns them
// into a message and exit code 1.
constexpr double kCeilingDb = -1.5;  // sample peak ceiling, with margin under -1 dBFS
constexpr double kMaxLimitDb = 4.0;  // beyond this much limiting, give up loudness instead

struct Mastered {
  std::vector<std::int16_t> pcm;
  double seconds = 0, peakDb = 0, lufs = 0, limitDb = 0;
};

Mastered master(const SoundSpec& spec) {
  Buffer x = spec.render();
  if (x.empty()) throw std::runtime_error(std::string(spec.file) + ": rendered no samples");
  for (double s : x)
    if (!std::isfinite(s)) throw std::runtime_error(std::string(spec.file) + ": non-finite sample");
  // Filtering comes before the fades, since a filter run afterwards could move the edge samples
  // off zero again.
  highpass(x, 20.0);
  fadeEdges(x, spec.fadeIn, spec.fadeOut);
  const double raw = loudnessLufs(x);
  if (raw < -150.0) throw std::runtime_error(std::string(spec.file) + ": rendered silence");

  // Find the gain that lands on the target loudness after limiting, never limiting
  // by more than kMaxLimitDb.
  const double ceiling = dbToGain(kCeilingDb);
  // Caps the boosted peak at 4 dB over the ceiling, or +2.5 dBFS: a raw peak of 0.5 allows a gain
  // of about 2.67.
  const double maxGain = ceiling * dbToGain(kMaxLimitDb) / peak(x);
  double gain = dbToGain(spec.targetLufs - raw);
  Buffer y;
  Mastered m;
  // Limiting lowers loudness, so each pass restarts from the unlimited x and corrects the gain by
  // the remaining error: -18.5 measured against -18 adds 0.5 dB. Once the gain hits maxGain the
  // loop stops, and the sound may stay quieter than its target.
  for (int pass = 0; pass < 6; ++pass) {
    gain = std::min(gain, maxGain);
    y = x;
    for (double& s : y) s *= gain;
    m.limitDb = limitPeaks(y, ceiling);
    m.lufs = loudnessLufs(y);
    if (std::abs(m.lufs - spec.targetLufs) < 0.02 || gain >= maxGain) break;
    gain *= dbToGain(spec.targetLufs - m.lufs);
  }

  m.pcm.resize(y.size());
  // Clamping first keeps the result within ±32767, so the cast to 16 bits cannot wrap.
  for (std::size_t i = 0; i < y.size(); ++i)
    m.pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(y[i], -1.0, 1.0) * 32767.0));
  m.seconds = static_cast<double>(y.size()) / kRate;
  m.peakDb = gainToDb(peak(y));
  return m;
}

// Returns true if the file was (re)written.
bool writeIfChanged(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::error_code ec;
  // A missing file or a failed size query falls through to the write; contents are read only when
  // the sizes match.
  if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == bytes.size() && !ec) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> old(bytes.size());
    if (in.read(reinterpret_cast<char*>(old.data()), static_cast<std::streamsize>(old.size())) &&
        old == bytes)
      return false;
  }
  // The temporary file sits beside the target, so the rename stays within one directory and the
  // old file remains until the new one is complete.
  fs::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot open " + tmp.string() + ": " + std::strerror(errno));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered data, so the check below also catches late write errors.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  fs::rename(tmp, path);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool verbose = false;
  fs::path outDir;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "-v")) {
      verbose = true;
    } else if (outDir.empty() && argv[i][0] != '-') {
      outDir = argv[i];
    } else {
      // An unknown option or a second directory clears outDir, which leads to the usage message
      // and exit code 2.
      outDir.clear();
      break;
    }
  }
  if (outDir.empty()) {
    std::fprintf(stderr, "usage: soundgen [-v] OUTDIR\n");
    return 2;
  }

  try {
    const auto t0 = std::chrono::steady_clock::now();
    fs::create_directories(outDir);
    int written = 0;
    for (const SoundSpec& spec : allSounds()) {
      const Mastered m = master(spec);
      const bool changed =
          writeIfChanged(outDir / spec.file, encodeWav(m.pcm, static_cast<std::uint32_t>(kRate)));
      written += changed;
      if (verbose)
        std::printf("%-24s %5.2f s  peak %6.2f dBFS  %6.2f LUFS  limited %4.1f dB  %s\n", spec.file,
                    m.seconds, m.peakDb, m.lufs, m.limitDb, changed ? "written" : "unchanged");
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("soundgen: %zu sounds, %d written, in %.0f ms\n", allSounds().size(), written, ms);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "soundgen: error: %s\n", e.what());
    return 1;
  }
  return 0;
}
