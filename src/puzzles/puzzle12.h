// Scene `puzzle12`: shapes. When the last half is in, the heart drifts off to
// the right, the oval to the left and the circle rolls away to the left.
#pragma once

#include "appstate/app_state.h"
#include "puzzles/large_layout.h"

namespace gp::puzzle12 {

class Puzzle12 : public large::LargePuzzle {
 public:
  explicit Puzzle12(appstate::AppState& app);

  Picture* heart() const { return heart_; }
  Picture* circle() const { return circle_; }
  Picture* oval() const { return oval_; }

 protected:
  void buildShow() override;
  void startShow() override;
  void showStep() override;

 private:
  Picture* circle_ = nullptr;
  Picture* oval_ = nullptr;
  Picture* heart_ = nullptr;
};

}  // namespace gp::puzzle12
