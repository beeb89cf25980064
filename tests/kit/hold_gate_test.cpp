#include "kit/hold_gate.h"

#include "kit_fixture.h"

namespace gp::testing {
namespace {

constexpr auto B = TouchPhase::Began;
constexpr auto M = TouchPhase::Moved;
constexpr auto E = TouchPhase::Ended;
constexpr auto C = TouchPhase::Cancelled;

// A parents button: 139 x 50 at (420, 300), drawn at 0.8 (111.2 x 40).
class HoldGateTest : public KitTest {
 protected:
  HoldGateTest() : sounds(engine) {
    sounds.load({kit::kButtonSound});
    button = picture(420, 300, 139, 50, 0.8);
  }
  void make(kit::HoldGate::Options o = {}) {
    kit::HoldGate::Actions a;
    a.look = [this](bool on) { button->alpha = on ? 0.5 : 1; };
    a.hintIn = [this] { ++hintsIn; };
    a.hintOut = [this] { ++hintsOut; };
    a.complete = [this] { completedAt.push_back(engine.frame()); };
    // The new gate is built before the assignment destroys the old one, and arm() comes after
    // both, so whatever the old gate undoes on the button happens before the new one attaches
    // itself.
    gate = std::make_unique<kit::HoldGate>(engine, sounds, *button, a, o);
    gate->arm();
  }
  // Queues a touch for the next frame and runs it.
  void at(int id, TouchPhase p, double x, double y) {
    engine.queueTouch({id, p, x, y});
    engine.step();
  }

