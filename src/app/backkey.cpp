/*
 * A back press off the title raises `switchscene` for kSwitchSceneMs; the frame hook of the scene
 * on screen polls that flag and runs the scene's `leave`. On the title the press asks about
 * closing the app, or is swallowed in kiosk mode.
 */
#include "app/backkey.h"

namespace gp::app {

bool onKeyEvent(AppState& app, const KeyEvent& e) {
  if (e.name != "back" || e.phase != "down") return false;
  Engine& engine = app.engine;
  if (engine.modules().isLoaded("title")) {
    if (app.kiosk) return true;  // staying in the game: no way out from here
    engine.showAlert("Exit App", "Would you like to leave the app?", {"NO", "YES"}, [&engine](int index) {
      if (index == 2) engine.closeApp();
    });
    return true;
  }
  app.switchscene = true;
  // Hooks no longer pending are dropped first, so the list does not grow with every press.
  std::erase_if(app.switchsceneTimers, [](const Hook& h) { return !h.pending(); });
  app.switchsceneTimers.push_back(engine.hookTimer(kSwitchSceneMs, [&app] { app.switchscene = false; }));
  return true;
}

bool installBackKey(AppState& app) {
  if (!app.flags.handlesBackKey()) return false;
  app.backKeyHook = app.engine.hookKey([&app](const KeyEvent& e) { return onKeyEvent(app, e); });
  return true;
}

void attachListenForBack(AppState& app, std::function<void()> leave) {
  detachListenForBack(app);
  app.listenforback = [&app, leave = std::move(leave)] {
    if (!app.switchscene) return;
    leave();
  };
  app.listenforbackId = ++app.listenforbackAttachments;
  app.listenforbackHook = app.engine.hookFrame([&app] {
    if (app.listenforback) {
      // Running a copy keeps the closure and its captured `leave` alive while the member is set to
      // null.
      auto f = app.listenforback;  // leave() clears it
      f();
    }
  });
}

void detachListenForBack(AppState& app) {
  app.listenforbackHook.reset();
  app.listenforbackId = 0;
  app.listenforback = nullptr;
}

}  // namespace gp::app
