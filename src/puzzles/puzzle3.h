// Scene `puzzle3`: the yarder. When the last piece is in, a strip covers the
// bottom of the picture and four big digits dance on it: the 4 swings, the 7
// slides, the 5 bobs, the 2 spins, and a sparkle bursts on one of them at
// random at the end of every cycle.
#pragma once

#include <array>

#include "appstate/app_state.h"
#include "puzzle/frame.h"

namespace gp::puzzle3 {

// The dance, per frame.
inline constexpr double kSwingTurn = 4;    // digit 4, degrees
inline constexpr double kSlideStep = 2;    // digit 7, units sideways
inline constexpr double kBobStep = 1;      // digit 5, units up or down
inline constexpr double kSpinTurn = -3;    // digit 2, degrees
inline constexpr int kOutwardFrames = 16;  // c below this: one way
inline constexpr int kBackFrames = 46;     // c from kOutwardFrames below this: back
inline constexpr int kCycleEnd = 44;       // c above this: sparkle and start over
inline constexpr int kRestart = -15;

class Puzzle3 : public puzzle::PuzzleScene {
 public:
  explicit Puzzle3(appstate::AppState& app);

  Picture* coverStrip() const { return cover_; }
  // The digits 4, 7, 5 and 2, in that order.
  const std::array<Picture*, 4>& digits() const { return digits_; }
  int danceCounter() const { return c_; }

 protected:
  void buildShow() override;
  void onAllPlaced() override;
  void showStep() override;

 private:
  Picture* cover_ = nullptr;
  std::array<Picture*, 4> digits_{};
  int c_ = 0;  // dance counter
};

}  // namespace gp::puzzle3
