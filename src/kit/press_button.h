// A button that acts on release: the press dims it (and its companions, e.g.
// a label) to half opacity, captures the touch and plays "button.wav"; moves
// dim it while the finger is inside and undim it outside; a release inside
// runs the action. Inside: see insideUnscaled.
//
// One finger owns a press: other fingers that land on the button, and a
// release or cancel by a finger that never pressed it, change nothing. A
// cancel ends the press at full opacity without acting. With an arming delay
// the button takes no touches (they reach what lies below) until it has run
// out after arm().
#pragma once

#include <functional>
#include <vector>

#include "engine/engine.h"
#include "kit/sound_list.h"

namespace gp::kit {

inline constexpr double kPressedAlpha = 0.5;

class PressButton {
 public:
  struct Options {
    double armDelayMs = 0;
    // Back to full opacity before the action runs (otherwise the button stays
    // dimmed, as a button that leaves the scene may).
    bool undimOnAction = true;
  };

  PressButton(Engine& engine, const SoundList& sounds, DisplayObject& button, std::function<void()> action);
  PressButton(Engine& engine, const SoundList& sounds, DisplayObject& button, std::function<void()> action,
              Options options);
  ~PressButton() { disarm(); }
  PressButton(const PressButton&) = delete;
  PressButton& operator=(const PressButton&) = delete;

  // Called when a finger presses it, and when that press ends without the
  // action (lifted outside, cancelled): a button that leaves the scene has
  // the next one's pictures decoded meanwhile (SceneRequests::prepareScene).
  void onPressAndLetGo(std::function<void()> press, std::function<void()> letGo) {
    onPress_ = std::move(press);
    onLetGo_ = std::move(letGo);
  }
  // Dimmed and undimmed with the button.
  void addCompanion(DisplayObject& obj) { companions_.push_back(WeakRef<DisplayObject>(&obj)); }
  // Attaches the touch handler, at once or after the arming delay.
  void arm();
  // Detaches the handler and a pending arming; the look stays as it is.
  void disarm();
  bool armed() const;
  bool pressed() const { return touch_ >= 0; }
  void setAlpha(double a);

 private:
  bool onTouch(const TouchEvent& e);
  void attach();

  Engine& engine_;
  const SoundList& sounds_;
  WeakRef<DisplayObject> button_;
  std::vector<WeakRef<DisplayObject>> companions_;
  std::function<void()> action_;
  std::function<void()> onPress_, onLetGo_;
  Options options_;
  Hook armTimer_;
  int touch_ = -1;  // the finger that pressed; -1: none
};

}  // namespace gp::kit
