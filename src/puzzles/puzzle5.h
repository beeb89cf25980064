// Scene `puzzle5`: the grader and the road roller. When the last piece is in,
// the finished picture without the two machines is laid over the scene and
// the machines drive across it in opposite directions, for ever, each part
// reappearing on the side it left from.
#pragma once

#include "appstate/app_state.h"
#include "puzzle/frame.h"
#include "puzzle/vehicle.h"

namespace gp::puzzle5 {

class Puzzle5 : public puzzle::PuzzleScene {
 public:
  explicit Puzzle5(appstate::AppState& app);

  Picture* cover() const { return cover_; }
  const puzzle::Vehicle& grader() const { return grader_; }
  const puzzle::Vehicle& roller() const { return roller_; }

 protected:
  void buildShow() override;
  void arrange(puzzle::DrawingSlots& slots) override;
  void onAllPlaced() override;
  void showStep() override;

 private:
  Picture* cover_ = nullptr;
  puzzle::Vehicle grader_, roller_;
};

}  // namespace gp::puzzle5
