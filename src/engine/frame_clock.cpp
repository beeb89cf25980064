#include "engine/frame_clock.h"

#include <cmath>

namespace gp {

void FrameClock::setOrigin(int64_t frame, double ms) {
  origin_ = ms;
  originFrame_ = frame;
  last_ = ms;
  started_ = true;
  skipGap_ = false;
}

void FrameClock::setHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  skipGap_ = true;
}

int FrameClock::due(int64_t next, double now) {
  if (hidden_) return 0;
  if (!started_) setOrigin(next, now);
  if (skipGap_) {
    origin_ += now - last_;
    skipGap_ = false;
  }
  last_ = now;
  int n = 0;
  while (n < kMaxCatchUp && isDue(next + n, now)) ++n;
  // Still behind: the rest of the backlog goes, the part of a step already
  // waited for stays.
  if (isDue(next + n, now)) {
    const double backlog = now - dueTime(next + n) + kStepMs;
    origin_ = now + kStepMs - std::fmod(backlog, kStepMs);
    originFrame_ = next + n;
  }
  return n;
}

double FrameClock::msUntil(int64_t next, double now) const {
  return started_ ? dueTime(next) - now : 0;
}

}  // namespace gp
