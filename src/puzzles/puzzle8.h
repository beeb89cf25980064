// Scene `puzzle8`: highway dump trucks. When the last piece is in, the
// highway without the trucks is laid over the scene and the two trucks drive
// off in opposite directions, lapping for ever, while fireworks go up behind
// two grey blocks.
#pragma once

#include "appstate/app_state.h"
#include "puzzle/vehicle.h"
#include "puzzles/fireworks_puzzle.h"

namespace gp::puzzle8 {

class Puzzle8 : public puzzles::FireworksPuzzle {
 public:
  explicit Puzzle8(appstate::AppState& app);

  Picture* cover() const { return cover_; }
  const puzzle::Vehicle& lower() const { return lower_; }
  const puzzle::Vehicle& upper() const { return upper_; }

 protected:
  void buildShow() override;
  void arrange(puzzle::DrawingSlots& slots) override;
  void onAllPlaced() override;
  void showStep() override;

 private:
  Picture* cover_ = nullptr;
  puzzle::Vehicle lower_, upper_;
};

}  // namespace gp::puzzle8
