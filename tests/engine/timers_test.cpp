/*
 * Drives an engine without services step by step and checks what runs in which frame: timers,
 * frame listeners and alpha tweens, plus the random source on its own. A step is 1/30 s, so the
 * expected frames follow from the milliseconds. Callbacks write into locals, which are compared
 * after the steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"

namespace gp {
namespace {

TEST(Clock, FramesAreAtThirtyPerSecondAndTimersFireOnTheirFrame) {
  Engine e{EngineServices{}};
  std::vector<int64_t> fired;
  e.after(2700, [&] { fired.push_back(e.frame()); });
  e.after(100, [&] { fired.push_back(e.frame()); });
  for (int i = 0; i < 90; ++i) e.step();
  // 100 ms is frame 3 and 2700 ms is frame 81, in order of time and not of registration.
  EXPECT_EQ(fired, (std::vector<int64_t>{3, 81}));
  EXPECT_DOUBLE_EQ(e.now(), 3000);
}

TEST(Clock, ListsMayChangeWhileTheyAreWalked) {
  Engine e{EngineServices{}};
  std::vector<std::string> log;
  // Declared before the listener that captures it by reference; the real id is filled in before
  // the first step reads it.
  ListenerId second = 0;
  ListenerId first = e.addFrameListener([&] {
    log.push_back("first");
    e.removeFrameListener(first);  // removes itself
    e.removeFrameListener(second); // and one not yet called this frame
    e.addFrameListener([&] { log.push_back("added"); });  // runs from the next frame
  });
  second = e.addFrameListener([&] { log.push_back("second"); });
  TimerId cancelled = 0;
  e.after(0, [&] {
    log.push_back("timer");
    e.cancelTimer(cancelled);
    e.after(0, [&] { log.push_back("timer-next"); });
  });
  cancelled = e.after(0, [&] { log.push_back("never"); });
  e.step();
  e.step();
  // Step one runs the timer, which cancels `never`, then `first`, which drops `second`; what they
  // add waits for step two.
  EXPECT_EQ(log, (std::vector<std::string>{"timer", "first", "timer-next", "added"}));
  EXPECT_EQ(e.frameListenerCount(), 1u);
}

TEST(Clock, TweenCompletesOnceAndNotForARemovedObject) {
  Engine e{EngineServices{}};
  auto* a = e.stage().insert(e.newRect(1, 1, {}));
  auto* b = e.stage().insert(e.newRect(1, 1, {}));
  a->alpha = 0;
  int doneA = 0, doneB = 0;
  e.tweenAlpha(a, 1, 1500, [&] { ++doneA; });
  e.tweenAlpha(b, 0, 1500, [&] { ++doneB; });
  for (int i = 0; i < 15; ++i) e.step();
  // 15 steps are 500 of the 1500 ms, a third of the way.
  EXPECT_NEAR(a->alpha, 1.0 / 3, 1e-9);
  b->removeSelf();
  for (int i = 0; i < 40; ++i) e.step();
  EXPECT_EQ(a->alpha, 1);
  EXPECT_EQ(doneA, 1);
  EXPECT_EQ(doneB, 0);
}

TEST(Clock, RandomDrawsStayInRange) {
  Random r(7);
  bool sawOne = false, sawSeven = false;
  for (int i = 0; i < 2000; ++i) {
    const int w = r.whole(7);
    ASSERT_GE(w, 1);
    ASSERT_LE(w, 7);
    sawOne |= w == 1;
    sawSeven |= w == 7;
    const double f = r.fraction();
    ASSERT_GE(f, 0);
    ASSERT_LT(f, 1);
  }
  EXPECT_TRUE(sawOne && sawSeven);
  Random a(3), b(3);
  EXPECT_EQ(a.whole(1000), b.whole(1000));
}

}  // namespace
}  // namespace gp
