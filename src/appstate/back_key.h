// The back key: installed once at start-up, it hands every press to the scene
// manager (Stagehand::pressBack), which gives it to the scenes.
#pragma once

#include "appstate/app_state.h"

namespace gp::appstate {

// Whether `e` is a press of the back key.
// A gamepad's B button is the back key too.
inline bool isBackPress(const KeyEvent& e) { return (e.name == "back" || e.name == "pad-b") && e.phase == "down"; }
// Installs the handler for every store but Apple's. Returns whether it did.
bool installBackKey(AppState& app);

}  // namespace gp::appstate
