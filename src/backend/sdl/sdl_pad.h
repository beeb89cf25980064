// Gamepads through SDL's game controller interface: buttons, the d-pad and
// the left stick become the key names the game and the replay scripts share
// ("pad-a", "pad-b", "pad-left", ...; the Back button is "back").
#pragma once

#include <map>
#include <utility>
#include <vector>

#include <SDL.h>

#include "engine/engine.h"

namespace gp {

// The key name of a controller button; nullptr for a button the game ignores.
const char* padButtonName(SDL_GameControllerButton button);

// Turns controller events into key events; a stick pushed past half way is
// a press of that direction, let back under a quarter its release.
class PadKeys {
 public:
  std::vector<KeyEvent> button(SDL_GameControllerButton button, bool down) const;
  std::vector<KeyEvent> axis(SDL_JoystickID pad, SDL_GameControllerAxis axis, int value);
  // A pad unplugged: the directions its stick held are released.
  std::vector<KeyEvent> removed(SDL_JoystickID pad);
  // Whatever SDL event it is: a pad plugged in is opened, one pulled out closed.
  std::vector<KeyEvent> handle(const SDL_Event& e);
  ~PadKeys();

 private:
  std::map<std::pair<SDL_JoystickID, int>, int> held_;  // (pad, axis) -> -1, 0, +1
  std::map<SDL_JoystickID, SDL_GameController*> open_;
};

}  // namespace gp
