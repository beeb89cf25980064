#include "backend/sdl/sdl_touches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gp {
namespace {

// Window, output and content all the same size (480 x 320), so points pass through.
class SdlTouchesTest : public ::testing::Test {
 protected:
  SdlTouchesTest()
      : touches([this](const TouchEvent& e) { log.push_back(describe(e)); }, [this] { return buttonDown; }) {
    fit.box = Letterbox::fit(480, 320);
    fit.outW = 480;
    fit.outH = 320;
  }
  static std::string describe(const TouchEvent& e) {
    char b[64];
    std::snprintf(b, sizeof b, "%d %s %g,%g", e.id, phaseName(e.phase), e.x, e.y);
    return b;
  }
  void mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x, e.button.y = y;
    }
    buttonDown = type == SDL_MOUSEBUTTONDOWN || (type == SDL_MOUSEMOTION && buttonDown);
    touches.handle(e, fit);
  }
  void finger(Uint32 type, SDL_FingerID f, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = f;
    e.tfinger.x = x / 480.f, e.tfinger.y = y / 320.f;
    touches.handle(e, fit);
  }
  void window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    touches.handle(e, fit);
  }

  bool buttonDown = false;
  std::vector<std::string> log;
  SdlTouches touches;
  SdlTouches::Fit fit;
};

TEST_F(SdlTouchesTest, FocusLossCancelsEveryLiveTouchWhereItLastWas) {
  mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
  mouse(SDL_MOUSEMOTION, 150, 120);
  finger(SDL_FINGERDOWN, 77, 300, 200);
  finger(SDL_FINGERDOWN, 78, 40, 40);
  finger(SDL_FINGERMOTION, 78, 60, 50);
  log.clear();
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(log, (std::vector<std::string>{"0 cancelled 150,120", "1 cancelled 300,200", "2 cancelled 60,50"}));
  // What the other window took never reaches the game: no piece follows the bare pointer.
  log.clear();
  mouse(SDL_MOUSEMOTION, 200, 200);
  mouse(SDL_MOUSEBUTTONUP, 200, 200);
  finger(SDL_FINGERUP, 77, 300, 200);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(touches.live(), 0u);
  // The next press is a touch of its own again.
  mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  EXPECT_EQ(log, std::vector<std::string>{"0 began 10,10"});
}

TEST_F(SdlTouchesTest, PointerLeavingTheWindowCancelsOnlyWhenTheButtonIsUp) {
  mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
  window(SDL_WINDOWEVENT_LEAVE);  // a drag out of the window, button held: still ours
  mouse(SDL_MOUSEMOTION, 500, 100);
  mouse(SDL_MOUSEBUTTONUP, 500, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"0 began 100,100", "0 moved 500,100", "0 ended 500,100"}));
  log.clear();
  mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
  buttonDown = false;  // released where the window never heard of it
  window(SDL_WINDOWEVENT_LEAVE);
  mouse(SDL_MOUSEMOTION, 120, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"0 began 100,100", "0 cancelled 100,100"}));
  log.clear();
  window(SDL_WINDOWEVENT_LEAVE);  // nothing live: nothing to cancel
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace gp
