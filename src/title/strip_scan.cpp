/*
 * Keeps one slot of the title's thumbnail strip lit and moves that light by timer or by key. Both
 * routes pass through advance, which picks the slot, and light, which restarts the pace clock and
 * plans a scroll; the per-frame step then carries the scroll out and redraws the highlight. A
 * finger on the strip or a held switch holds the timer back.
 */
#include "title/strip_scan.h"

#include <algorithm>
#include <cmath>

#include "title/title.h"

namespace gp::title {

StripScan::StripScan(Title& title)
    : title_(title), engine_(title.app().engine), hooks_(engine_), highlight_(engine_) {
  paceFrames_ = std::max(1, title.app().switchPaceSeconds() * int(kFps));
}

void StripScan::start() {
  hooks_.onKey([this](const KeyEvent& e) { return onKey(e); });
  hooks_.everyFrame([this] { step(); });
  advance(0);
}

void StripScan::stop() {
  hooks_.clear();
  cursor_ = -1;
  scrollFrame_ = scrollFrames_ = 0;
  // Forgotten, so that a release arriving after a restart opens nothing without a new press.
  switchDown_ = false;
  highlight_.hide();
}

bool StripScan::inView(int slot) const {
  const double x = title_.thumbnail(slot + 1)->x;
  return x >= kInViewLeft && x <= kInViewRight;
}

bool StripScan::onKey(const KeyEvent& e) {
  const int dir = kit::directStep(e.name);
  const bool choose = kit::isSwitchKey(e.name), next = kit::isNextKey(e.name);
  if (!choose && !next && dir == 0) return false;
  if (engine_.alertOpen()) return true;  // the prompt is the parents' to answer
  kit::HoldGate* gate = title_.switchGate();
  if (choose) {
    if (e.phase == "down") {
      switchDown_ = true;
      if (gate) gate->pressKey();
    } else if (switchDown_) {
      // Only a release whose press was seen here counts. Timer and step keys both stand still
      // meanwhile, so neither moves the light under a held switch.
      switchDown_ = false;
      if (gate) gate->releaseKey();
      if (cursor_ >= 0 && !title_.left()) {
        const int slot = cursor_ + 1;
        engine_.trace({{"event", "choose"}, {"target", "thumbnail"}, {"index", slot}});
        title_.openPuzzle(slot);
      }
    }
    return true;
  }
  if (e.phase != "down" || switchDown_ || title_.fingerOnStrip()) return true;
  // Nothing sets this back, so after one hand step the timer stays off, through stop and start
  // too.
  byHand_ = true;
  advance(dir != 0 ? dir : 1);
  return true;
}

void StripScan::step() {
  if (cursor_ < 0) return;
  if (title_.fingerOnStrip()) {
    // The finger drives the strip; the scan waits for it.
    fingerWasOn_ = true;
    scrollFrame_ = scrollFrames_ = 0;
    stepFrame_ = engine_.frame();
  } else if (fingerWasOn_) {
    fingerWasOn_ = false;
    if (!inView(cursor_)) advance(0);
    stepFrame_ = engine_.frame();
  } else if (scrolling()) {
    ++scrollFrame_;
    const double t = double(scrollFrame_) / scrollFrames_, u = 1 - t;
    // Cubic ease-out: at half the frames, 1 - 0.125 = 0.875 of the way is done.
    const double eased = 1 - u * u * u;
    title_.placeStrip(scrollFrame_ == scrollFrames_ ? scrollTo_ : scrollFrom_ + (scrollTo_ - scrollFrom_) * eased);
  }
  if (!byHand_ && !switchDown_ && !fingerWasOn_ && engine_.frame() - stepFrame_ >= paceFrames_) advance(1);
  ++shownFrames_;
  showHighlight();
}

void StripScan::advance(int by) {
  const int n = title_.slots();
  if (by == 0) {
    // The first wholly in view; failing that, the nearest to the middle.
    int best = 0;
    // Runs from the last slot down, so the lowest one in view wins.
    for (int slot = n - 1; slot >= 0; --slot) {
      const double x = title_.thumbnail(slot + 1)->x, bx = title_.thumbnail(best + 1)->x;
      if (inView(slot) || (!inView(best) && std::abs(x - 240) < std::abs(bx - 240))) best = slot;
    }
    light(best);
    return;
  }
  // The remainder can be negative in C++, hence the second one: with 5 slots, stepping back from 0
  // gives -1, then 4.
  light(((cursor_ + by) % n + n) % n);
}

void StripScan::light(int slot) {
  cursor_ = slot;
  shownFrames_ = 0;
  stepFrame_ = engine_.frame();
  engine_.trace({{"event", "scan"}, {"target", "thumbnail"}, {"index", slot + 1}});
  title_.playTick();
  scrollIntoView();
  showHighlight();
}

void StripScan::scrollIntoView() {
  scrollFrame_ = scrollFrames_ = 0;
  if (title_.fingerOnStrip()) return;
  const double p = title_.stripX(), x = title_.thumbnail(cursor_ + 1)->x;
  double to = p;
  if (x < kInViewLeft) to = p + (kScrollToLeft - x);
  if (x > kInViewRight) to = p + (kScrollToRight - x);
  // P stays inside the strip's bounds, as a drag leaves it.
  to = std::clamp(to, kStripMin + 1, kStripMax);
  // Nothing to move, as the thumbnail is in view or the strip is at its bound; both counters stay
  // 0, so scrolling() is false.
  if (to == p) return;
  scrollFrom_ = p;
  scrollTo_ = to;
  scrollFrames_ = std::clamp(kScrollMinFrames + int(std::abs(to - p) / kScrollUnitsPerFrame), kScrollMinFrames,
                             kScrollMaxFrames);
}

void StripScan::showHighlight() {
  if (cursor_ < 0) return;
  const Picture& thumb = *title_.thumbnail(cursor_ + 1);
  highlight_.show(title_.group(), {thumb.x, thumb.y}, kThumbW / 2, kThumbH / 2, shownFrames_);
}

}  // namespace gp::title
