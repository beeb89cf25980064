// A small software rasteriser for 32-bit pixel targets: affine-mapped pictures
// with bilinear sampling and exact Normal, Add and Subtract blending. Several
// times faster than SDL's software geometry, which samples per pixel through
// its generic blitters.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "backend/raster/frame_record.h"
#include "backend/raster/pixel_memory.h"
#include "engine/geometry.h"
#include "engine/renderer.h"

namespace gp {

// Premultiplied ARGB8888 pixels, with the runs of each row that are not
// fully transparent (so that drawing can skip the rest).
struct SoftImage {
  int width = 0, height = 0;
  PixelStore pixels;  // resize() leaves them unset; read-only once loaded
  // Row y's runs are runs[rowRuns[y] .. rowRuns[y + 1]): columns [first, last].
  struct Run {
    int32_t first, last;
  };
  std::vector<uint32_t> rowRuns;
  std::vector<Run> runs;
  bool opaque = false;  // every texel's alpha is 255
  // Fills rowRuns, runs and opaque from pixels.
  void findRuns();
  // The same for an image known to be opaque throughout: one run a row.
  void opaqueRuns();
};

// Where the rasteriser draws: rows of 32-bit pixels, blue in the low byte
// (ARGB8888), or the same with the top byte unused (XRGB8888). Not owned.
enum class PixelFormat { Argb8888, Xrgb8888 };
struct PixelTarget {
  void* pixels = nullptr;
  int width = 0, height = 0;
  int stride = 0;  // bytes from one row to the next
  PixelFormat format = PixelFormat::Argb8888;
  bool valid() const { return pixels && width > 0 && height > 0 && stride >= width * 4; }
};

// Fills `target` with an opaque colour.
void rasterClear(const PixelTarget& target, Color c);

// Draws the `src` region of `image` (or a solid colour when `image` is null)
// over the parallelogram `dst` (q[2] is taken as q[1] + q[3] - q[0]).
// Pixels are covered when their centre lies inside; `tint` multiplies the
// texels, its alpha is the opacity. Only rows in band `band` of `bands`
// (16-row stripes dealt out in turn) are touched.
void rasterQuad(const PixelTarget& target, const SoftImage* image, const SrcRect& src, const Quad& dst, Color tint,
                BlendMode blend, int band = 0, int bands = 1);

// Whether spans are drawn several pixels at a time (SSE2); and, for tests,
// drawing with the plain per-pixel loops alone, which give the same pixels.
bool rasterVectorised();
void rasterScalarOnly(bool on);
// For tests: unrotated draws interpolate each picture row across once and
// share it between the target rows that read it; off, every pixel samples
// its four texels itself, with the same result.
void rasterShareRows(bool on);

// Queues draws and runs them on several threads. The rows are cut into
// 16-row stripes that the threads take one at a time as they finish the last;
// a stripe gets every draw of the frame in order before the next is taken, so
// the result is exactly that of drawing in order on one thread.
//
// A frame starts with clear(). The longest run of draws at its bottom that
// also began the previous frame, when it covers enough of the screen, is kept
// as a composited layer: later frames that start with the same draws copy it
// instead of drawing them again. A large draw above it that repeats (a frame
// overlay, a picture shaking between two places) is sampled once and then
// copied, or blended where it is not opaque, instead of sampled every frame; a
// sample holds only the pixels its draw covers, and goes when no draw of the
// last two frames matches it. A frame equal to the one before is not drawn at
// all (changed() tells). Draws compare equal when they show the same picture
// (held alive by `keep`) in the same way; a draw without `keep` never does.
class SoftCanvas {
 public:
  // threads <= 0: one per core of the machine, at most 8 (the platform gives
  // the cores the process may run on).
  explicit SoftCanvas(const PixelTarget& target, int threads = 0);
  ~SoftCanvas();
  SoftCanvas(const SoftCanvas&) = delete;
  SoftCanvas& operator=(const SoftCanvas&) = delete;

