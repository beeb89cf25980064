// Scene `puzzle5`: the grader and the road roller. When the last piece is in,
// the finished picture without the two machines is laid over the scene and
// the machines drive across it in opposite directions, for ever, each part
// reappearing on the side it left from.
#pragma once

#include "app/app_state.h"
#include "puzzle/frame.h"

namespace gp::puzzle5 {

class Puzzle5 : public puzzle::PuzzleScene {
 public:
  explicit Puzzle5(app::AppState& app);

  Picture* cover() const { return cover_; }
  Picture* graderBody() const { return graderBody_; }
  Sprite* graderTyres() const { return graderTyres_; }
  Picture* rollerBody() const { return rollerBody_; }
  Sprite* rollerTyres() const { return rollerTyres_; }
  Sprite* drum() const { return drum_; }

 protected:
  void buildShow() override;
  void arrange(puzzle::DrawingSlots& slots) override;
  void onAllPlaced() override;
  void showStep() override;

 private:
  Picture* cover_ = nullptr;
  Picture* graderBody_ = nullptr;
  Sprite* graderTyres_ = nullptr;
  Picture* rollerBody_ = nullptr;
  Sprite* rollerTyres_ = nullptr;
  Sprite* drum_ = nullptr;
};

}  // namespace gp::puzzle5
