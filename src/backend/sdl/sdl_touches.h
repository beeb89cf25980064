// SDL's mouse and finger events as the engine's touches: the left mouse
// button is touch 0, fingers count from 1; synthetic mouse events made from
// fingers are left out.
#pragma once

#include <functional>
#include <map>

#include <SDL.h>

#include "backend/touch/touch_tracker.h"
#include "engine/engine.h"

namespace gp {

class SdlTouches {
 public:
  using Sink = std::function<void(const TouchEvent&)>;
  // `mouseButtonDown` tells whether the left button is held now, wherever
  // the pointer is.
  SdlTouches(Sink sink, std::function<bool()> mouseButtonDown)
      : tracker_(std::move(sink)), buttonDown_(std::move(mouseButtonDown)) {}

  // Where the window's events land: mouse coordinates are in window units,
  // `sx` and `sy` turn them into output pixels of `outW` x `outH`.
  struct Fit {
    Letterbox box;
    double sx = 1, sy = 1;
    int outW = 1, outH = 1;
  };
  // Turns a mouse, finger or window event into touches; false for other events.
  // A window that loses the keyboard focus, or a pointer that leaves it with
  // the button up, may never see the release: every live touch is cancelled.
  bool handle(const SDL_Event& e, const Fit& fit);
  // Cancels every live touch where it last was (minimised, focus lost).
  void cancelAll();
  size_t live() const { return tracker_.live(); }

 private:
  TouchTracker tracker_;  // live touches by engine id (0 = mouse)
  std::function<bool()> buttonDown_;
  std::map<SDL_FingerID, int> fingers_;  // SDL finger -> engine id
  int nextFingerId_ = 1;
};

}  // namespace gp
