// A scene's `listenforback`: while attached, the back key's `switchscene`
// detaches the watcher and runs the scene's leave. A press seen while the
// scene manager is changing scenes (the crossfade that brings the scene in,
// when a request would be dropped) is kept, and the leave runs once the change
// is over. Detached when the hook goes; a later scene's watcher is never touched.
#pragma once

#include <cstdint>
#include <functional>

#include "app/app_state.h"

namespace gp::kit {

class BackKeyHook {
 public:
  explicit BackKeyHook(app::AppState& app) : app_(app) {}
  ~BackKeyHook() { detach(); }
  BackKeyHook(const BackKeyHook&) = delete;
  BackKeyHook& operator=(const BackKeyHook&) = delete;

  void attach(std::function<void()> leave);
  void detach();
  bool attached() const { return mine_ != 0 && app_.listenforbackId == mine_; }
  bool pending() const { return pending_.pending(); }

 private:
  app::AppState& app_;
  uint64_t mine_ = 0;
  Hook pending_;  // waits for the change in progress to end
};

}  // namespace gp::kit
