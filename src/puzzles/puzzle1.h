// Scene `puzzle1`: the bulldozer. When the last piece is in, the machine is
// assembled over the placed piece and drives left while the sun rocks.
#pragma once

#include "appstate/app_state.h"
#include "puzzle/frame.h"

namespace gp::puzzle1 {

// Where the drive stops and how the sun rocks.
inline constexpr double kDriveStep = 0.5;
inline constexpr double kDriveEndX = 43;
inline constexpr double kSunTurn = 3;
inline constexpr int kRocks = 5;

class Puzzle1 : public puzzle::PuzzleScene {
 public:
  explicit Puzzle1(appstate::AppState& app);

  Picture* cover() const { return cover_; }
  Picture* body() const { return body_; }
  Sprite* tyres() const { return tyres_; }
  Sprite* arm() const { return arm_; }
  Sprite* eye() const { return eye_; }
  int driveCounter() const { return c_; }
  int rockCount() const { return k_; }

 protected:
  void buildShow() override;
  void onAllPlaced() override;
  void showStep() override;

 private:
  Picture* cover_ = nullptr;
  Picture* body_ = nullptr;
  Sprite* tyres_ = nullptr;
  Sprite* arm_ = nullptr;
  Sprite* eye_ = nullptr;
  int c_ = 0;  // drive counter
  int k_ = 0;  // rocks of the sun so far
};

}  // namespace gp::puzzle1
