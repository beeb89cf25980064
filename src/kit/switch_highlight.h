// Switch play's shared parts: the keys that act as the switches, the soft
// tick of each scan step, and the glowing outline around what a press of the
// switch would choose.
#pragma once

#include <string_view>

#include "engine/engine.h"

namespace gp::kit {

inline constexpr const char* kTickSound = "tick.wav";

// Whether `name` is a key that acts as the switch (the "choose" one).
bool isSwitchKey(std::string_view name);
// The second switch's "next": steps by hand, and the timer stops.
bool isNextKey(std::string_view name);
// Direct play: +1 for the arrows and pad directions that go on, -1 for those
// that go back, 0 for any other key.
int directStep(std::string_view name);

// The outline: a soft halo, a dark rim and a golden line around a box (or
// round a circle), pulsing once a second, drawn above everything else of its
// group ("switchhighlight").
class SwitchHighlight {
 public:
  explicit SwitchHighlight(Engine& engine) : engine_(engine) {}

  // Around a box of half size (hw, hh) centred at `at` in `parent`, on top
  // of it; `round`: round the circle of radius hw instead. `shownFrames`
  // (frames since this one was lit) drives the pulse.
  void show(Group& parent, Vec2 at, double hw, double hh, int shownFrames, bool round = false);
  void hide();
  Group* outline() const { return outline_.get(); }

 private:
  Engine& engine_;
  WeakRef<Group> outline_;
};

}  // namespace gp::kit
