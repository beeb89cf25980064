#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/random.h"

namespace gp {
namespace {

// The first draws of a few seeds, as every checked-in replay was recorded
// with them. The same on every standard library and compiler.
TEST(Random, FirstDrawsOfSeveralSeedsArePinned) {
  struct Case {
    uint32_t seed;
    std::vector<double> fractions;
    std::vector<int> dice;  // whole(6)
    int seven, two, between, huge;  // whole(7), whole(2), between(30, 450), whole(2^31 - 1)
    double fraction;
  };
  const Case cases[] = {
      {1, {0.99718480823026556, 0.93255736136816547, 0.128124447772306, 0.99904051546527362},
       {3, 6, 5, 6, 1, 1, 2, 6}, 3, 2, 333, 2002651684, 0.128124447772306},
      {42, {0.79654298428784598, 0.18343478789336848, 0.77969099761266125, 0.59685016158005655},
       {3, 5, 6, 2, 5, 5, 4, 4}, 3, 2, 430, 393923207, 0.77969099761266125},
      {1767225600, {0.31246259062078652, 0.53487968737351699, 0.33413782404848186, 0.78287589759469944},
       {6, 2, 4, 4, 4, 3, 6, 5}, 7, 1, 267, 1148645382, 0.33413782404848186},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    Random f(c.seed);
    for (double want : c.fractions) EXPECT_EQ(f.fraction(), want);
    Random d(c.seed);
    for (int want : c.dice) EXPECT_EQ(d.whole(6), want);
    Random m(c.seed);
    EXPECT_EQ(m.whole(7), c.seven);
    EXPECT_EQ(m.whole(2), c.two);
    EXPECT_EQ(m.between(30, 450), c.between);
    EXPECT_EQ(m.whole(2147483647), c.huge);
    EXPECT_EQ(m.fraction(), c.fraction);
    EXPECT_EQ(m.whole(1), 1);
    m.seed(c.seed);  // a new seed starts the sequence again
    EXPECT_EQ(m.whole(7), c.seven);
  }
}

#if defined(__GLIBCXX__)
// On GCC's library the draws are those of its distributions, far beyond the
// pinned ones, rejections of the widest range included.
TEST(Random, MatchesTheDistributionsOfGccsLibrary) {
  for (uint32_t seed : {0u, 7u, 4294967295u}) {
    Random mine(seed);
    std::mt19937 theirs(seed);
    for (int i = 0; i < 100000; ++i) {
      const int n = (i % 4 == 0) ? 2147483647 : (i % 4 == 1) ? 90 : 1000003;
      ASSERT_EQ(mine.whole(n), std::uniform_int_distribution<int>(1, n)(theirs)) << "draw " << i;
      ASSERT_EQ(mine.fraction(), std::uniform_real_distribution<double>(0, 1)(theirs)) << "draw " << i;
    }
  }
}
#endif

}  // namespace
}  // namespace gp
