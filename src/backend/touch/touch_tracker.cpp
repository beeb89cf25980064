/*
 * Keeps a start and a last point per live id, and builds from them the events handed to the sink.
 */
#include "backend/touch/touch_tracker.h"

namespace gp {

void TouchTracker::send(int id, TouchPhase phase, Vec2 p) {
  if (phase == TouchPhase::Began) touches_[id] = {p, p};
  auto it = touches_.find(id);
  if (it == touches_.end()) return;
  it->second.last = p;
  TouchEvent e;
  e.id = id;
  e.phase = phase;
  e.x = p.x;
  e.y = p.y;
  e.xStart = it->second.start.x;
  e.yStart = it->second.start.y;
  // Erased before the sink runs, so a sink that asks isLive finds the touch gone.
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touches_.erase(it);
  sink_(e);
}

void TouchTracker::cancelAll() {
  // Iterates over a moved-out map, so the sink can call send without upsetting the loop.
  auto live = std::move(touches_);
  touches_.clear();
  for (const auto& [id, t] : live) {
    TouchEvent e;
    e.id = id;
    e.phase = TouchPhase::Cancelled;
    e.x = t.last.x;
    e.y = t.last.y;
    e.xStart = t.start.x;
    e.yStart = t.start.y;
    sink_(e);
  }
}

}  // namespace gp
