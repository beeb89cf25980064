/*
 * Runs the leave at once if no scene change is in progress; otherwise a frame hook checks until it
 * is over, and further presses are ignored meanwhile.
 */
#include "kit/back_key_hook.h"

#include "app/backkey.h"

namespace gp::kit {

void BackKeyHook::attach(std::function<void()> leave) {
  app::attachListenForBack(app_, [this, leave = std::move(leave)] {
    auto changing = [this] { return app_.stagehand && app_.stagehand->isChangingScene(); };
    if (pending_.pending()) return;
    if (!changing()) {
      detach();
      if (leave) leave();
      return;
    }
    pending_ = app_.engine.hookFrame([this, changing, leave] {
      if (changing()) return;
      auto go = leave;  // detach() ends this listener
      detach();
      if (go) go();
    });
  });
  mine_ = app_.listenforbackId;
}

void BackKeyHook::detach() {
  // Dropped even if another watcher has taken over, so a kept press cannot run later.
  pending_.reset();
  if (attached()) app::detachListenForBack(app_);
  mine_ = 0;
}

}  // namespace gp::kit
