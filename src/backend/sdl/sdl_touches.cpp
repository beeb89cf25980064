/*
 * Turns each SDL event into a touch id and a point in content units, then passes them to the
 * tracker, which remembers starts and calls the sink. Mouse points are scaled by sx and sy, while
 * finger points arrive as fractions of the window and are scaled by the output size. cancelAll
 * empties fingers_ along with the tracker, so the two stay in step.
 */
#include "backend/sdl/sdl_touches.h"

namespace gp {

void SdlTouches::cancelAll() {
  fingers_.clear();
  tracker_.cancelAll();
}

bool SdlTouches::handle(const SDL_Event& e, const Fit& fit) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) cancelAll();
      // A drag that left the window holds the pointer; without the button the
      // release went elsewhere.
      if (e.window.event == SDL_WINDOWEVENT_LEAVE && tracker_.isLive(0) && !buttonDown_()) cancelAll();
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      tracker_.send(0, e.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended,
           fit.box.toContent(e.button.x * fit.sx, e.button.y * fit.sy));
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !tracker_.isLive(0)) return true;
      tracker_.send(0, TouchPhase::Moved, fit.box.toContent(e.motion.x * fit.sx, e.motion.y * fit.sy));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const Vec2 p = fit.box.toContent(e.tfinger.x * fit.outW, e.tfinger.y * fit.outH);
      if (e.type == SDL_FINGERDOWN) {
        // Each press takes a fresh id, even if SDL reuses its finger id: after touches 1 and 2,
        // the next press is 3.
        const int id = nextFingerId_++;
        fingers_[e.tfinger.fingerId] = id;
        tracker_.send(id, TouchPhase::Began, p);
        return true;
      }
      auto it = fingers_.find(e.tfinger.fingerId);
      // After cancelAll a finger may still be down; its later moves and release end here.
      if (it == fingers_.end()) return true;
      const int id = it->second;
      if (e.type == SDL_FINGERUP) fingers_.erase(it);
      tracker_.send(id, e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved, p);
      return true;
    }
    default: return false;
  }
}

}  // namespace gp
