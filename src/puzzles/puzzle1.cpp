/*
 * Drives an assembled machine left at completion while one piece's picture rocks. The parts are
 * built hidden, then shown and stacked by onAllPlaced(); showStep() moves them together, and the
 * rocking advances only while the drive lasts.
 */
#include "puzzles/puzzle1.h"

#include "puzzles/puzzle1_layout.h"

namespace gp::puzzle1 {

namespace {

constexpr int kSparklePiece = 4;  // the sun

using puzzle::sequence;

}  // namespace

Puzzle1::Puzzle1(appstate::AppState& app)
    : PuzzleScene(app, puzzle::frameConfig(kPieces, kHoles, kGrowStep, kShrinkStep)) {}

void Puzzle1::buildShow() {
  c_ = k_ = 0;
  cover_ = newPicture(kCover, false);
  body_ = newPicture(kBody, false);
  tyres_ = newSprite(kTyres, {sequence("drive", kDriveFrames, kDriveTime, 0)}, false);
  arm_ = newSprite(kArm, {sequence("liftit", kLiftFrames, kLiftTime, 1)}, false);
  eye_ = newSprite(kEye, {sequence("blink", kBlinkFrames, kBlinkTime, 1)}, false);
}

void Puzzle1::onAllPlaced() {
  setBubbleFlag();
  piece(1).image->visible = false;
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{cover_, body_, eye_, tyres_, arm_}) o->visible = true;
  const auto sun = kPieces[kSparklePiece - 1].snapPos;
  effects().moveSparkle({sun.x, sun.y});
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{body_, tyres_, arm_, eye_}) o->toFront();
  raiseOverlay();
  setShowFlag();
  tyres_->play();
  eye_->play();
  playSound(puzzle::kApplause);
}

void Puzzle1::showStep() {
  // Comes before the return so that the overlay is still raised once the machine has stopped.
  raiseOverlay();
  if (body_->x <= kDriveEndX) return;
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{body_, eye_, tyres_, arm_}) o->x -= kDriveStep;
  ++c_;
  Picture& sun = *piece(kSparklePiece).image;
  // The first rock takes 45 driving frames: 15 turns up, 28 back, none at 44, restart at 45. Later
  // ones count from -14, so they take 59.
  if (k_ < kRocks) {
    if (c_ < 16) {
      sun.rotation += kSunTurn;
    } else if (c_ < 44) {
      sun.rotation -= kSunTurn;
    } else if (c_ > 44) {
      c_ = -14;
      ++k_;
      effects().sparkle();
    }
  }
  // A rock does not end upright: from 0 the first leaves 15 * 3 - 28 * 3 = -39, hence the reset
  // after the last.
  if (k_ == kRocks) sun.rotation = 0;
}

}  // namespace gp::puzzle1
