// Seeded random numbers: fractions in [0, 1) and whole numbers 1..n.
#pragma once

#include <cstdint>
#include <random>

namespace gp {

class Random {
 public:
  explicit Random(uint32_t seed = 1) : gen_(seed) {}
  void seed(uint32_t s) { gen_.seed(s); }
  // A fraction from 0 up to (not including) 1.
  double fraction() { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_); }
  // A whole number from 1 to n, both included (n < 1 gives 1).
  int whole(int n) {
    if (n < 1) return 1;
    return std::uniform_int_distribution<int>(1, n)(gen_);
  }
  // A whole number from lo to hi, both included.
  int between(int lo, int hi) { return lo + whole(hi - lo + 1) - 1; }

 private:
  std::mt19937 gen_;
};

}  // namespace gp
