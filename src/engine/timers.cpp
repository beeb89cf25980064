#include "engine/engine.h"

#include <algorithm>

#include "engine/engine_parts.h"

namespace gp {

// --- timers, tweens, per-frame listeners ------------------------------------------

TimerId Engine::after(double ms, std::function<void()> fn) {
  auto tm = std::make_unique<Timer>();
  tm->id = nextId_++;
  tm->due = now() + std::max(0.0, ms);
  tm->fn = std::move(fn);
  const TimerId id = tm->id;
  timers_.push_back(std::move(tm));
  return id;
}

void Engine::cancelTimer(TimerId id) {
  for (auto& tm : timers_)
    if (tm->id == id) tm->dead = true;
}

TweenId Engine::tweenAlpha(DisplayObject* obj, double to, double ms, std::function<void()> done) {
  auto tw = std::make_unique<Tween>();
  tw->id = nextId_++;
  tw->target = WeakRef<DisplayObject>(obj);
  tw->start = now();
  tw->duration = ms;
  tw->from = obj ? obj->alpha : 0;
  tw->to = to;
  tw->done = std::move(done);
  const TweenId id = tw->id;
  tweens_.push_back(std::move(tw));
  return id;
}

void Engine::cancelTween(TweenId id) {
  for (auto& tw : tweens_)
    if (tw->id == id) tw->dead = true;
}

ListenerId Engine::addFrameListener(std::function<void()> fn) {
  auto l = std::make_unique<Listener>();
  l->frame = std::move(fn);
  return addListener(frameListeners_, nextId_, std::move(l));
}

void Engine::removeFrameListener(ListenerId id) { markDead(frameListeners_, id); }
size_t Engine::frameListenerCount() const { return countLive(frameListeners_); }

Hook Engine::hookTimer(double ms, std::function<void()> fn) {
  auto fired = std::make_shared<bool>(false);
  const TimerId id = after(ms, [fired, fn = std::move(fn)] {
    *fired = true;
    fn();
  });
  return Hook(life_, [this, id] { cancelTimer(id); }, fired);
}

Hook Engine::hookFrame(std::function<void()> fn) {
  const ListenerId id = addFrameListener(std::move(fn));
  return Hook(life_, [this, id] { removeFrameListener(id); });
}

void Engine::runTimers() {
  const double t = now();
  std::vector<Timer*> due;
  for (auto& tm : timers_)
    if (!tm->dead && tm->due <= t + kTimeEps) due.push_back(tm.get());
  std::stable_sort(due.begin(), due.end(), [](Timer* a, Timer* b) { return a->due < b->due; });
  // Copy out the callbacks first: a timer may cancel or add others.
  std::vector<std::pair<TimerId, std::function<void()>>> run;
  for (Timer* tm : due) run.emplace_back(tm->id, tm->fn);
  for (auto& [timerId, fn] : run) {
    const TimerId id = timerId;  // clang 14 cannot capture a structured binding
    auto it = std::find_if(timers_.begin(), timers_.end(), [&](auto& p) { return p->id == id; });
    if (it == timers_.end() || (*it)->dead) continue;  // cancelled by an earlier timer
    (*it)->dead = true;
    fn();
  }
  std::erase_if(timers_, [](auto& tm) { return tm->dead; });
}

void Engine::runTweens() {
  const double t = now();
  std::vector<std::pair<TweenId, std::function<void()>>> finished;
  std::vector<Tween*> live;
  for (auto& tw : tweens_)
    if (!tw->dead) live.push_back(tw.get());
  for (Tween* tw : live) {
    DisplayObject* obj = tw->target.get();
    if (!obj) {
      tw->dead = true;  // target gone: no completion
      continue;
    }
    const double f = tw->duration <= 0 ? 1 : std::clamp((t - tw->start) / tw->duration, 0.0, 1.0);
    obj->alpha = tw->from + (tw->to - tw->from) * f;
    if (f >= 1) {
      tw->dead = true;
      if (tw->done) finished.emplace_back(tw->id, tw->done);
    }
  }
  std::erase_if(tweens_, [](auto& tw) { return tw->dead; });
  for (auto& [id, done] : finished) done();
}

void Engine::runFrameListeners() {
  std::vector<ListenerId> ids;
  for (auto& l : frameListeners_)
    if (!l->dead) ids.push_back(l->id);
  for (ListenerId id : ids) {
    auto it = std::find_if(frameListeners_.begin(), frameListeners_.end(),
                           [&](auto& p) { return p->id == id; });
    if (it == frameListeners_.end() || (*it)->dead) continue;
    auto fn = (*it)->frame;  // copy: the listener may remove itself
    fn();
  }
  std::erase_if(frameListeners_, [](auto& l) { return l->dead; });
}

}  // namespace gp
