#include "backend/touch/touch_tracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace gp {
namespace {

struct Sent {
  int id;
  TouchPhase phase;
  double x, y, xStart, yStart;
  bool operator==(const Sent&) const = default;
};

class TouchTrackerTest : public ::testing::Test {
 protected:
  TouchTrackerTest()
      : tracker([this](const TouchEvent& e) { sent.push_back({e.id, e.phase, e.x, e.y, e.xStart, e.yStart}); }) {}
  std::vector<Sent> sent;
  TouchTracker tracker;
};

// Every event carries its touch's start; what never began, or has ended, is left out.
TEST_F(TouchTrackerTest, EventsCarryTheirTouchsStartAndStrayOnesAreLeftOut) {
  using P = TouchPhase;
  tracker.send(1, P::Began, {10, 20});
  tracker.send(2, P::Moved, {5, 5});  // never began
  tracker.send(1, P::Moved, {30, 40});
  tracker.send(1, P::Ended, {35, 45});
  tracker.send(1, P::Moved, {50, 50});  // already ended
  tracker.send(1, P::Began, {60, 70});  // the id again: a new start
  tracker.send(1, P::Cancelled, {61, 71});
  tracker.send(3, P::Ended, {0, 0});  // never began
  EXPECT_EQ(sent, (std::vector<Sent>{{1, P::Began, 10, 20, 10, 20},
                                     {1, P::Moved, 30, 40, 10, 20},
                                     {1, P::Ended, 35, 45, 10, 20},
                                     {1, P::Began, 60, 70, 60, 70},
                                     {1, P::Cancelled, 61, 71, 60, 70}}));
  EXPECT_EQ(tracker.live(), 0u);
}

// Cancelling everything ends each live touch where it last was, once.
TEST_F(TouchTrackerTest, CancelAllEndsEveryLiveTouchWhereItLastWas) {
  using P = TouchPhase;
  tracker.send(0, P::Began, {1, 2});
  tracker.send(4, P::Began, {3, 4});
  tracker.send(4, P::Moved, {5, 6});
  EXPECT_TRUE(tracker.isLive(4));
  sent.clear();
  tracker.cancelAll();
  tracker.cancelAll();
  tracker.send(4, P::Ended, {7, 8});
  EXPECT_EQ(sent, (std::vector<Sent>{{0, P::Cancelled, 1, 2, 1, 2}, {4, P::Cancelled, 5, 6, 3, 4}}));
  EXPECT_FALSE(tracker.isLive(4));
}

}  // namespace
}  // namespace gp
