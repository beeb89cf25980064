#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "assetgen/pool.h"

// Parts that open parts of their own, far more than there are workers: each
// part runs once, and the nested calls finish (the caller works on its own
// batch, so no part waits on workers that are all waiting too).
TEST(AssetgenPool, NestedPartsEachRunOnce) {
  const size_t outer = 4 * assetgen::usableCores() + 3, inner = 17;
  std::vector<std::atomic<int>> runs(outer * inner);
  assetgen::forEach(outer, [&](size_t i) {
    assetgen::forEach(inner, [&](size_t j) { ++runs[i * inner + j]; });
  });
  for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
  int none = 0;
  assetgen::forEach(0, [&](size_t) { ++none; });
  EXPECT_EQ(none, 0);
}

// Every part runs even when some fail, and the failure reported is the one of
// the lowest index, whichever finished first.
TEST(AssetgenPool, ReportsTheFirstFailureInOrderAfterRunningAll) {
  for (int round = 0; round < 20; ++round) {
    std::atomic<int> ran{0};
    try {
      assetgen::forEach(40, [&](size_t i) {
        ++ran;
        if (i == 31 || i == 7 || i == 19) throw std::runtime_error("part " + std::to_string(i));
      });
      FAIL() << "no failure reported";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "part 7");
    }
    EXPECT_EQ(ran.load(), 40);
  }
}
