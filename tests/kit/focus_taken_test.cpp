// An alert that opens while fingers hold a press button and a hold gate takes
// their touches; each owner must hear a cancel, or it refuses every later
// finger as a second one.
#include "kit/hold_gate.h"
#include "kit/press_button.h"

#include "kit_fixture.h"

namespace gp::testing {
namespace {

class FocusTakenTest : public KitTest {
 protected:
  FocusTakenTest() : sounds(engine) {
    sounds.load({kit::kButtonSound});
    button = picture(100, 100, 139, 50);
    gateObject = picture(300, 100, 139, 50);
    press = std::make_unique<kit::PressButton>(engine, sounds, *button, [this] { ++actions; });
    press->arm();
    kit::HoldGate::Actions a;
    a.complete = [this] { ++completions; };
    gate = std::make_unique<kit::HoldGate>(engine, sounds, *gateObject, a);
    gate->arm();
  }
  void openAlertAndLift(const std::vector<std::pair<int, Vec2>>& fingers) {
    engine.showAlert("Leave?", "", {"Yes", "No"}, [this](int i) { answers.push_back(i); });
    for (const auto& [id, p] : fingers) touch(id, TouchPhase::Ended, p.x, p.y);
    engine.answerAlert(2);
  }

  kit::SoundList sounds;
  Picture* button = nullptr;
  Picture* gateObject = nullptr;
  std::unique_ptr<kit::PressButton> press;
  std::unique_ptr<kit::HoldGate> gate;
  int actions = 0, completions = 0;
  std::vector<int> answers;
};

TEST_F(FocusTakenTest, OwnersHeldWhenAnAlertOpensTakeTheNextFinger) {
  // Finger 3 holds the button, finger 5 the gate, finger 8 lies on neither.
  touch(3, TouchPhase::Began, 100, 100);
  touch(5, TouchPhase::Began, 300, 100);
  touch(8, TouchPhase::Began, 200, 250);
  EXPECT_EQ(button->alpha, 0.5);
  openAlertAndLift({{3, {100, 100}}, {5, {300, 100}}, {8, {200, 250}}});
  EXPECT_EQ(answers, std::vector<int>{2});
  EXPECT_EQ(button->alpha, 1);  // the cancel undid the press look
  EXPECT_EQ(actions, 0);        // a cancel is no tap
  EXPECT_EQ(engine.touchesDown(), 0u);

  // New fingers (and a reused id) work both as if nothing had happened.
  touch(9, TouchPhase::Began, 100, 100);
  touch(9, TouchPhase::Ended, 100, 100);
  EXPECT_EQ(actions, 1);
  touch(3, TouchPhase::Began, 300, 100);
  steps(101);
  EXPECT_EQ(completions, 1);
}

TEST_F(FocusTakenTest, AnotherObjectTakingTheFocusCancelsTheOwnerFirst) {
  std::vector<std::string> log;
  Picture* thief = picture(400, 250, 40, 40);
  thief->setTouchHandler([&](const TouchEvent& e) {
    log.push_back("thief:" + std::string(phaseName(e.phase)));
    return true;
  });
  touch(2, TouchPhase::Began, 100, 100);
  touch(4, TouchPhase::Began, 100, 100);  // a second finger: refused by the button
  engine.setFocus(thief, 2);
  EXPECT_EQ(button->alpha, 1);
  EXPECT_EQ(engine.focusOf(2), thief);
  touch(2, TouchPhase::Ended, 100, 100);
  EXPECT_EQ(actions, 0);
  EXPECT_EQ(log, std::vector<std::string>{"thief:ended"});
  touch(6, TouchPhase::Began, 100, 100);
  touch(6, TouchPhase::Ended, 100, 100);
  EXPECT_EQ(actions, 1);
}

}  // namespace
}  // namespace gp::testing
