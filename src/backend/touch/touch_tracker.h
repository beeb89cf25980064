// The live touches of a platform's input, each with where it began and where
// it was last: every event the engine gets carries its touch's start, moves
// and ends of touches never seen to begin are left out, and everything still
// down can be cancelled at once (a window losing focus, a hidden page).
#pragma once

#include <functional>
#include <map>

#include "engine/engine.h"

namespace gp {

class TouchTracker {
 public:
  using Sink = std::function<void(const TouchEvent&)>;
  explicit TouchTracker(Sink sink) : sink_(std::move(sink)) {}

  // Touch `id` (engine ids: the mouse 0, fingers from 1) at `p`, content units.
  void send(int id, TouchPhase phase, Vec2 p);
  // Cancels every live touch where it last was.
  void cancelAll();
  size_t live() const { return touches_.size(); }
  bool isLive(int id) const { return touches_.count(id) > 0; }

 private:
  struct Touch {
    Vec2 start, last;
  };
  Sink sink_;
  std::map<int, Touch> touches_;
};

}  // namespace gp
