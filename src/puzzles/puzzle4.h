// Scene `puzzle4`: rollers at night. When the last piece is in, the finished
// picture is laid over the scene and a vibratory roller drives in from the
// left and a road roller from the right, lapping for ever, while fireworks go
// up behind two grey blocks.
#pragma once

#include "appstate/app_state.h"
#include "puzzle/vehicle.h"
#include "puzzles/fireworks_puzzle.h"

namespace gp::puzzle4 {

class Puzzle4 : public puzzles::FireworksPuzzle {
 public:
  explicit Puzzle4(appstate::AppState& app);

  Picture* cover() const { return cover_; }
  const puzzle::Vehicle& vibratory() const { return vibratory_; }
  const puzzle::Vehicle& roller() const { return roller_; }

 protected:
  void buildShow() override;
  void arrange(puzzle::DrawingSlots& slots) override;
  void onAllPlaced() override;
  void showStep() override;

 private:
  Picture* cover_ = nullptr;
  puzzle::Vehicle vibratory_, roller_;
};

}  // namespace gp::puzzle4
