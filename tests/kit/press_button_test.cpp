/*
 * Drives kit::PressButton with scripted touches and checks its action, click, dimming and arming.
 * A table of touch sequences runs with a new PressButton per row over the same two pictures. Two
 * further tests cover a button destroyed by its own action, and a delay during which touches pass
 * to what lies below.
 */
#include "kit/press_button.h"

#include "kit_fixture.h"

namespace gp::testing {
namespace {

// A back button as the scenes have it: 139 x 50 at (420, 300), drawn at 0.7,
// with its label dimmed alongside.
class PressButtonTest : public KitTest {
 protected:
  PressButtonTest() : sounds(engine) {
    sounds.load({kit::kButtonSound});
    button = picture(420, 300, 139, 50, 0.7);
    label = picture(420, 300, 93, 34, 0.7);
  }
  std::unique_ptr<kit::PressButton> make(kit::PressButton::Options o = {}) {
    auto b = std::make_unique<kit::PressButton>(engine, sounds, *button, [this] { ++actions; }, o);
    b->addCompanion(*label);
    b->arm();
    return b;
  }

  kit::SoundList sounds;
  Picture* button = nullptr;
  Picture* label = nullptr;
  int actions = 0;
};

struct Touch {
  int id;
  TouchPhase phase;
  double x, y;
};
// A finished press ends in either the action or a let-go, so the two add up to clicks. Rows ending
// at alpha 0.5 have neither: finger 1 still holds the button.
struct PressCase {
  const char* what;
  std::vector<Touch> touches;
  int actions;
  double alpha;  // of button and label at the end
  int clicks;    // "button.wav" plays, each with the press hint
  int letGos;    // presses ended without the action
};

constexpr auto B = TouchPhase::Began;
constexpr auto M = TouchPhase::Moved;
constexpr auto E = TouchPhase::Ended;
constexpr auto C = TouchPhase::Cancelled;

TEST_F(PressButtonTest, TouchSequences) {
  // A lift is measured against the unscaled picture: 420 + 139 / 2 = 489.5, so 489.5 acts and
  // 489.6 does not. At 0.7 the drawn edge is only at 468.65.
  const std::vector<PressCase> cases = {
      {"tap", {{1, B, 420, 300}, {1, E, 420, 300}}, 1, 1, 1, 0},
      {"slide off and lift", {{1, B, 420, 300}, {1, M, 500, 300}, {1, E, 500, 300}}, 0, 1, 1, 1},
      {"slide off, back and lift", {{1, B, 420, 300}, {1, M, 500, 300}, {1, M, 430, 300}, {1, E, 430, 300}}, 1, 1, 1, 0},
      {"lift on the unscaled edge", {{1, B, 460, 310}, {1, M, 489.5, 325}, {1, E, 489.5, 325}}, 1, 1, 1, 0},
      {"lift just past it", {{1, B, 460, 310}, {1, M, 489.6, 300}, {1, E, 489.6, 300}}, 0, 1, 1, 1},
      {"lift outside with no move first", {{1, B, 420, 300}, {1, E, 40, 40}}, 0, 1, 1, 1},
      {"cancel", {{1, B, 420, 300}, {1, C, 420, 300}}, 0, 1, 1, 1},
      {"second finger lifts first",
       {{1, B, 420, 300}, {2, B, 425, 300}, {2, E, 425, 300}, {1, M, 430, 300}}, 0, 0.5, 1, 0},
      {"second finger then the first lifts",
       {{1, B, 420, 300}, {2, B, 425, 300}, {2, E, 425, 300}, {1, E, 420, 300}}, 1, 1, 1, 0},
      {"a finger that never pressed lifts on it", {{2, B, 40, 40}, {2, E, 420, 300}}, 0, 1, 0, 0},
      {"it lifts on it while another presses", {{1, B, 420, 300}, {2, E, 420, 300}}, 0, 0.5, 1, 0},
      {"cancel, then a stray lift", {{1, B, 420, 300}, {1, C, 420, 300}, {2, E, 420, 300}}, 0, 1, 1, 1},
      {"second finger moves outside", {{1, B, 420, 300}, {2, B, 425, 300}, {2, M, 40, 40}}, 0, 0.5, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    actions = 0;
    log.sounds.clear();
    button->alpha = label->alpha = 1;
    auto b = make();
    int presses = 0, letGos = 0;
    b->onPressAndLetGo([&] { ++presses; }, [&] { ++letGos; });
    for (const Touch& t : c.touches) touch(t.id, t.phase, t.x, t.y);
    EXPECT_EQ(actions, c.actions);
    EXPECT_EQ(presses, c.clicks);
    EXPECT_EQ(letGos, c.letGos);
    EXPECT_DOUBLE_EQ(button->alpha, c.alpha);
    EXPECT_DOUBLE_EQ(label->alpha, c.alpha);
    EXPECT_EQ(int(log.sounds.size()), c.clicks);
    // The callbacks refer to presses and letGos, which are declared after b and would be destroyed
    // before it, so b has to go first.
    b.reset();  // ends any press left; its touch is forgotten with it
    for (int id : {1, 2}) touch(id, C, 0, 0);
  }
}

TEST_F(PressButtonTest, ActionMayEndTheButtonAndStaysDimmedWhenAsked) {
  // Declared apart from its construction because the action captures it by reference and destroys
  // the button while that callback is still running.
  std::unique_ptr<kit::PressButton> b;
  b = std::make_unique<kit::PressButton>(engine, sounds, *button, [&] { b.reset(); },
                                         kit::PressButton::Options{0, false});
  b->arm();
  touch(1, B, 420, 300);
  touch(1, E, 420, 300);
  EXPECT_EQ(b, nullptr);
  // The false in the options keeps the pressed alpha; with the defaults a tap ends at 1.
  EXPECT_DOUBLE_EQ(button->alpha, 0.5);
  EXPECT_FALSE(button->hasTouchHandler());
}

TEST_F(PressButtonTest, ArmingDelayLetsTouchesThroughUntilItRunsOut) {
  auto below = engine.newRect(480, 320, {1, 1, 1, 1});
  below->setPosition(240, 160);
  int under = 0;
  // Accepts each phase but counts only Began, so a tap that gets through adds one.
  below->setTouchHandler([&](const TouchEvent& e) { return under += e.phase == B, true; });
  engine.stage().insertAt(0, std::move(below));
  auto b = make({350, true});
  // Both events go into one frame, so each tap uses up one step of the delay.
  auto tap = [&] {
    engine.queueTouch({1, B, 420, 300});
    engine.queueTouch({1, E, 420, 300});
    engine.step();
  };
  for (int i = 0; i < 10; ++i) tap();  // frames 1-10: up to 333 ms
  EXPECT_EQ(under, 10);
  EXPECT_EQ(actions, 0);
  EXPECT_FALSE(b->armed());
  tap();  // frame 11 (367 ms): the timer runs after the input
  EXPECT_EQ(under, 11);
  EXPECT_TRUE(b->armed());
  tap();
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(under, 11);

  Picture* other = picture(60, 300, 139, 50, 0.7);
  kit::PressButton late(engine, sounds, *other, [] {}, {350, true});
  late.arm();
  late.disarm();  // before it is armed: it never is
  // Twenty frames are about 667 ms, well past the 350 ms delay.
  for (int i = 0; i < 20; ++i) engine.step();
  EXPECT_FALSE(late.armed());
}

}  // namespace
}  // namespace gp::testing
