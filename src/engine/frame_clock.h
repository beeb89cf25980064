// The fixed-step frame clock every platform drives: logic runs at exactly 30
// frames a second, whatever the rate at which the platform calls. It only
// counts; nothing here waits or sleeps.
#pragma once

#include <cstdint>

namespace gp {

class FrameClock {
 public:
  static constexpr int kFps = 30;
  static constexpr double kStepMs = 1000.0 / kFps;
  // Steps one call may run; a longer backlog (a stall) is dropped, keeping
  // the phase of the steps, rather than run in a burst.
  static constexpr int kMaxCatchUp = 2;

  // Frame `frame` falls at `ms` and every later one kStepMs after the one
  // before. Until this is called, the first call of `due` sets it so that the
  // frame it asks about is due at once.
  void setOrigin(int64_t frame, double ms);
  // How many frames, from `next` on, are due at `now` (0..kMaxCatchUp); they
  // count as run. Hidden: none.
  int due(int64_t next, double now);
  // Milliseconds from `now` until frame `next` is due (<= 0: due now).
  double msUntil(int64_t next, double now) const;

  // The time from the last call of `due` to the next one is not logic time
  // (a long first frame, a window brought back): it is skipped, not caught up.
  void skipGap() { skipGap_ = true; }
  // A hidden platform (minimised window, background tab) runs no logic; the
  // time it spent hidden is skipped.
  void setHidden(bool hidden);
  bool hidden() const { return hidden_; }

 private:
  double dueTime(int64_t frame) const { return origin_ + double(frame - originFrame_) * kStepMs; }
  // Exact on a virtual clock: with the origin at 0, frame n is due at n * kStepMs.
  bool isDue(int64_t frame, double now) const { return now - origin_ >= double(frame - originFrame_) * kStepMs; }

  bool started_ = false;
  double origin_ = 0;       // the time of frame originFrame_
  int64_t originFrame_ = 0;
  double last_ = 0;         // the time of the last call of due
  bool skipGap_ = false;
  bool hidden_ = false;
};

}  // namespace gp
