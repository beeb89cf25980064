// A frame's draws kept beside the last frame's, so that a frame equal to the
// one on screen is neither drawn nor presented. Both renderers (our
// rasteriser and SDL's) compare their frames with it.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/geometry.h"
#include "engine/renderer.h"

namespace gp {

// One draw: a picture's region (or a fill, with no picture) over a quad.
template <class Picture>
struct FrameDraw {
  std::shared_ptr<const void> keep;  // holds `picture` alive while a frame refers to it
  const Picture* picture = nullptr;  // null: a fill of `tint`
  SrcRect src;
  Quad dst;
  Color tint;
  BlendMode blend = BlendMode::Normal;

  // The same picture (known so only while held), region, corners, tint and blend.
  bool operator==(const FrameDraw& o) const {
    if (picture != o.picture || blend != o.blend) return false;
    if (picture && (!keep || keep != o.keep)) return false;
    for (int i = 0; i < 4; ++i)
      if (dst[i].x != o.dst[i].x || dst[i].y != o.dst[i].y) return false;
    return src.x == o.src.x && src.y == o.src.y && src.w == o.src.w && src.h == o.src.h && tint.r == o.tint.r &&
           tint.g == o.tint.g && tint.b == o.tint.b && tint.a == o.tint.a;
  }
};

template <class Picture>
struct FrameRecord {
  using Draw = FrameDraw<Picture>;
  std::vector<Draw> draws;  // the frame being made
  uint32_t clear = 0;       // its clear colour, as the pixel it fills with
  std::vector<Draw> last;   // the frame before, while lastValid
  uint32_t lastClear = 0;
  bool lastValid = false;

  // Starts a frame.
  void begin(uint32_t clearPixel) {
    draws.clear();
    clear = clearPixel;
  }
  // The frame being made shows exactly what the last one did.
  bool sameAsLast() const { return lastValid && lastClear == clear && draws == last; }
  // The frame being made becomes the last; returns the one that was.
  std::vector<Draw> settle() {
    std::vector<Draw> before = std::exchange(last, std::move(draws));
    draws.clear();
    lastClear = clear;
    lastValid = true;
    return before;
  }
  // The screen no longer shows the last frame (drawn over, lost, resized).
  void forget() {
    lastValid = false;
    last.clear();
  }
};

}  // namespace gp
