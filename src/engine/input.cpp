/*
 * Routes touches and key events to the code that should hear them. A touch goes to the open
 * alert's layer, else to the object holding that touch id's focus, else to the stage objects under
 * the point, until one handler returns true. The start point and focus are kept per touch id and
 * dropped after its release. Keys walk the listener list, unless an open alert takes the back key.
 */
#include "engine/engine.h"

#include <algorithm>
#include <cmath>

#include "engine/engine_parts.h"

namespace gp {

// --- input -----------------------------------------------------------------------

void Engine::setFocus(DisplayObject* obj, int touchId) {
  if (obj) focus_[touchId] = WeakRef<DisplayObject>(obj);
  else focus_.erase(touchId);
}

void Engine::releaseFocus(int touchId) { focus_.erase(touchId); }

// Gives nullptr both when no focus is set and when the focused object has been destroyed;
// dispatchTouch erases the stale entry in the second case.
DisplayObject* Engine::focusOf(int touchId) const {
  auto it = focus_.find(touchId);
  return it == focus_.end() ? nullptr : it->second.get();
}

// A hidden or fully transparent object rules out its whole subtree. Children come last to first
// and before their group, so a group G holding A then B yields B, A, G.
void Engine::collectTouchTargets(DisplayObject& obj, Vec2 p, std::vector<WeakRef<DisplayObject>>& out) {
  if (!obj.visible || obj.alpha <= 0) return;
  if (auto* g = dynamic_cast<Group*>(&obj)) {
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
    auto it = touchStarts_.find(e.id);
    if (it == touchStarts_.end()) return;
    e.phase = TouchPhase::Cancelled;
    e.x = it->second.x;
    e.y = it->second.y;
  }
  if (e.phase == TouchPhase::Began) touchStarts_[e.id] = {e.x, e.y};
  if (auto it = touchStarts_.find(e.id); it != touchStarts_.end()) {
    e.xStart = it->second.x;
    e.yStart = it->second.y;
  } else {
    e.xStart = e.x;
    e.yStart = e.y;
  }
  const bool last = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled;

  std::vector<WeakRef<DisplayObject>> targets;
  // The alert overrides focus without erasing it, so a touch focused earlier returns to its object
  // if the alert closes before the release.
  if (alert_) {
    collectTouchTargets(*alertLayer_, {e.x, e.y}, targets);
  } else if (DisplayObject* f = focusOf(e.id)) {
    targets.emplace_back(f);
  } else {
    focus_.erase(e.id);
    collectTouchTargets(*stage_, {e.x, e.y}, targets);
  }
  // The targets are weak because one handler may destroy objects still waiting in this list.
  for (auto& ref : targets) {
    DisplayObject* obj = ref.get();
    if (!obj || !obj->hasTouchHandler()) continue;
    TouchHandler h = obj->touchHandler();  // copy: the handler may remove its object
    if (h(e)) break;
  }
  // Cleared after the handlers, so focus set by a handler during the release does not linger for
  // the next touch with this id.
  if (last) {
    touchStarts_.erase(e.id);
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
  return Hook(life_, [this, id] { removeKeyListener(id); });
}
size_t Engine::keyListenerCount() const { return keyListeners_->size(); }

}  // namespace gp
