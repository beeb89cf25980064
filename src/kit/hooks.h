// The hooks a scene holds while it is on screen: timers, alpha tweens,
// per-frame functions and key listeners that are removed together by clear(),
// or when the Hooks object goes with its owner.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/engine.h"

namespace gp::kit {

class Hooks {
 public:
  explicit Hooks(Engine& engine) : engine_(engine) {}
  Hooks(const Hooks&) = delete;
  Hooks& operator=(const Hooks&) = delete;

  void everyFrame(std::function<void()> fn) { keep(engine_.hookFrame(std::move(fn))); }
  void after(double ms, std::function<void()> fn) { keep(engine_.hookTimer(ms, std::move(fn))); }
  void onKey(std::function<bool(const KeyEvent&)> fn) { keep(engine_.hookKey(std::move(fn))); }
  // An alpha tween of `obj` (tied to it as every tween is), stopped with its
  // `done` when the hooks go; `done` runs once the tween has finished.
  void fade(DisplayObject* obj, double to, double ms, std::function<void()> done = {}) {
    auto finished = std::make_shared<bool>(false);
    const TweenId id = engine_.tweenAlpha(obj, to, ms, [finished, done = std::move(done)] {
      *finished = true;
      if (done) done();
    });
    keep(Hook(engine_.lifeToken(), [&e = engine_, id] { e.cancelTween(id); }, finished));
  }
  void keep(Hook h) {
    std::erase_if(hooks_, [](const Hook& old) { return !old.pending(); });
    hooks_.push_back(std::move(h));
  }
  void clear() { hooks_.clear(); }
  // Registrations still in place.
  size_t size() const {
    size_t n = 0;
    for (const Hook& h : hooks_) n += h.pending();
    return n;
  }

 private:
  Engine& engine_;
  std::vector<Hook> hooks_;
};

}  // namespace gp::kit
