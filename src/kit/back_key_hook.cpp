#include "kit/back_key_hook.h"

#include "app/backkey.h"

namespace gp::kit {

void BackKeyHook::attach(std::function<void()> leave) {
  app::attachListenForBack(app_, [this, leave = std::move(leave)] {
    detach();
    if (leave) leave();
  });
  mine_ = app_.listenforbackId;
}

void BackKeyHook::detach() {
  if (attached()) app::detachListenForBack(app_);
  mine_ = 0;
}

}  // namespace gp::kit
