/*
 * Translates SDL controller events into the engine's key events. handle() opens and closes pads
 * and passes button and stick motion to button() and axis(), whose results go back to the caller
 * as a list that may be empty. axis() remembers the held direction per pad and axis, so motion
 * yields events only when that direction changes. removed() goes through the same state to let go
 * of a stick that can no longer report.
 */
#include "backend/sdl/sdl_pad.h"

namespace gp {

namespace {
constexpr int kPress = 16384;   // half way
constexpr int kRelease = 8192;  // a quarter
}  // namespace

const char* padButtonName(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "pad-a";
    case SDL_CONTROLLER_BUTTON_B: return "pad-b";
    case SDL_CONTROLLER_BUTTON_BACK: return "back";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "pad-left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "pad-right";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "pad-up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "pad-down";
    default: return nullptr;
  }
}

std::vector<KeyEvent> PadKeys::button(SDL_GameControllerButton b, bool down) const {
  const char* name = padButtonName(b);
  if (!name) return {};
  return {{name, down ? "down" : "up"}};
}

std::vector<KeyEvent> PadKeys::axis(SDL_JoystickID pad, SDL_GameControllerAxis a, int value) {
  if (a != SDL_CONTROLLER_AXIS_LEFTX && a != SDL_CONTROLLER_AXIS_LEFTY) return {};
  const bool x = a == SDL_CONTROLLER_AXIS_LEFTX;
  int& held = held_[{pad, int(a)}];
  // Between the two thresholds the old direction stands, so a trembling stick does not chatter:
  // 17000 presses, 12000 still holds, 8000 releases.
  int now = held;
  if (value >= kPress) now = 1;
  else if (value <= -kPress) now = -1;
  else if (value > -kRelease && value < kRelease) now = 0;
  if (now == held) return {};
  auto name = [x](int dir) { return x ? (dir > 0 ? "pad-right" : "pad-left") : (dir > 0 ? "pad-down" : "pad-up"); };
  std::vector<KeyEvent> out;
  // The release goes first: a flick from 20000 to -20000 gives "pad-right" up, then "pad-left"
  // down.
  if (held != 0) out.push_back({name(held), "up"});
  if (now != 0) out.push_back({name(now), "down"});
  held = now;
  return out;
}

std::vector<KeyEvent> PadKeys::removed(SDL_JoystickID pad) {
  std::vector<KeyEvent> out;
  for (auto axis : {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY}) {
    // 0 lies inside the release band, so a held direction yields its "up" and a resting axis
    // nothing.
    auto more = this->axis(pad, axis, 0);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

std::vector<KeyEvent> PadKeys::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // `which` is a device index in this event but an instance id in the others, so the map is
      // keyed by the id asked of the opened pad.
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
        open_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
      return {};
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto out = removed(e.cdevice.which);
      if (auto it = open_.find(e.cdevice.which); it != open_.end()) {
        SDL_GameControllerClose(it->second);
        open_.erase(it);
      }
      return out;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      return button(SDL_GameControllerButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
    case SDL_CONTROLLERAXISMOTION:
      return axis(e.caxis.which, SDL_GameControllerAxis(e.caxis.axis), e.caxis.value);
    default: return {};
  }
}

PadKeys::~PadKeys() {
  for (auto& [id, c] : open_) SDL_GameControllerClose(c);
}

}  // namespace gp
