// The back key: exit prompt on the title, `switchscene` elsewhere, and the
// `listenforback` watcher that scenes attach.
#pragma once

#include <functional>

#include "app/app_state.h"

namespace gp::app {

inline constexpr double kSwitchSceneMs = 350;

// The global key handler; true when the event is consumed.
bool onKeyEvent(AppState& app, const KeyEvent& e);
// Installs `onKeyEvent` for every store but Apple's. Returns whether it did.
bool installBackKey(AppState& app);

// Sets the scene's `listenforback` and attaches it to the frame clock. When
// `switchscene` is seen, `leave` runs (the scene's own clean-up, which must
// call detachListenForBack, then its change to the title).
void attachListenForBack(AppState& app, std::function<void()> leave);
void detachListenForBack(AppState& app);

}  // namespace gp::app
