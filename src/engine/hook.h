// A registration with the engine (timer, per-frame listener, key listener)
// that removes itself when the Hook is destroyed or reset. Move-only; safe to
// outlive the engine (it then does nothing).
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace gp {

class Hook {
 public:
  Hook() = default;
  // `fired`, for a timer, is set once it has run.
  Hook(std::weak_ptr<void> engineLife, std::function<void()> remove, std::shared_ptr<const bool> fired = {})
      : life_(std::move(engineLife)), remove_(std::move(remove)), fired_(std::move(fired)) {}
  ~Hook() { reset(); }
  Hook(Hook&& o) noexcept
      : life_(std::move(o.life_)), remove_(std::exchange(o.remove_, nullptr)), fired_(std::move(o.fired_)) {}
  Hook& operator=(Hook&& o) noexcept {
    if (this != &o) {
      reset();
      life_ = std::move(o.life_);
      remove_ = std::exchange(o.remove_, nullptr);
      fired_ = std::move(o.fired_);
    }
    return *this;
  }
  Hook(const Hook&) = delete;
  Hook& operator=(const Hook&) = delete;

  // Removes the registration now (a fired timer: nothing left to remove).
  void reset() {
    auto remove = std::exchange(remove_, nullptr);
    if (remove && !life_.expired()) remove();
    life_.reset();
    fired_.reset();
  }
  // True while the registration is in place: not reset, not a timer that has
  // run, and the engine still there.
  bool pending() const { return remove_ && !life_.expired() && !(fired_ && *fired_); }
  explicit operator bool() const { return pending(); }

 private:
  std::weak_ptr<void> life_;
  std::function<void()> remove_;
  std::shared_ptr<const bool> fired_;
};

}  // namespace gp
