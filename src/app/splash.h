// The splash: a face whose eyes and mouth fade in and which blinks twice.
#pragma once

#include "engine/engine.h"
#include "kit/hooks.h"

namespace gp::app {

// The colour of the screen beyond the shared backdrop art: the frame's wood.
inline constexpr Color kBandColor{205 / 255.0, 141 / 255.0, 75 / 255.0, 1};

struct SplashLayout {
  static constexpr double kBackdropW = 693, kBackdropH = 360, kBackdropX = -106.5, kBackdropY = -20;
  static constexpr double kEyesW = 41, kEyesH = 14, kEyesX = 65, kEyesY = 69, kClosedY = 70;
  static constexpr double kMouthW = 43, kMouthH = 20, kMouthX = 64, kMouthY = 91;
  static constexpr double kFadeStart = 500, kFadeTime = 1500;
  static constexpr double kBlinks[4] = {2700, 2800, 3100, 3250};
  static constexpr double kHandOver = 4500;
};

class Splash {
 public:
  // Builds the splash group on the stage and schedules its timeline.
  explicit Splash(Engine& engine);
  Splash(const Splash&) = delete;
  Splash& operator=(const Splash&) = delete;
  Group* group() const { return group_; }
  // Hand-over step 3: stop sound, release the blink sound, remove the pictures.
  void finish();

 private:
  void blink();

  Engine& engine_;
  Group* group_ = nullptr;
  Picture* backdrop_ = nullptr;
  Picture* eyes_ = nullptr;
  Picture* closed_ = nullptr;
  Picture* mouth_ = nullptr;
  SoundId blinkSound_ = 0;
  bool eyesOpen_ = true;
  bool finished_ = false;
  kit::Hooks timers_;  // the timeline, until the hand-over or the splash goes
};

}  // namespace gp::app
