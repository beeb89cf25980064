/*
 * Walks a two-part jackhammer to the right: buildShow makes the hidden parts, onAllPlaced shows
 * them, and showStep moves both by the same step.
 */
#include "puzzles/puzzle7.h"

#include "puzzles/puzzle7_layout.h"

namespace gp::puzzle7 {

Puzzle7::Puzzle7(appstate::AppState& app)
    : PuzzleScene(
          app, puzzle::ownShowFrameConfig(kPieces, kHoles, kGrowStep, kShrinkStep, kRaiseBackButtonFrom)) {}

void Puzzle7::buildShow() {
  counter_ = 0;
  cover_ = newPicture(kCover, false);
  hammer_ = newSprite(kHammer, {puzzle::sequence("lift", kLiftFrames, kLiftTime)},
                      false);
  body_ = newPicture(kBody, false);
}

void Puzzle7::onAllPlaced() {
  openShow(*cover_, true, [this] {
    hammer_->setSequence("lift");
    hammer_->play();
    body_->visible = true;
    hammer_->visible = true;
  });
}

void Puzzle7::showStep() {
  hammer_->toFront();
  body_->toFront();
  bubbleStep();
  raiseBackButton();
  raiseOverlay();
  if (body_->x >= kWalkEndX) return;
  hammer_->x += kWalkStep;
  body_->x += kWalkStep;
  // counter_ runs 1, 0, 1, so the cover's y loses 4 and then regains it. From 180 to 570 the body
  // takes 390 steps, an even number, which leaves the cover where it began.
  if (++counter_ == 2) counter_ = 0;
  cover_->y += counter_ == 0 ? kShake : -kShake;
}

}  // namespace gp::puzzle7
