/*
 * Fits the content area into a window at one uniform scale, centred, and finds the strips of
 * window that a piece of art leaves bare, in content units.
 */
#include "engine/engine.h"

#include <algorithm>

namespace gp {

Letterbox Letterbox::fit(int w, int h) {
  Letterbox b;
  if (w <= 0 || h <= 0) return b;
  b.scale = std::min(w / kContentW, h / kContentH);
  b.offsetX = (w - kContentW * b.scale) / 2;
  b.offsetY = (h - kContentH * b.scale) / 2;
  return b;
}

std::vector<ContentRect> bandsBeyond(const Letterbox& box, int w, int h, const ContentRect& art) {
  std::vector<ContentRect> out;
  if (w <= 0 || h <= 0 || box.scale <= 0) return out;
  const double l = box.left(), t = box.top();
  const double r = l + w / box.scale, b = t + h / box.scale;
  const double ar = art.x + art.w, ab = art.y + art.h;
  constexpr double kEps = 1e-9;
  // Side bands take the full height, the others just the width between, so none overlap. A view of
  // 100 by 50 at the origin with art {10, 10, 80, 30} gives {0, 0, 10, 50}, {90, 0, 10, 50}, {10,
  // 0, 80, 10} and {10, 40, 80, 10}.
  if (art.x - l > kEps) out.push_back({l, t, art.x - l, b - t});
  if (r - ar > kEps) out.push_back({ar, t, r - ar, b - t});
  const double il = std::max(l, art.x), ir = std::min(r, ar);
  if (ir > il) {
    if (art.y - t > kEps) out.push_back({il, t, ir - il, art.y - t});
    if (b - ab > kEps) out.push_back({il, ab, ir - il, b - ab});
  }
  return out;
}

}  // namespace gp
