// Gamepad events, as SDL's game controller interface sends them, become the
// key names the game and the scripts share.
#include <gtest/gtest.h>

#include "backend/sdl/sdl_pad.h"

namespace gp {
namespace {

std::vector<std::string> names(const std::vector<KeyEvent>& keys) {
  std::vector<std::string> v;
  for (const auto& k : keys) v.push_back(k.name + " " + k.phase);
  return v;
}

SDL_Event buttonEvent(SDL_GameControllerButton b, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = 3;
  e.cbutton.button = Uint8(b);
  return e;
}

SDL_Event axisEvent(SDL_JoystickID pad, SDL_GameControllerAxis a, int value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = Uint8(a);
  e.caxis.value = Sint16(value);
  return e;
}

TEST(Gamepad, ButtonsAndTheDpadAreTheScriptsKeyNames) {
  PadKeys pads;
  const std::pair<SDL_GameControllerButton, const char*> table[] = {
      {SDL_CONTROLLER_BUTTON_A, "pad-a"},           {SDL_CONTROLLER_BUTTON_B, "pad-b"},
      {SDL_CONTROLLER_BUTTON_BACK, "back"},         {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "pad-left"},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "pad-right"}, {SDL_CONTROLLER_BUTTON_DPAD_UP, "pad-up"},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "pad-down"},
  };
  for (auto [button, name] : table) {
    EXPECT_EQ(names(pads.handle(buttonEvent(button, true))), std::vector<std::string>{std::string(name) + " down"});
    EXPECT_EQ(names(pads.handle(buttonEvent(button, false))), std::vector<std::string>{std::string(name) + " up"});
  }
  EXPECT_TRUE(pads.handle(buttonEvent(SDL_CONTROLLER_BUTTON_GUIDE, true)).empty());
}

// The stick presses past half way and releases under a quarter, so a stick
// resting near the middle never chatters; a pad pulled out lets go.
TEST(Gamepad, TheStickPressesOnceAndLetsGo) {
  PadKeys pads;
  using V = std::vector<std::string>;
  EXPECT_EQ(names(pads.handle(axisEvent(1, SDL_CONTROLLER_AXIS_LEFTX, 12000))), V{});
  EXPECT_EQ(names(pads.handle(axisEvent(1, SDL_CONTROLLER_AXIS_LEFTX, 20000))), V{"pad-right down"});
  EXPECT_EQ(names(pads.handle(axisEvent(1, SDL_CONTROLLER_AXIS_LEFTX, 32767))), V{});
  EXPECT_EQ(names(pads.handle(axisEvent(1, SDL_CONTROLLER_AXIS_LEFTX, 10000))), V{});  // still held
  EXPECT_EQ(names(pads.handle(axisEvent(1, SDL_CONTROLLER_AXIS_LEFTX, -30000))), (V{"pad-right up", "pad-left down"}));
  EXPECT_EQ(names(pads.handle(axisEvent(2, SDL_CONTROLLER_AXIS_LEFTY, -30000))), V{"pad-up down"});  // another pad
  EXPECT_EQ(names(pads.handle(axisEvent(1, SDL_CONTROLLER_AXIS_LEFTX, 100))), V{"pad-left up"});
  EXPECT_EQ(names(pads.handle(axisEvent(1, SDL_CONTROLLER_AXIS_RIGHTX, 30000))), V{});
  SDL_Event gone{};
  gone.type = SDL_CONTROLLERDEVICEREMOVED;
  gone.cdevice.which = 2;
  EXPECT_EQ(names(pads.handle(gone)), V{"pad-up up"});
}

}  // namespace
}  // namespace gp
