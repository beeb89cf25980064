// Scene `puzzle9`: the numbers one to ten. When the last number is in, the
// numbers come loose and tumble onto the ground line under physics, and a
// bulldozer drives in from the right and pushes them out to the left.
#pragma once

#include <array>

#include "appstate/app_state.h"
#include "engine/physics.h"
#include "puzzle/frame.h"

namespace gp::puzzle9 {

class Puzzle9 : public puzzle::PuzzleScene {
 public:
  explicit Puzzle9(appstate::AppState& app);
  ~Puzzle9() override;

  Picture* cover() const { return cover_; }
  Rect* ground() const { return ground_; }
  Picture* body() const { return body_; }
  Sprite* tyres() const { return tyres_; }
  Sprite* arm() const { return arm_; }
  Sprite* eye() const { return eye_; }
  BodyId bodyId() const { return bodyId_; }
  BodyId bladeId() const { return bladeId_; }
  BodyId groundId() const { return groundId_; }
  // The number of piece k's body (0 before completion).
  BodyId numberId(int k) const { return numberIds_.at(size_t(k - 1)); }
  bool driving() const;

 protected:
  void buildShow() override;
  void arrange(puzzle::DrawingSlots& slots) override;
  void onAllPlaced() override;
  void showStep() override;
  void beforeLeave() override;

 private:
  void stopPhysics();
  // The machine shown and driving, the numbers given bodies to fall with.
  void startMachine();

  Picture* cover_ = nullptr;
  Rect* ground_ = nullptr;
  Picture* body_ = nullptr;
  Sprite* tyres_ = nullptr;
  Sprite* arm_ = nullptr;
  Sprite* eye_ = nullptr;
  BodyId bodyId_ = 0, bladeId_ = 0, groundId_ = 0;
  std::array<BodyId, 10> numberIds_{};
  std::array<bool, 10> outOfSight_{};
  bool ownsPhysics_ = false;  // this visit started the simulation and has not stopped it
};

}  // namespace gp::puzzle9
