// Seeded random numbers: fractions in [0, 1) and whole numbers 1..n.
//
// The draws are our own arithmetic over std::mt19937 (whose sequence the
// standard fixes), not the standard library's distributions, which differ
// between libraries: every platform gives the same numbers for a seed. They
// are the numbers GCC's library gives for the same generator state.
#pragma once

#include <cstdint>
#include <random>

namespace gp {

class Random {
 public:
  explicit Random(uint32_t seed = 1) : gen_(seed) {}
  void seed(uint32_t s) { gen_.seed(s); }

  // A fraction from 0 up to (not including) 1: two 32-bit words make a
  // 64-bit number, rounded once to a double and scaled by 2^-64.
  double fraction() {
    const double low = double(next());
    const double high = double(next());
    const double r = (low + high * 4294967296.0) / 18446744073709551616.0;
    return r < 1.0 ? r : 0x1.fffffffffffffp-1;  // rounding may reach 1
  }

  // A whole number from 1 to n, both included (n < 1 gives 1): the 32-bit
  // word times n, its high half, rejecting the few low halves that would
  // favour some results (Lemire's method).
  int whole(int n) {
    if (n < 1) return 1;
    const uint32_t range = uint32_t(n);
    uint64_t product = uint64_t(next()) * range;
    if (uint32_t(product) < range) {
      const uint32_t threshold = (0u - range) % range;
      while (uint32_t(product) < threshold) product = uint64_t(next()) * range;
    }
    return int(product >> 32) + 1;
  }

  // A whole number from lo to hi, both included.
  int between(int lo, int hi) { return lo + whole(hi - lo + 1) - 1; }

 private:
  uint32_t next() { return uint32_t(gen_()); }

  std::mt19937 gen_;
};

}  // namespace gp
