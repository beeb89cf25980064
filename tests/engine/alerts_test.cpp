// The alert panel answers through its own buttons: a release on the button
// its touch pressed answers with that button's number; a release elsewhere,
// a cancel, or a release of a touch that pressed something else answers
// nothing; the shade around it swallows every touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace gp {
namespace {

class AlertPanel : public ::testing::Test {
 protected:
  AlertPanel() : engine(EngineServices{}) {
    auto under = engine.newRect(480, 320, {1, 1, 1, 1});
    under->setAnchor(0, 0);
    under->setTouchHandler([this](const TouchEvent&) { return ++underTouches, true; });
    engine.stage().insert(std::move(under));
  }
  void open(std::vector<std::string> buttons) {
    engine.showAlert("Title", "Some text", std::move(buttons), [this](int i) { answers.push_back(i); });
  }
  // The panel's buttons, found by what the touches reach: every target but
  // the shade that covers the whole screen, in reading order.
  std::vector<DisplayObject*> buttons() {
    DisplayObject* shade = engine.touchTargetAt({2, 2});
    std::vector<DisplayObject*> found;
    for (double y = 0; y < 320; y += 2)
      for (double x = 0; x < 480; x += 2) {
        DisplayObject* t = engine.touchTargetAt({x, y});
        if (t && t != shade && std::find(found.begin(), found.end(), t) == found.end()) found.push_back(t);
      }
    return found;
  }
  void touch(TouchPhase p, double x, double y, int id = 1) {
    engine.dispatchTouch({id, p, x, y});
    engine.step();
  }

  Engine engine;
  std::vector<int> answers;
  int underTouches = 0;
};

TEST_F(AlertPanel, EachButtonAnswersWithItsNumber) {
  struct Case {
    std::vector<std::string> labels;
    bool stacked;
  };
  const Case cases[] = {
      {{"OK"}, false},
      {{"NO", "YES"}, false},
      {{"Rate This App", "Remind Me Later", "No, Thanks, not ever again"}, true},
  };
  for (const Case& c : cases) {
    for (size_t k = 1; k <= c.labels.size(); ++k) {
      SCOPED_TRACE(c.labels[k - 1]);
      answers.clear();
      open(c.labels);
      const auto b = buttons();
      ASSERT_EQ(b.size(), c.labels.size());
      if (b.size() > 1) {
        EXPECT_EQ(b[0]->y != b[1]->y, c.stacked);  // a row, or one button a row
      }
      DisplayObject* button = b[k - 1];
      touch(TouchPhase::Began, button->x, button->y);
      EXPECT_DOUBLE_EQ(button->alpha, 0.6);
      touch(TouchPhase::Ended, button->x, button->y);
      engine.step();
      EXPECT_EQ(answers, std::vector<int>{int(k)});
      EXPECT_FALSE(engine.alertOpen());
    }
  }
  EXPECT_EQ(underTouches, 0);
}

TEST_F(AlertPanel, ALiftOffTheButtonOrACancelAnswersNothing) {
  touch(TouchPhase::Began, 100, 100, 9);  // a finger already down when the panel opens
  open({"NO", "YES"});
  const auto b = buttons();
  ASSERT_EQ(b.size(), 2u);
  touch(TouchPhase::Ended, b[1]->x, b[1]->y, 9);  // lifted on a button it never pressed
  EXPECT_EQ(underTouches, 1);
  touch(TouchPhase::Began, b[0]->x, b[0]->y);
  touch(TouchPhase::Moved, b[1]->x, b[1]->y);
  touch(TouchPhase::Ended, b[1]->x, b[1]->y);  // on the other button: not its own
  EXPECT_DOUBLE_EQ(b[0]->alpha, 1);
  touch(TouchPhase::Began, b[1]->x, b[1]->y, 2);
  touch(TouchPhase::Cancelled, b[1]->x, b[1]->y, 2);
  EXPECT_DOUBLE_EQ(b[1]->alpha, 1);
  touch(TouchPhase::Began, 5, 5, 3);  // on the shade
  touch(TouchPhase::Ended, 5, 5, 3);
  engine.step();
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(engine.alertOpen());
  EXPECT_EQ(underTouches, 1);
  engine.answerAlert(0);
  EXPECT_EQ(answers, std::vector<int>{0});
  touch(TouchPhase::Began, 5, 5, 4);  // closed: the stage has its touches again
  EXPECT_EQ(underTouches, 2);
}

}  // namespace
}  // namespace gp
