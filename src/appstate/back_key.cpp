/*
 * Routes back presses to the scene manager, and answers false for other keys or without a manager.
 */
#include "appstate/back_key.h"

namespace gp::appstate {

bool installBackKey(AppState& app) {
  if (!app.flags.handlesBackKey()) return false;
  app.backKeyHook = app.engine.hookKey([&app](const KeyEvent& e) {
    return isBackPress(e) && app.stagehand && app.stagehand->pressBack();
  });
  return true;
}

}  // namespace gp::appstate
