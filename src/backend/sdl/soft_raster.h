// A small software rasteriser for ARGB8888 surfaces: affine-mapped pictures
// with bilinear sampling and exact Normal, Add and Subtract blending. Several
// times faster than SDL's software geometry, which samples per pixel through
// its generic blitters.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <SDL.h>

#include "engine/geometry.h"
#include "engine/renderer.h"

namespace gp {

// Premultiplied ARGB8888 pixels.
struct SoftImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

// Targets must be ARGB8888 or XRGB8888 (SDL_PIXELFORMAT_RGB888).
bool softRasterTarget(const SDL_Surface* surface);

// Converts any surface; an empty image when the conversion fails.
SoftImage toSoftImage(SDL_Surface* surface);

// Fills `target` with an opaque colour.
void rasterClear(SDL_Surface* target, Color c);

// Draws the `src` region of `image` (or a solid colour when `image` is null)
// over the parallelogram `dst` (q[2] is taken as q[1] + q[3] - q[0]).
// Pixels are covered when their centre lies inside; `tint` multiplies the
// texels, its alpha is the opacity. Only rows in band `band` of `bands`
// (16-row stripes dealt out in turn) are touched.
void rasterQuad(SDL_Surface* target, const SoftImage* image, const SrcRect& src, const Quad& dst, Color tint,
                BlendMode blend, int band = 0, int bands = 1);

// Queues draws and runs them on several threads, each owning interleaved
// stripes of rows, so the result is exactly that of drawing in order.
class SoftCanvas {
 public:
  // threads <= 0: one per core, at most 8.
  explicit SoftCanvas(SDL_Surface* target, int threads = 0);
  ~SoftCanvas();
  SoftCanvas(const SoftCanvas&) = delete;
  SoftCanvas& operator=(const SoftCanvas&) = delete;

  SDL_Surface* target() const { return target_; }
  // Draws into another surface from now on (a window surface after a resize).
  void retarget(SDL_Surface* target);
  void clear(Color c);
  // `keep` holds `image` alive until the queue has run.
  void quad(std::shared_ptr<const void> keep, const SoftImage* image, const SrcRect& src, const Quad& dst,
            Color tint, BlendMode blend);
  // Runs everything queued; returns when the surface is up to date.
  void flush();

 private:
  struct Command {
    std::shared_ptr<const void> keep;
    const SoftImage* image;
    SrcRect src;
    Quad dst;
    Color tint;
    BlendMode blend;
  };
  void runBand(int band);
  void worker(int band);

  SDL_Surface* target_;
  int bands_;
  std::vector<Command> queue_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  uint64_t generation_ = 0;
  int pending_ = 0;
  bool quit_ = false;
};

}  // namespace gp
