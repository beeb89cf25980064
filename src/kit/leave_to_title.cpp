/*
 * Takes a scene down in a fixed order, then asks for the title scene at once or after a delay.
 * left_ is set before any callback runs, so a nested leave returns false.
 */
#include "kit/leave_to_title.h"

namespace gp::kit {

bool LeaveToTitle::leave(const Parts& parts, double delayMs) {
  if (left_) return false;
  left_ = true;
  if (parts.sheets) parts.sheets->drop();
  if (parts.sounds) parts.sounds->stopAndRelease();
  if (parts.clearEffects) parts.clearEffects();
  if (app_.particles) app_.particles->clear();
  if (parts.detach) parts.detach();
  if (parts.hooks) parts.hooks->clear();
  if (delayMs > 0) {
    if (app_.stagehand) app_.stagehand->prepareScene(kTitleScene);
    // Held in change_, not in the scene's hooks, which were just cleared.
    change_ = app_.engine.hookTimer(delayMs, [this] { changeToTitle(); });
  } else {
    changeToTitle();
  }
  return true;
}

void LeaveToTitle::changeToTitle() {
  if (app_.stagehand) app_.stagehand->changeScene(kTitleScene);
}

}  // namespace gp::kit
