// Scene `puzzle7`: the jackhammer. When the last piece is in, the cover is
// laid over the picture and the jackhammer hammers its way out to the right
// while the picture shakes.
#pragma once

#include "appstate/app_state.h"
#include "puzzle/frame.h"

namespace gp::puzzle7 {

class Puzzle7 : public puzzle::PuzzleScene {
 public:
  explicit Puzzle7(appstate::AppState& app);

  Picture* cover() const { return cover_; }
  Picture* body() const { return body_; }
  Sprite* hammer() const { return hammer_; }
  int showCounter() const { return counter_; }

 protected:
  void buildShow() override;
  void onAllPlaced() override;
  void showStep() override;

 private:
  Picture* cover_ = nullptr;
  Picture* body_ = nullptr;
  Sprite* hammer_ = nullptr;
  int counter_ = 0;
};

}  // namespace gp::puzzle7