  kit::SoundList sounds;
  Picture* button = nullptr;
  std::unique_ptr<kit::HoldGate> gate;
  std::vector<int64_t> completedAt;
  int hintsIn = 0, hintsOut = 0;
};

TEST_F(HoldGateTest, CompletesOnThe101stCountedFrameOnce) {
  make();
  at(1, B, 420, 300);
  const int64_t down = engine.frame();
  EXPECT_EQ(gate->count(), 1);  // the press's own frame counts
  EXPECT_DOUBLE_EQ(button->alpha, 0.5);
  EXPECT_EQ(log.sounds, std::vector<std::string>{"button.wav"});
  steps(99);
  EXPECT_EQ(gate->count(), 100);
  EXPECT_TRUE(completedAt.empty());
  steps(1);
  EXPECT_EQ(completedAt, std::vector<int64_t>{down + 100});
  steps(150);
  EXPECT_EQ(completedAt.size(), 1u);
  EXPECT_TRUE(gate->pressed());  // until the lift
  at(1, E, 420, 300);
  EXPECT_FALSE(gate->pressed());
  EXPECT_EQ(engine.focusOf(1), nullptr);
}

TEST_F(HoldGateTest, ALiftBeforeTheEndCancelsAndTheNextPressStartsFromZero) {
  make();
  at(1, B, 420, 300);
  // The press counts 1 and these 98 bring it to 99; the lift's own frame is the 100th, one short
  // of completing.
  steps(98);
  at(1, E, 420, 300);  // 100 counted frames: not enough
  EXPECT_EQ(gate->count(), 0);
  EXPECT_DOUBLE_EQ(button->alpha, 1);
  EXPECT_EQ(hintsIn, 1);
  EXPECT_EQ(hintsOut, 1);
  at(1, B, 420, 300);
  steps(99);
  EXPECT_TRUE(completedAt.empty());
  steps(1);
  EXPECT_EQ(completedAt.size(), 1u);
}

struct Script {
  int frame;  // after the press at frame 0
  int id;
  TouchPhase phase;
  double x, y;
};
struct GateCase {
  const char* what;
  std::vector<Script> script;
  bool completes;
  double alpha;  // at frame 150
};

// Each case presses with finger 1 at frame 0 and runs 150 frames.
TEST_F(HoldGateTest, WhatEndsAHold) {
  // The picture is 139 x 50, so its unscaled half size is 69.5 x 25: (489.5, 325) is on the edge
  // and still in, x = 490 is out. Sliding back restores the pressed look, 0.5, but not the hold. A
  // second finger ends the hold when it stays down across a frame, not when it comes and goes
  // within one.
  const std::vector<GateCase> cases = {
      {"held", {}, true, 0.5},
      {"inside the unscaled size, off the drawn button", {{10, 1, M, 489.5, 325}}, true, 0.5},
      {"slid off", {{10, 1, M, 490, 300}}, false, 1},
      {"slid off and back", {{10, 1, M, 490, 300}, {11, 1, M, 420, 300}}, false, 0.5},
      {"lifted outside with no move first", {{10, 1, E, 40, 40}}, false, 1},
      {"cancelled outside", {{10, 1, C, 40, 40}}, false, 1},
      {"cancelled inside", {{10, 1, C, 420, 300}}, false, 1},
      {"a second finger elsewhere", {{10, 2, B, 40, 40}}, false, 1},
      {"a second finger, lifted at once", {{10, 2, B, 40, 40}, {11, 2, E, 40, 40}}, false, 1},
      {"a second finger in the same frame and lifted",
       {{10, 2, B, 40, 40}, {10, 2, E, 40, 40}}, true, 0.5},
      {"a second finger on the gate", {{10, 2, B, 420, 300}, {11, 2, E, 420, 300}}, false, 1},
      {"another finger lifts on the gate", {{10, 3, E, 420, 300}}, true, 0.5},
      {"another finger moves over the gate", {{10, 3, M, 420, 300}, {11, 3, M, 40, 40}}, true, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    completedAt.clear();
    button->alpha = 1;
    make();
    at(1, B, 420, 300);
    // An undisturbed hold completes at f = 100; running on to 150 would also show a late or a
    // second completion.
    for (int f = 1; f <= 150; ++f) {
      for (const Script& s : c.script)
        if (s.frame == f) engine.queueTouch({s.id, s.phase, s.x, s.y});
      engine.step();
    }
    EXPECT_EQ(completedAt.size(), c.completes ? 1u : 0u);
    EXPECT_DOUBLE_EQ(button->alpha, c.alpha);
    // The gate goes first, so that it does not see the cancels. These lift the three fingers,
    // since one left down would keep the next case from counting.
    gate.reset();
    for (int id : {1, 2, 3}) at(id, C, 0, 0);
  }
}

// However the holding finger goes (a system cancel above all), the gate lets
// go of it: the next finger presses and holds to the end.
TEST_F(HoldGateTest, AfterTheHoldingFingerEndsAnotherFingerCanHold) {
  struct Case {
    const char* what;
    TouchPhase phase;
    double x, y;
  };
  const Case cases[] = {
      {"lifted inside", E, 420, 300},
      {"lifted outside", E, 40, 40},
      {"cancelled inside", C, 420, 300},
      {"cancelled outside", C, 40, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    completedAt.clear();
    make();
    at(1, B, 420, 300);
    steps(20);
    at(1, c.phase, c.x, c.y);
    EXPECT_FALSE(gate->pressed());
    EXPECT_EQ(engine.focusOf(1), nullptr);
    at(2, B, 420, 300);
    EXPECT_TRUE(gate->pressed());
    EXPECT_EQ(engine.focusOf(2), button);
    steps(100);
    EXPECT_EQ(completedAt.size(), 1u);
    at(2, E, 420, 300);
  }
}

TEST_F(HoldGateTest, AFingerAlreadyDownKeepsANewHoldFromCounting) {
  make();
  at(2, B, 40, 40);
  at(1, B, 420, 300);
  steps(150);
  EXPECT_TRUE(completedAt.empty());
  EXPECT_FALSE(gate->holding());
}

TEST_F(HoldGateTest, CounterWhileHoldingAndRepeat) {
  make({100, true, true, true});
  EXPECT_FALSE(gate->counterHooked());
  at(1, B, 420, 300);
  const int64_t down = engine.frame();
  EXPECT_TRUE(gate->counterHooked());
  steps(210);
  // The count starts over after a completion: frame down + 101 counts as 1 again, which makes down
  // + 201 the 101st.
  EXPECT_EQ(completedAt, (std::vector<int64_t>{down + 100, down + 201}));
  at(1, M, 40, 40);
  EXPECT_FALSE(gate->counterHooked());

  // With the third option false the counter leaves after one completion, though the finger is
  // still down.
  make({100, true, false, true});
  at(1, B, 420, 300);
  steps(100);
  EXPECT_FALSE(gate->counterHooked());  // done once: unhooked
}

// A key held as the switch holds the gate with the finger's feedback and
// timing: key down starts it, key up before the 101st frame cancels it.
TEST_F(HoldGateTest, AKeyHoldsAsAFingerDoes) {
  struct Case {
    const char* what;
    std::vector<int> downs;  // frames the key stays down, one entry a press, a frame up between
    size_t completions;
  };
  const std::vector<Case> cases = {
      {"3.4 s", {102}, 1},
      {"101 frames", {101}, 1},
      {"3.3 s", {99}, 0},
      {"many short presses", std::vector<int>(40, 5), 0},
      {"two holds just short", {100, 100}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    completedAt.clear();
    log.sounds.clear();
    make();
    for (int frames : c.downs) {
      gate->pressKey();
      EXPECT_DOUBLE_EQ(button->alpha, 0.5);
      steps(frames);
      gate->releaseKey();
      steps(1);
    }
    EXPECT_EQ(completedAt.size(), c.completions);
    EXPECT_EQ(log.sounds, std::vector<std::string>(c.downs.size(), "button.wav"));
    if (c.completions == 0) {
      EXPECT_DOUBLE_EQ(button->alpha, 1);
      EXPECT_EQ(gate->count(), 0);
    }
    EXPECT_FALSE(gate->holding());
  }
}

// A finger and the key at once: the hold has one holder, the other press
// cancels it, nothing counts twice, and a fresh press afterwards holds again.
TEST_F(HoldGateTest, AFingerAndTheKeyAtOnceNeitherDoubleCountNorStick) {
  enum Step { FingerDown, FingerUp, OtherDown, OtherUp, KeyDown, KeyUp };
  struct Case {
    const char* what;
    std::vector<Step> steps;  // each followed by 10 frames
  };
  const std::vector<Case> cases = {
      {"finger holds, key pressed", {FingerDown, KeyDown, KeyUp, FingerUp}},
      {"finger holds, key pressed and the finger lifts first", {FingerDown, KeyDown, FingerUp, KeyUp}},
      {"key holds, finger on the gate", {KeyDown, FingerDown, FingerUp, KeyUp}},
      {"key holds, finger on the gate lifted after the key", {KeyDown, FingerDown, KeyUp, FingerUp}},
      {"key holds, finger elsewhere", {KeyDown, OtherDown, OtherUp, KeyUp}},
      {"finger elsewhere, then the key", {OtherDown, KeyDown, OtherUp, KeyUp}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    completedAt.clear();
    make();
    for (Step st : c.steps) {
      switch (st) {
        case FingerDown: at(4, B, 420, 300); break;
        case FingerUp: at(4, E, 420, 300); break;
        case OtherDown: at(5, B, 100, 100); break;
        case OtherUp: at(5, E, 100, 100); break;
        case KeyDown: gate->pressKey(); break;
        case KeyUp: gate->releaseKey(); break;
      }
      steps(95);  // the steps together last far beyond one hold
    }
    EXPECT_TRUE(completedAt.empty());
    EXPECT_FALSE(gate->holding());
    EXPECT_FALSE(gate->pressed());
    EXPECT_EQ(engine.focusOf(4), nullptr);
    // Neither is stuck: a key hold, then a finger hold, each completes once.
    gate->pressKey();
    steps(101);
    gate->releaseKey();
    at(4, B, 420, 300);
    steps(101);
    at(4, E, 420, 300);
    EXPECT_EQ(completedAt.size(), 2u);
  }
}

TEST_F(HoldGateTest, DisarmGivesTheCaptureBackAndTakesNoMoreTouches) {
  make();
  at(1, B, 420, 300);
  ASSERT_EQ(engine.focusOf(1), button);
  gate->disarm();
  EXPECT_EQ(engine.focusOf(1), nullptr);
  EXPECT_FALSE(button->hasTouchHandler());
  steps(150);
  EXPECT_TRUE(completedAt.empty());
}

}  // namespace
}  // namespace gp::testing
