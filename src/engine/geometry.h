// Plain value types shared by the engine: points, colours, 2D affine transforms.
#pragma once

#include <cmath>

namespace gp {

struct Vec2 {
  double x = 0;
  double y = 0;
};

struct Color {
  double r = 1, g = 1, b = 1, a = 1;
};

enum class BlendMode { Normal, Add, Subtract };

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Clockwise in screen space (y down) for positive degrees.
  static Affine rotate(double degrees) {
    const double r = degrees * M_PI / 180.0;
    const double cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
  // this ∘ o: apply o first, then this.
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  double det() const { return a * d - b * c; }
  Affine inverse() const {
    const double k = det();
    if (k == 0) return {0, 0, 0, 0, 0, 0};
    const double ia = d / k, ib = -b / k, ic = -c / k, id = a / k;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
};

}  // namespace gp
