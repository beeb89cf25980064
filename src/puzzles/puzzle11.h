// Scene `puzzle11`: the telehandler. A sun stands in the sky from the start;
// when all twelve pieces are in, the telehandler drives slowly off to the left
// with its wheels turning until it stands far left of the picture, and the sun
// spins and sparkles every 59 frames.
#pragma once

#include "appstate/app_state.h"
#include "puzzles/large_layout.h"

namespace gp::puzzle11 {

class Puzzle11 : public large::LargePuzzle {
 public:
  explicit Puzzle11(appstate::AppState& app);

  Picture* sun() const { return sun_; }
  Picture* body() const { return body_; }
  Sprite* wheels() const { return wheels_; }
  int showCounter() const { return counter_; }

 protected:
  void buildShow() override;
  void startShow() override;
  void showStep() override;

 private:
  Picture* sun_ = nullptr;
  Picture* body_ = nullptr;
  Sprite* wheels_ = nullptr;
  int counter_ = 0;
};

}  // namespace gp::puzzle11
