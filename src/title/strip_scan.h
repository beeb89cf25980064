// Switch play on the title: the strip's thumbnails are lit one after another
// at the parents' pace, and the strip scrolls (easing out, as a drag would
// end) so the lit one is wholly in view, wrapping from the last back to the
// first. A press of the switch opens the lit puzzle as a tap does; it is taken
// on the key's release, since holding the switch down is the parents' gate's
// hold. Tab steps by hand (the timer stops), the arrows step back and forth.
// A finger on the strip takes over: the scan waits, and when the finger is
// gone it goes on from what is in view. Nothing else of the title is scanned.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "kit/hooks.h"
#include "kit/switch_highlight.h"

namespace gp::title {

class Title;

class StripScan {
 public:
  explicit StripScan(Title& title);
  ~StripScan() { stop(); }
  StripScan(const StripScan&) = delete;
  StripScan& operator=(const StripScan&) = delete;

  // Hooks the key listener and the per-frame step and lights the first
  // thumbnail in view.
  void start();
  void stop();

  // 1-based strip slot of the lit thumbnail; 0: none.
  int highlighted() const { return cursor_ + 1; }
  bool byHand() const { return byHand_; }
  bool scrolling() const { return scrollFrame_ < scrollFrames_; }
  int paceFrames() const { return paceFrames_; }
  const kit::SwitchHighlight& highlight() const { return highlight_; }

 private:
  bool onKey(const KeyEvent& e);
  void step();
  // Lights the slot `by` steps on (wrapping), or the first in view for 0.
  void advance(int by);
  void light(int slot);
  void scrollIntoView();
  void showHighlight();
  bool inView(int slot) const;

  Title& title_;
  Engine& engine_;
  kit::Hooks hooks_;
  kit::SwitchHighlight highlight_;
  int cursor_ = -1;  // 0-based slot; -1: nothing lit
  int paceFrames_ = 60;
  int64_t stepFrame_ = 0;  // frame of the last step
  int shownFrames_ = 0;
  bool byHand_ = false;
  bool switchDown_ = false;  // the switch is held: the scan waits for its release
  bool fingerWasOn_ = false;
  // The scroll: P from `scrollFrom_` to `scrollTo_` over `scrollFrames_`.
  double scrollFrom_ = 0, scrollTo_ = 0;
  int scrollFrame_ = 0, scrollFrames_ = 0;
};

}  // namespace gp::title
