// Scene `puzzle2`: the cement mixer. The drum piece carries its stripes; when
// the last piece is in, the drum turns (two stripe pictures take turns every
// second) and smoke rises from the exhaust.
#pragma once

#include "appstate/app_state.h"
#include "puzzle/frame.h"

namespace gp::puzzle2 {

// Frames each stripe picture stays up while the drum turns.
inline constexpr int kStripeFrames = 30;

class Puzzle2 : public puzzle::PuzzleScene {
 public:
  explicit Puzzle2(appstate::AppState& app);

  Picture* stripes() const { return stripes_; }
  Picture* stripes2() const { return stripes2_; }
  Emitter* smoke() const { return smoke_; }
  int stripeCounter() const { return counter_; }

 protected:
  void buildShow() override;
  void buildEmitters() override;
  void arrange(puzzle::DrawingSlots& slots) override;
  void onAllPlaced() override;
  void showStep() override;

 private:
  Picture* stripes_ = nullptr;   // travels with the drum piece
  Picture* stripes2_ = nullptr;  // the other phase, on the drum's place
  Emitter* smoke_ = nullptr;
  int counter_ = 0;
};

}  // namespace gp::puzzle2
