// Scene `puzzle6`: the knuckle-boom claw. When the last piece is in, the
// loader reaches down for the letter block, lifts the boom again while the
// block flies up, and the block then spins in the air with a sparkle now and then.
#pragma once

#include "appstate/app_state.h"
#include "puzzle/frame.h"

namespace gp::puzzle6 {

class Puzzle6 : public puzzle::PuzzleScene {
 public:
  explicit Puzzle6(appstate::AppState& app);

  Picture* cover() const { return cover_; }
  Picture* load() const { return load_; }
  Picture* body() const { return body_; }
  Sprite* boom() const { return boom_; }
  int showCounter() const { return counter_; }
  bool loadReleased() const { return released_; }

 protected:
  void buildShow() override;
  void onAllPlaced() override;
  void showStep() override;

 private:
  Picture* cover_ = nullptr;
  Picture* load_ = nullptr;
  Picture* body_ = nullptr;
  Sprite* boom_ = nullptr;
  int counter_ = 0;
  bool released_ = false;
};

}  // namespace gp::puzzle6
