/*
 * Turns touches on a display object into a press and an action on release. arm attaches onTouch,
 * directly or through a timer; touch_ then names the owning finger from its touch-down to its lift
 * or cancel, and other fingers are ignored meanwhile. The action and the press callbacks are
 * copied before they are called, because they may replace or destroy what they were called from.
 */
#include "kit/press_button.h"

#include "kit/inside.h"

namespace gp::kit {

PressButton::PressButton(Engine& engine, const SoundList& sounds, DisplayObject& button,
                         std::function<void()> action)
    : PressButton(engine, sounds, button, std::move(action), Options{}) {}

PressButton::PressButton(Engine& engine, const SoundList& sounds, DisplayObject& button,
                         std::function<void()> action, Options options)
    : engine_(engine), sounds_(sounds), button_(&button), action_(std::move(action)), options_(options) {}

void PressButton::arm() {
  if (options_.armDelayMs > 0) {
    // The timer is held by armTimer_, so disarm or destruction before the delay is over stops the
    // attaching.
    armTimer_ = engine_.hookTimer(options_.armDelayMs, [this] { attach(); });
  } else {
    attach();
  }
}

void PressButton::attach() {
  if (DisplayObject* b = button_.get()) b->setTouchHandler([this](const TouchEvent& e) { return onTouch(e); });
}

void PressButton::disarm() {
  armTimer_.reset();
  if (DisplayObject* b = button_.get()) b->clearTouchHandler();
  // Checks the owner first, so a capture that has passed to another object is left in place.
  if (touch_ >= 0 && engine_.focusOf(touch_) == button_.get()) engine_.releaseFocus(touch_);
  touch_ = -1;
}

bool PressButton::armed() const {
  const DisplayObject* b = button_.get();
  return b && b->hasTouchHandler();
}

void PressButton::setAlpha(double a) {
  if (DisplayObject* b = button_.get()) b->alpha = a;
  for (auto& c : companions_)
    if (DisplayObject* o = c.get()) o->alpha = a;
}

bool PressButton::onTouch(const TouchEvent& e) {
  DisplayObject* b = button_.get();
  // The touch is still consumed when the button object is gone.
  if (!b) return true;
  if (e.phase == TouchPhase::Began) {
    if (touch_ >= 0 && touch_ != e.id) return true;  // the button is already pressed by another finger
    touch_ = e.id;
    setAlpha(kPressedAlpha);
    // The capture brings later moves and the lift here even when the finger has left the button.
    engine_.setFocus(b, e.id);
    sounds_.play(kButtonSound);
    if (auto press = onPress_) press();
    return true;
  }
  if (e.id != touch_) return true;  // never pressed by this finger
  const bool inside = insideUnscaled(*b, e.x, e.y);
  if (e.phase == TouchPhase::Moved) {
    setAlpha(inside ? kPressedAlpha : 1);
    return true;
  }
  engine_.releaseFocus(e.id);
  // Cleared before any callback, so a disarm from within the action finds no press to give back.
  touch_ = -1;
  if (e.phase == TouchPhase::Ended && inside) {
    // Must come before the action, after which the button may no longer exist.
    if (options_.undimOnAction) setAlpha(1);
    auto act = action_;  // the action may end this button
    if (act) act();
    return true;
  }
  setAlpha(1);  // cancelled, or lifted outside
  if (auto letGo = onLetGo_) letGo();
  return true;
}

}  // namespace gp::kit
