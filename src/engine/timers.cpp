/*
 * Registers timers, alpha tweens and per-frame functions with the engine's three lists, and runs
 * those lists through the run methods. One counter, nextId_, numbers all three kinds, so an id is
 * not shared between a timer and a tween. The hook variants wrap a registration in a Hook whose
 * action cancels it.
 */
#include "engine/engine.h"

#include <algorithm>

#include "engine/engine_parts.h"

namespace gp {

// --- timers, tweens, per-frame listeners ------------------------------------------

TimerId Engine::after(double ms, std::function<void()> fn) {
  const TimerId id = nextId_++;
  // A negative delay counts as 0: the timer is due at the current time.
  timers_->add(id, now() + std::max(0.0, ms), std::move(fn));
  return id;
}

void Engine::cancelTimer(TimerId id) { timers_->cancel(id); }

TweenId Engine::tweenAlpha(DisplayObject* obj, double to, double ms, std::function<void()> done) {
  const TweenId id = nextId_++;
  // The starting alpha is read now, not when the tween first runs; a null object starts from 0.
  tweens_->add(id, {WeakRef<DisplayObject>(obj), frame_, now(), ms, obj ? obj->alpha : 0, to, std::move(done)});
  return id;
}

void Engine::cancelTween(TweenId id) { tweens_->cancel(id); }

ListenerId Engine::addFrameListener(std::function<void()> fn) {
  const ListenerId id = nextId_++;
  frameListeners_->add(id, std::move(fn));
  return id;
}

void Engine::removeFrameListener(ListenerId id) { frameListeners_->remove(id); }
size_t Engine::frameListenerCount() const { return frameListeners_->size(); }

Hook Engine::hookTimer(double ms, std::function<void()> fn) {
  // The timer callback and the Hook share this flag. It is set before fn runs, so the hook already
  // counts as fired inside the callback.
  auto fired = std::make_shared<bool>(false);
  const TimerId id = after(ms, [fired, fn = std::move(fn)] {
    *fired = true;
    fn();
  });
  return Hook(life_, [this, id] { cancelTimer(id); }, fired);
}

Hook Engine::hookFrame(std::function<void()> fn) {
  const ListenerId id = addFrameListener(std::move(fn));
  // No fired flag here: a frame listener stays until it is removed.
  return Hook(life_, [this, id] { removeFrameListener(id); });
}

void Engine::runTimers() { timers_->runDue(now()); }

void Engine::runTweens() { tweens_->run(frame_, now()); }

void Engine::runFrameListeners() {
  frameListeners_->walk([](const std::function<void()>& fn) {
    fn();
    return false;
  });
}

}  // namespace gp
