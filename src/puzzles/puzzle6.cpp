/*
 * Plays a boom animation and sends a block up to spin. buildShow creates the objects and resets
 * the timeline, onAllPlaced reveals boom and body, and showStep advances the show one frame at a
 * time from counter_ and released_.
 */
#include "puzzles/puzzle6.h"

#include "puzzles/puzzle6_layout.h"

namespace gp::puzzle6 {

namespace {

std::vector<int> frames(const auto& list) { return {list.begin(), list.end()}; }

}  // namespace

Puzzle6::Puzzle6(appstate::AppState& app)
    : PuzzleScene(
          app, puzzle::ownShowFrameConfig(kPieces, kHoles, kGrowStep, kShrinkStep, kRaiseBackButtonFrom)) {}

void Puzzle6::buildShow() {
  counter_ = 0;
  released_ = false;
  cover_ = newPicture(kCover, false);
  boom_ = newSprite(kBoom,
                    {{"lift", frames(kLiftFrames), kBoomTime, 1}, {"lower", frames(kLowerFrames), kBoomTime, 1}},
                    false);
  body_ = newPicture(kBody, false);
  load_ = newPicture(kLoad, true);
}

void Puzzle6::onAllPlaced() {
  openShow(*cover_, true, [this] {
    boom_->setSequence("lift");
    boom_->play();
    body_->visible = true;
    boom_->visible = true;
  });
}

void Puzzle6::showStep() {
  boom_->toFront();
  body_->toFront();
  load_->toFront();
  bubbleStep();
  raiseBackButton();
  raiseOverlay();
  if (++counter_ == kLowerAt) {
    boom_->setSequence("lower");
    boom_->play();
    released_ = true;
  }
  if (!released_) return;
  // From y 244 the load takes twelve steps of 9, to 136. The second test sees the new y, so
  // turning starts in that same frame.
  if (load_->y > kRiseUntilY) load_->y -= kRise;
  if (load_->y <= kRiseUntilY) {
    effects().moveSparkle({load_->x, load_->y});
    load_->rotation += kTurn;
  }
  if (counter_ == kSparkleAt) {
    effects().sparkle();
    // Restarting above 150 keeps the lowering from playing again.
    counter_ = kSparkleRestart;
  }
}

}  // namespace gp::puzzle6
