// A hold gate: a press counted in frames, for what a child must not open with
// a tap. A touch-down on the object captures the touch, plays "button.wav",
// shows the pressed look and brings the hint in. Each frame while the hold
// runs the count goes up by 1; on the 101st counted frame (count above 100)
// the hold completes.
//
// The hold is cancelled (count 0, pressed look off, hint out) when its finger
// moves outside the object; sliding back shows the pressed look again but
// does not restart the hold: that takes a new touch-down. A lift or cancel of
// the holding finger ends the hold wherever it is reported. The hold counts
// only while exactly one finger is down on the whole screen: a second finger
// anywhere cancels it, and other fingers never take over the press.
// A key (a switch) may hold instead of a finger: its down starts a hold as a
// touch-down does and its up ends it. A hold has one holder: a finger while
// the key holds, or the key while a finger holds, cancels it, and a new hold
// takes a fresh press with nothing else down.
// Inside: see insideUnscaled.
#pragma once

#include <functional>

#include "engine/engine.h"
#include "kit/sound_list.h"

namespace gp::kit {

class HoldGate {
 public:
  struct Actions {
    std::function<void(bool on)> look;  // pressed look on or off
    std::function<void()> hintIn;
    std::function<void()> hintOut;
    std::function<void()> complete;
  };
  struct Options {
    int frames = 100;  // completes when the count exceeds this
    // Counter hooked at touch-down and unhooked when the hold ends; otherwise
    // it is hooked by arm() and counts while a hold runs.
    bool counterWhileHolding = false;
    // After completing, count again from 0 while the finger stays; otherwise
    // the hold is over (the press and its capture stay until the lift).
    bool repeat = false;
    bool consumeTouches = true;
  };

  HoldGate(Engine& engine, const SoundList& sounds, DisplayObject& object, Actions actions);
  HoldGate(Engine& engine, const SoundList& sounds, DisplayObject& object, Actions actions, Options options);
  ~HoldGate() { disarm(); }
  HoldGate(const HoldGate&) = delete;
  HoldGate& operator=(const HoldGate&) = delete;

  // Attaches the touch handler (and the counter, unless it runs only while holding).
  void arm();
  // Detaches the handler and the counter and gives the capture back; the look stays as it is.
  void disarm();
  // Ends a running hold as a move outside would.
  void cancel();
  // The holding key goes down or up; repeated downs are one press.
  void pressKey();
  void releaseKey();

  bool pressed() const { return touch_ >= 0; }
  bool keyHolds() const { return keyHolds_; }
  bool holding() const { return holding_; }
  int count() const { return count_; }
  bool counterHooked() const { return counter_.pending(); }

 private:
  bool onTouch(const TouchEvent& e);
  void start(DisplayObject& o);
  void countFrame();
  void hookCounter();

  Engine& engine_;
  const SoundList& sounds_;
  WeakRef<DisplayObject> object_;
  Actions actions_;
  Options options_;
  Hook counter_;
  int touch_ = -1;  // the finger that pressed; -1: none
  bool keyDown_ = false;
  bool keyHolds_ = false;  // the key pressed this hold, not a finger
  bool holding_ = false;
  int count_ = 0;
};

}  // namespace gp::kit
