/*
 * Builds the fireworks and the two hidden grey blocks; the emitters pass to the scene, while plain
 * pointers stay here for restacking.
 */
#include "puzzles/fireworks_puzzle.h"

namespace gp::puzzles {

FireworksPuzzle::FireworksPuzzle(appstate::AppState& app, puzzle::FrameConfig config)
    : PuzzleScene(app, std::move(config)) {}

void FireworksPuzzle::buildEmitters() {
  fireworks_ = std::make_unique<puzzle::Fireworks>(engine(), *app().particles, puzzle::kPuzzleFireworks);
  auto owned = fireworks_->takeEmitters();
  for (size_t i = 0; i < owned.size(); ++i) emitters_[i] = addEmitter(std::move(owned[i]));
}

void FireworksPuzzle::makeGreyBlocks(const layout::PictureSpec& first, const layout::PictureSpec& second) {
  blocks_ = {newPicture(first, false), newPicture(second, false)};
}

// Whatever is raised last ends on top: launcher, Explosion1 to Explosion3, then the sparkle and
// splat emitters.
void FireworksPuzzle::raiseEmittersOverCover() {
  for (DisplayObject* e : emitters_) e->toFront();
  effects().sparkleEmitter()->toFront();
  effects().splatEmitter()->toFront();
}

}  // namespace gp::puzzles
