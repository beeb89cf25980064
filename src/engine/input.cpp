/*
 * Routes touches and keys to their handlers. dispatchTouch keeps each touch's start and last
 * points under its id, picks the targets (the focus owner, or what lies under the point) and calls
 * their handlers until one returns true. Focus is keyed by the same touch id and goes with the
 * touch record when the touch ends. While an alert is open, its layer replaces the stage as the
 * source of targets.
 */
#include "engine/engine.h"

#include <algorithm>
#include <cmath>

#include "engine/engine_parts.h"

namespace gp {

// --- input -----------------------------------------------------------------------

void Engine::setFocus(DisplayObject* obj, int touchId) {
  // The old owner's cancel handler runs before the new entry is written, so a focus it sets for
  // this touch is overwritten or erased below.
  if (DisplayObject* owner = focusOf(touchId); owner && owner != obj) cancelFocus(touchId);
  if (obj) focus_[touchId] = WeakRef<DisplayObject>(obj);
  else focus_.erase(touchId);
}

void Engine::cancelFocus(int touchId) {
  auto it = focus_.find(touchId);
  if (it == focus_.end()) return;
  DisplayObject* owner = it->second.get();
  // Erased before the handler runs: if that handler sets or cancels focus for this touch, the old
  // owner is not cancelled a second time.
  focus_.erase(it);
  if (!owner || !owner->hasTouchHandler()) return;
  TouchEvent e;
  e.id = touchId;
  e.phase = TouchPhase::Cancelled;
  if (auto t = touches_.find(touchId); t != touches_.end()) {
    e.x = t->second.last.x;
    e.y = t->second.last.y;
    e.xStart = t->second.start.x;
    e.yStart = t->second.start.y;
  }
  TouchHandler h = owner->touchHandler();  // copy: the handler may remove its object
  h(e);
}

void Engine::cancelAllFocus() {
  // Ids are copied first because cancelFocus erases from focus_ and its handlers may change the
  // map, which would break a direct walk.
  std::vector<int> ids;
  for (const auto& [id, ref] : focus_) ids.push_back(id);
  for (int id : ids) cancelFocus(id);
}

void Engine::releaseFocus(int touchId) { focus_.erase(touchId); }

DisplayObject* Engine::focusOf(int touchId) const {
  auto it = focus_.find(touchId);
  return it == focus_.end() ? nullptr : it->second.get();
}

void Engine::collectTouchTargets(DisplayObject& obj, Vec2 p, std::vector<WeakRef<DisplayObject>>& out) {
  if (!obj.visible || obj.alpha <= 0) return;
  if (auto* g = dynamic_cast<Group*>(&obj)) {
    // Last child first and the group after its children, so `out` runs front to back: children A,
    // B give B, A, group. A hidden or fully transparent group leaves out its whole subtree.
    for (size_t i = g->size(); i-- > 0;) collectTouchTargets(*g->child(i), p, out);
  }
  if (obj.hasTouchHandler() && obj.contains(p)) out.emplace_back(&obj);
}

DisplayObject* Engine::touchTargetAt(Vec2 p) {
  std::vector<WeakRef<DisplayObject>> targets;
  collectTouchTargets(alert_ ? *alertLayer_ : *stage_, p, targets);
  return targets.empty() ? nullptr : targets.front().get();
}

void Engine::dispatchTouch(TouchEvent e) {
  if (!std::isfinite(e.x) || !std::isfinite(e.y)) {
    // No point to hit: a press or move is dropped; a release still ends the
    // touch, as a cancel where it began, so nothing keeps its focus.
    if (e.phase == TouchPhase::Began || e.phase == TouchPhase::Moved) return;
    auto it = touches_.find(e.id);
    if (it == touches_.end()) return;
    e.phase = TouchPhase::Cancelled;
    e.x = it->second.start.x;
    e.y = it->second.start.y;
  }
  if (e.phase == TouchPhase::Began) touches_[e.id] = {{e.x, e.y}, {e.x, e.y}};
  if (auto it = touches_.find(e.id); it != touches_.end()) {
    it->second.last = {e.x, e.y};
    e.xStart = it->second.start.x;
    e.yStart = it->second.start.y;
  } else {
    // A move or release with no recorded press counts as starting where it is.
    e.xStart = e.x;
    e.yStart = e.y;
  }
  const bool last = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled;

  // Weak references, since one handler may destroy a later target.
  std::vector<WeakRef<DisplayObject>> targets;
  DisplayObject* f = focusOf(e.id);
  if (alert_ && f && f->parent() == alertLayer_.get()) {
    targets.emplace_back(f);  // the panel's button that this touch pressed
  } else if (alert_) {
    collectTouchTargets(*alertLayer_, {e.x, e.y}, targets);
  } else if (f) {
    targets.emplace_back(f);
  } else {
    // Focus is empty here or its object is gone; this drops the dead entry.
    focus_.erase(e.id);
    collectTouchTargets(*stage_, {e.x, e.y}, targets);
  }
  for (auto& ref : targets) {
    DisplayObject* obj = ref.get();
    if (!obj || !obj->hasTouchHandler()) continue;
    TouchHandler h = obj->touchHandler();  // copy: the handler may remove its object
    if (h(e)) break;
  }
  // Cleared after the handlers, so a focus set while handling the release does not outlive the
  // touch.
  if (last) {
    touches_.erase(e.id);
    focus_.erase(e.id);
  }
}

bool Engine::dispatchKey(const KeyEvent& e) {
  // An open alert is modal: the back key dismisses it, as a system dialog would.
  if (alert_ && e.name == "back") {
    if (e.phase == "down") answerAlert(0);
    return true;
  }
  return keyListeners_->walk([&e](const std::function<bool(const KeyEvent&)>& fn) { return fn(e); });
}

ListenerId Engine::addKeyListener(std::function<bool(const KeyEvent&)> fn) {
  const ListenerId id = nextId_++;
  keyListeners_->add(id, std::move(fn));
  return id;
}

void Engine::removeKeyListener(ListenerId id) { keyListeners_->remove(id); }

Hook Engine::hookKey(std::function<bool(const KeyEvent&)> fn) {
  const ListenerId id = addKeyListener(std::move(fn));
  // The hook checks life_ before calling the lambda, so `this` is not used once the engine is
  // gone.
  return Hook(life_, [this, id] { removeKeyListener(id); });
}
size_t Engine::keyListenerCount() const { return keyListeners_->size(); }

}  // namespace gp
