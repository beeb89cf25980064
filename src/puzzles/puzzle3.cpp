/*
 * Makes four digits dance on a strip after the last piece. They are built hidden, raised and shown
 * when the show opens, then moved by one frame counter that sets the direction of three of them.
 */
#include "puzzles/puzzle3.h"

#include "puzzles/puzzle3_layout.h"

namespace gp::puzzle3 {

Puzzle3::Puzzle3(appstate::AppState& app)
    : PuzzleScene(app, puzzle::frameConfig(kPieces, kHoles, kGrowStep, kShrinkStep, kBesideButtonPiece)) {}

void Puzzle3::buildShow() {
  c_ = 0;
  // Made in drawing order: the digits, then the strip (raised above them at completion).
  digits_ = {newPicture(kDigit4, false), newPicture(kDigit7, false), newPicture(kDigit5, false),
             newPicture(kDigit2, false)};
  cover_ = newPicture(kCoverStrip, false);
}

void Puzzle3::onAllPlaced() {
  openShow(*cover_, true, [this] {
    for (Picture* d : digits_) d->toFront();
    for (Picture* d : digits_) d->visible = true;
  });
}

void Puzzle3::showStep() {
  raiseOverlay();
  ++c_;
  Picture& four = *digits_[0];
  Picture& seven = *digits_[1];
  Picture& five = *digits_[2];
  digits_[3]->rotation += kSpinTurn;
  // Counts 1 to 15 go out and 16 to 45 back; after the restart at -15 both ways take 30 frames, so
  // digit 7 keeps within 30 units of its place.
  if (c_ < kOutwardFrames) {
    four.rotation += kSwingTurn;
    seven.x -= kSlideStep;
    five.y -= kBobStep;
  }
  if (c_ >= kOutwardFrames && c_ < kBackFrames) {
    four.rotation -= kSwingTurn;
    seven.x += kSlideStep;
    five.y += kBobStep;
  }
  if (c_ > kCycleEnd) {
    const Picture& picked = *digits_[size_t(engine().random().whole(4) - 1)];
    c_ = kRestart;
    effects().sparkleAt({picked.x, picked.y});
  }
}

}  // namespace gp::puzzle3
