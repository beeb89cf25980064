// What puzzles 4 and 8 share: a completion show with fireworks instead of
// bubbles, and two grey blocks that the rockets rise behind.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "appstate/app_state.h"
#include "puzzle/fireworks.h"
#include "puzzle/frame.h"

namespace gp::puzzles {

class FireworksPuzzle : public puzzle::PuzzleScene {
 public:
  FireworksPuzzle(appstate::AppState& app, puzzle::FrameConfig config);

  puzzle::Fireworks& fireworks() const { return *fireworks_; }
  Picture* greyBlock(int n) const { return blocks_.at(size_t(n - 1)); }

 protected:
  // The launcher and the three burst emitters, for the drawing order.
  void buildEmitters() override;
  // Makes both grey blocks, hidden until the show.
  void makeGreyBlocks(const layout::PictureSpec& first, const layout::PictureSpec& second);
  // Launcher, Explosion1, Explosion2, Explosion3.
  const std::array<DisplayObject*, 4>& fireworksEmitters() const { return emitters_; }
  // Puts the launcher, the burst emitters, E1 and E3 back above the cover
  // that the completion has just raised over them, so that rockets and bursts
  // are seen over the picture (still beneath the blocks and the vehicles).
  void raiseEmittersOverCover();
  // The show's fireworks step: a launch with one chance in ninety.
  void launchAttempt() { fireworks_->launchAttempt(); }

 private:
  std::unique_ptr<puzzle::Fireworks> fireworks_;
  std::array<DisplayObject*, 4> emitters_{};
  std::array<Picture*, 2> blocks_{};
};

}  // namespace gp::puzzles
