// Scene `puzzle13`: the dump truck. When all twelve pieces are in, puzzle 11's
// building site is laid over the picture, and the dump truck drives slowly
// off to the left with its wheels turning while the ball rolls ahead of it.
// Its back button takes touches only from 350 ms after the build and leaves
// at once, without the frame's 200 ms wait.
#pragma once

#include "appstate/app_state.h"
#include "puzzles/large_layout.h"

namespace gp::puzzle13 {

class Puzzle13 : public large::LargePuzzle {
 public:
  explicit Puzzle13(appstate::AppState& app);

  Picture* circle() const { return circle_; }
  Picture* body() const { return body_; }
  Sprite* wheels() const { return wheels_; }

 protected:
  void buildShow() override;
  void startShow() override;
  void showStep() override;

 private:
  Picture* circle_ = nullptr;
  Picture* body_ = nullptr;
  Sprite* wheels_ = nullptr;
};

}  // namespace gp::puzzle13
