// Scene `puzzle10`: kids and telehandler. A faint first child marks its place;
// when all ten children are in, a telehandler drives slowly off to the right
// with its wheels turning while smoke rises behind the children.
#pragma once

#include "appstate/app_state.h"
#include "puzzles/large_layout.h"

namespace gp::puzzle10 {

class Puzzle10 : public large::LargePuzzle {
 public:
  explicit Puzzle10(appstate::AppState& app);

  Picture* hint() const { return hint_; }
  Picture* body() const { return body_; }
  Sprite* wheels() const { return wheels_; }
  Emitter* smoke() const { return smoke_; }

 protected:
  void buildShow() override;
  void buildEmitters() override;
  void arrange(puzzle::DrawingSlots& slots) override;
  void startShow() override;
  void showStep() override;

 private:
  Picture* hint_ = nullptr;
  Picture* body_ = nullptr;
  Sprite* wheels_ = nullptr;
  Emitter* smoke_ = nullptr;
};

}  // namespace gp::puzzle10
