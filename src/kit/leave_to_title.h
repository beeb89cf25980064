// How every scene but the title leaves: its sheets dropped, all sound stopped
// and its sounds released, the particle effects cleared, its own handlers
// detached, its hooks removed; then the scene manager is asked for `title`
// with "crossfade", at once or after a delay. Only the first leave of a visit
// counts (a scene that has left ignores the back key); a delayed change goes
// if the scene goes first.
#pragma once

#include <functional>

#include "appstate/app_state.h"
#include "kit/hooks.h"
#include "kit/sheet_holder.h"
#include "kit/sound_list.h"

namespace gp::kit {

inline constexpr const char* kTitleScene = "title";

class LeaveToTitle {
 public:
  // What a scene lets go of; every part may be missing.
  struct Parts {
    SheetHolder* sheets = nullptr;
    SoundList* sounds = nullptr;
    std::function<void()> clearEffects;  // the scene's own, before the particle package's
    std::function<void()> detach;        // the scene's touch handlers
    Hooks* hooks = nullptr;
  };

  explicit LeaveToTitle(appstate::AppState& app) : app_(app) {}
  LeaveToTitle(const LeaveToTitle&) = delete;
  LeaveToTitle& operator=(const LeaveToTitle&) = delete;

  // Returns false (and does nothing) when this visit has already left.
  bool leave(const Parts& parts, double delayMs = 0);
  bool left() const { return left_; }
  // A fresh visit: not left, no change pending.
  void reset() {
    change_.reset();
    left_ = false;
  }

 private:
  void changeToTitle();

  appstate::AppState& app_;
  Hook change_;
  bool left_ = false;
};

}  // namespace gp::kit
