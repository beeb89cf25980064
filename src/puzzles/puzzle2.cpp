/*
 * Makes a drum seem to turn by swapping two striped pictures on one spot, with smoke if particles
 * are available. The first picture moves with its piece during play; completion raises the hidden
 * second one, and a frame counter then does the swapping.
 */
#include "puzzles/puzzle2.h"

#include "puzzles/puzzle2_layout.h"

namespace gp::puzzle2 {

namespace {

constexpr double kSmokeScale = 0.05;
constexpr double kSmokeRate = 10;
constexpr double kSmokeMs = 9999;

}  // namespace

Puzzle2::Puzzle2(appstate::AppState& app)
    : PuzzleScene(app, puzzle::frameConfig(kPieces, kHoles, kGrowStep, kShrinkStep)) {}

void Puzzle2::buildShow() {
  counter_ = 0;
  stripes_ = newPicture(kStripes, true);
  addCompanion(kDrumPiece, stripes_);
  stripes2_ = newPicture(kStripes2, false);
}

void Puzzle2::buildEmitters() {
  // Cleared first, so a build without particles leaves null, which onAllPlaced tests before
  // starting the smoke.
  smoke_ = nullptr;
  if (!app().particles) return;
  smoke_ = addEmitter(puzzle::smokeEmitter(*app().particles, {kSmokePoint.x, kSmokePoint.y}, kSmokeScale, kSmokeRate,
                                            kSmokeMs));
}

// The drum's stripes lie between the drum and the cab's window.
void Puzzle2::arrange(puzzle::DrawingSlots& slots) {
  slots.pieces = {piece(1).image, piece(2).image, stripes_, stripes2_, piece(3).image};
}

void Puzzle2::onAllPlaced() {
  setBubbleFlag();
  setShowFlag();
  stripes2_->toFront();
  if (smoke_) smoke_->start();
  playSound(puzzle::kApplause);
}

void Puzzle2::showStep() {
  raiseOverlay();
  ++counter_;
  // Swaps at 30 and at 60, where the counter returns to 0, so each phase lasts 30 frames.
  if (counter_ == kStripeFrames) {
    stripes_->visible = false;
    stripes2_->visible = true;
  } else if (counter_ == 2 * kStripeFrames) {
    stripes_->visible = true;
    stripes2_->visible = false;
    counter_ = 0;
  }
}

}  // namespace gp::puzzle2
