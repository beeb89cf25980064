/*
 * Runs a press-and-hold by finger or key, counted in frames. onTouch and pressKey record the
 * holder and call start; countFrame, called through the frame hook, advances the count and either
 * cancels or completes. The holder (touch_ or keyHolds_) is kept apart from holding_: a cancelled
 * hold still has its holder until the lift or key up, which is why sliding back cannot restart it.
 */
#include "kit/hold_gate.h"

#include "kit/inside.h"

namespace gp::kit {

namespace {
void call(const std::function<void()>& f) {
  if (f) f();
}
}  // namespace

HoldGate::HoldGate(Engine& engine, const SoundList& sounds, DisplayObject& object, Actions actions)
    : HoldGate(engine, sounds, object, std::move(actions), Options{}) {}

HoldGate::HoldGate(Engine& engine, const SoundList& sounds, DisplayObject& object, Actions actions,
                   Options options)
    : engine_(engine), sounds_(sounds), object_(&object), actions_(std::move(actions)), options_(options) {}

void HoldGate::arm() {
  if (DisplayObject* o = object_.get()) o->setTouchHandler([this](const TouchEvent& e) { return onTouch(e); });
  if (!options_.counterWhileHolding) hookCounter();
}

void HoldGate::disarm() {
  counter_.reset();
  if (DisplayObject* o = object_.get()) o->clearTouchHandler();
  // The capture is given back only if this object still has it; another object may have taken the
  // finger since.
  if (touch_ >= 0 && engine_.focusOf(touch_) == object_.get()) engine_.releaseFocus(touch_);
  touch_ = -1;
  keyDown_ = keyHolds_ = false;
  holding_ = false;
  count_ = 0;
}

void HoldGate::hookCounter() {
  counter_ = engine_.hookFrame([this] { countFrame(); });
}

// Leaves touch_ and keyHolds_ alone. It may run several times for one press, on each move outside
// and again at the lift, so look(false) and hintOut must bear repeats.
void HoldGate::cancel() {
  holding_ = false;
  count_ = 0;
  if (options_.counterWhileHolding) counter_.reset();
  if (actions_.look) actions_.look(false);
  call(actions_.hintOut);
}

void HoldGate::start(DisplayObject& o) {
  holding_ = true;
  count_ = 0;
  if (actions_.look) actions_.look(true);
  call(actions_.hintIn);
  // The caller sets touch_ first; a key hold has -1 here and captures nothing.
  if (touch_ >= 0) engine_.setFocus(&o, touch_);
  sounds_.play(kButtonSound);
  if (options_.counterWhileHolding) hookCounter();
}

void HoldGate::pressKey() {
  if (keyDown_) return;
  // Set even when the press is refused below, so key repeats cannot start a hold later.
  keyDown_ = true;
  DisplayObject* o = object_.get();
  if (!o || !o->touchHandler()) return;  // not armed
  if (touch_ >= 0 || engine_.touchesDown() > 0) {
    if (holding_) cancel();  // a finger holds, or another finger is down
    return;
  }
  keyHolds_ = true;
  start(*o);
}

void HoldGate::releaseKey() {
  if (!keyDown_) return;
  keyDown_ = false;
  if (!keyHolds_) return;
  keyHolds_ = false;
  cancel();
}

bool HoldGate::onTouch(const TouchEvent& e) {
  DisplayObject* o = object_.get();
  if (!o) return options_.consumeTouches;
  if (e.phase == TouchPhase::Began) {
    // touch_ stays -1, so this finger's later moves and lift are ignored.
    if (keyHolds_) {
      if (holding_) cancel();  // a finger while the key holds
      return options_.consumeTouches;
    }
    if (touch_ >= 0 && touch_ != e.id) {
      if (holding_) cancel();  // a second finger
      return options_.consumeTouches;
    }
    touch_ = e.id;
    start(*o);
    return options_.consumeTouches;
  }
  if (e.id != touch_) return options_.consumeTouches;
  if (e.phase == TouchPhase::Moved) {
    if (insideUnscaled(*o, e.x, e.y)) {
      if (actions_.look) actions_.look(true);
    } else {
      cancel();
    }
    return options_.consumeTouches;
  }
  // The holding finger is lifted or cancelled, inside or not.
  engine_.releaseFocus(e.id);
  touch_ = -1;
  cancel();
  return options_.consumeTouches;
}

void HoldGate::countFrame() {
  if (!holding_) return;
  // A key hold expects no finger on the screen, a finger hold exactly its own.
  if (engine_.touchesDown() != (keyHolds_ ? 0 : 1)) {
    cancel();
    return;
  }
  // With frames at 100, counts 1 to 100 return here and the 101st completes.
  if (++count_ <= options_.frames) return;
  count_ = 0;
  if (!options_.repeat) {
    holding_ = false;
    if (options_.counterWhileHolding) counter_.reset();
  }
  // Nothing after the call may use a member, as the gate may be gone by then.
  auto done = actions_.complete;  // the completion may end this gate
  if (done) done();
}

}  // namespace gp::kit
