/*
 * Gives the large puzzles their common completion: the cover made hidden during buildShow() opens
 * the show, and startShow() runs as its callback.
 */
#include "puzzles/large_layout.h"

#include <cassert>

namespace gp::large {

puzzle::FrameConfig frameConfig(std::span<const PieceSpec> pieces, const PictureSpec& holes) {
  return puzzle::ownShowFrameConfig(pieces, holes, kGrowStep, kShrinkStep, kRaiseBackButtonFrom);
}

// The spec is copied because the cover is made only later, in buildShow().
LargePuzzle::LargePuzzle(appstate::AppState& app, puzzle::FrameConfig config, const PictureSpec& cover)
    : PuzzleScene(app, std::move(config)), coverSpec_(cover) {}

Picture* LargePuzzle::makeCover() {
  cover_ = newPicture(coverSpec_, false);
  return cover_;
}

void LargePuzzle::onAllPlaced() {
  assert(cover_ && "buildShow() must call makeCover()");
  openShow(*cover_, true, [this] { startShow(); });
}

}  // namespace gp::large
