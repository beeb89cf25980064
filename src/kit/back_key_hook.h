// A scene's `listenforback`: while attached, the back key's `switchscene`
// detaches the watcher and runs the scene's leave. Detached when the hook
// goes; a later scene's watcher is never touched.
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

 private:
  app::AppState& app_;
  uint64_t mine_ = 0;
};

}  // namespace gp::kit