  const PixelTarget& target() const { return target_; }
  // Draws into another target from now on (a window surface after a resize).
  void retarget(const PixelTarget& target);
  void clear(Color c);
  // `keep` holds `image` alive until the queue has run.
  void quad(std::shared_ptr<const void> keep, const SoftImage* image, const SrcRect& src, const Quad& dst,
            Color tint, BlendMode blend);
  // Runs everything queued; returns when the surface is up to date.
  void flush();
  // False when the last flushed frame equals the one before (nothing drawn).
  bool changed() const { return changed_; }
  // The next frame is drawn in full, from no kept layer.
  void invalidate();
  // Off: nothing is kept from the frames (no layer, no samples; those held go
  // now), though a frame equal to the last is still not drawn. On by default.
  void keepFromFrames(bool on);
  // Draws of the current frame that the kept layer stands for (for tests and benchmarks).
  size_t keptDraws() const { return layerUsed_; }
  // Draws of the current frame copied from their samples.
  size_t sampledDraws() const { return sampledUsed_; }
  // Samples held for the coming frames, and the bytes of their pixels.
  size_t samples() const { return sampled_.size(); }
  size_t sampleBytes() const;
  // Bytes of the kept layer (0 when there is none).
  size_t layerBytes() const { return layer_ ? size_t(layerW_) * size_t(layerH_) * sizeof(uint32_t) : 0; }
  int threads() const { return threads_; }

  // A run of a sampled row: columns [first, last], its values at px[at ...].
  struct SampledSegment {
    int first, last;
    uint32_t at;
    bool opaque;
  };

 private:
  using Command = FrameDraw<SoftImage>;
  // What one pass over the stripes does.
  struct Pass {
    bool clear = false;       // fill with the frame's clear colour first
    bool fromLayer = false;   // copy the kept layer first
    size_t first = 0, last = 0;  // frame_.draws[first, last) to draw
    size_t snapshotAt = 0;    // > first: copy into the layer after drawing frame_.draws[first, snapshotAt)
  };
  // A draw sampled at screen resolution: per row, its runs of source values
  // (premultiplied; the pixels where it draws nothing are left out).
  struct Sampled {
    struct Row {
      std::vector<SampledSegment> segs;
      std::vector<uint32_t> px;
    };
    Command draw;
    int width = 0, height = 0;  // of the target it was sampled for
    std::vector<Row> rows;
    bool fill = false;  // to be sampled in the coming pass
    int idle = 0;       // frames since a draw last matched it
  };
  void worker();
  void runStripes();
  void runStripe(int stripe);
  void runPass();
  void drawCommand(size_t i, int stripe, int y0, int y1);
  void matchSamples(size_t first, size_t last);
  size_t commonPrefix(const std::vector<Command>& a, const std::vector<Command>& b) const;
  double coverage(size_t first, size_t last) const;

  PixelTarget target_;
  bool targetTouched_ = false;  // its pages faulted in by one thread before many draw into it
  int threads_;
  int stripes_ = 0;  // of the current pass
  FrameRecord<SoftImage> frame_;   // this frame's draws and the last one's
  std::vector<Command> older_;     // the frame's before the last
  std::vector<Command> layerDraws_;  // what the kept layer holds, drawn over layerClear_
  bool layerTouched_ = false;
  std::unique_ptr<uint32_t[]> layer_;  // layerW_ x layerH_, left unset until a pass fills it
  int layerW_ = 0, layerH_ = 0;
  uint32_t layerClear_ = 0;
  bool clearPending_ = false, layerValid_ = false;
  bool changed_ = true;
  bool keep_ = true;
  size_t layerUsed_ = 0, sampledUsed_ = 0;
  std::vector<std::unique_ptr<Sampled>> sampled_;
  std::vector<int> sampledOf_;  // per queued draw: its entry in sampled_, or -1
  struct RowSpan {
    int first, last;  // rows a queued draw may touch (first > last: none)
  };
  std::vector<RowSpan> rowsOf_;
  Pass pass_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  uint64_t generation_ = 0;
  int pending_ = 0;
  bool quit_ = false;
  alignas(64) std::atomic<int> nextStripe_{0};  // the next stripe to take; last, on a cache line of its own
};

}  // namespace gp
