#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace gp {
namespace {

// Three overlapping boxes; each logs the touches it gets.
class TouchTest : public ::testing::Test {
 protected:
  TouchTest() : engine(EngineServices{}) {}

  // The box is centred on (x, y): at (100, 100) it covers 50 to 150 on both axes. A box made later
  // lies above the earlier ones.
  Rect* box(const std::string& name, double x, double y, bool consume) {
    auto r = engine.newRect(100, 100, {1, 1, 1, 1});
    r->name = name;
    r->setPosition(x, y);
    // The handler needs a pointer that stays good after r is moved into the stage.
    Rect* raw = r.get();
    raw->setTouchHandler([this, raw, consume](const TouchEvent& e) {
      log.push_back(raw->name + ":" + phaseName(e.phase));
      return consume;
    });
    return engine.stage().insert(std::move(r));
  }
  void touch(TouchPhase p, double x, double y, int id = 0) {
    engine.dispatchTouch({id, p, x, y});
  }

  Engine engine;
  std::vector<std::string> log;
};

TEST_F(TouchTest, TopmostFirstAndPassThroughUntilConsumed) {
  box("bottom", 100, 100, true);
  box("middle", 110, 110, false);
  box("top", 120, 120, false);
  touch(TouchPhase::Began, 115, 115);
  EXPECT_EQ(log, (std::vector<std::string>{"top:began", "middle:began", "bottom:began"}));
  log.clear();
  // The boxes begin at 50, 60 and 70, so 55 falls short of the upper two.
  touch(TouchPhase::Began, 55, 55);  // only bottom is there
  EXPECT_EQ(log, (std::vector<std::string>{"bottom:began"}));
}

TEST_F(TouchTest, HiddenAndTransparentTakeNoTouchButFaintDoes) {
  box("bottom", 100, 100, true);
  Rect* top = box("top", 100, 100, true);
  top->alpha = 0;
  touch(TouchPhase::Began, 100, 100);
  top->alpha = 1;
  top->visible = false;
  touch(TouchPhase::Began, 100, 100);
  top->visible = true;
  top->alpha = 0.01;
  touch(TouchPhase::Began, 100, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"bottom:began", "bottom:began", "top:began"}));
}

TEST_F(TouchTest, FocusRoutesEveryLaterEventWhereverTheFingerIs) {
  Rect* a = box("a", 100, 100, true);
  box("b", 300, 100, true);
  // Replaces the handler set by box(), so this one has to write to the log itself.
  a->setTouchHandler([&](const TouchEvent& e) {
    log.push_back("a:" + std::string(phaseName(e.phase)));
    if (e.phase == TouchPhase::Began) engine.setFocus(a, e.id);
    if (e.phase == TouchPhase::Ended) engine.releaseFocus(e.id);
    return true;
  });
  touch(TouchPhase::Began, 100, 100);
  touch(TouchPhase::Moved, 300, 100);  // over b, still a's
  touch(TouchPhase::Ended, 300, 100);
  touch(TouchPhase::Began, 300, 100);  // released: b again
  EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:moved", "a:ended", "b:began"}));
}

TEST_F(TouchTest, FocusIsPerTouchAndDiesWithItsObject) {
  Rect* a = box("a", 100, 100, true);
  box("b", 300, 100, true);
  engine.setFocus(a, 7);
  touch(TouchPhase::Began, 300, 100, 8);  // another finger is not captured
  a->removeSelf();
  touch(TouchPhase::Moved, 300, 100, 7);  // focus gone with a: hit test again
  EXPECT_EQ(log, (std::vector<std::string>{"b:began", "b:moved"}));
}

// A report with no point to hit: presses and moves are dropped; a release
// ends the touch as a cancel where it began, at its capturing object.
TEST_F(TouchTest, ANonFiniteReleaseIsACancelWhereTheTouchBegan) {
  Rect* a = box("a", 100, 100, true);
  box("b", 300, 100, true);
  std::vector<TouchEvent> seen;
  a->setTouchHandler([&](const TouchEvent& e) {
    seen.push_back(e);
    if (e.phase == TouchPhase::Began) engine.setFocus(a, e.id);
    return true;
  });
  touch(TouchPhase::Began, NAN, 100);
  touch(TouchPhase::Began, 90, 110, 1);
  touch(TouchPhase::Moved, 300, INFINITY, 1);
  touch(TouchPhase::Moved, 300, 100, 1);
  touch(TouchPhase::Ended, NAN, NAN, 1);
  touch(TouchPhase::Ended, -INFINITY, 100, 2);  // a touch that never began
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].phase, TouchPhase::Moved);
  const TouchEvent& last = seen[2];
  EXPECT_EQ(last.phase, TouchPhase::Cancelled);
  EXPECT_EQ(last.x, 90);
  EXPECT_EQ(last.y, 110);
  EXPECT_EQ(engine.focusOf(1), nullptr);
  touch(TouchPhase::Began, 300, 100, 1);  // the touch is over: b gets the next
  EXPECT_EQ(log, std::vector<std::string>{"b:began"});
}

TEST_F(TouchTest, HandlerMayRemoveItsOwnObject) {
  Rect* a = box("a", 100, 100, false);
  box("under", 100, 100, true);
  a->setTouchHandler([a](const TouchEvent&) {
    // The removal happens while this handler is still running; returning false afterwards must
    // still pass the touch on to the box below.
    a->removeSelf();
    return false;
  });
  touch(TouchPhase::Began, 100, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"under:began"}));
}

TEST_F(TouchTest, RotatedAndMirroredObjectsHitTheirOwnShape) {
  Rect* r = box("r", 240, 160, true);
  r->rotation = 45;
  touch(TouchPhase::Began, 240 + 60, 160);  // inside the diamond (half diagonal 70.7)
  touch(TouchPhase::Began, 240 + 45, 160 + 45);  // corner of the unrotated box: outside
  r->rotation = 0;
  r->xScale = -1;
  r->setAnchor(1, 0.5);  // mirrored about its right edge: covers 240..340
  touch(TouchPhase::Began, 300, 160);
  // Unmirrored, the box would cover 140 to 240 and take this touch, so the miss shows that the
  // negative scale counts.
  touch(TouchPhase::Began, 200, 160);
  EXPECT_EQ(log, (std::vector<std::string>{"r:began", "r:began"}));
}

}  // namespace
}  // namespace gp
