/*
 * Plays a truck and ball show over the finished puzzle. The moving objects are built hidden, then
 * shown and raised together, and each frame shifts them left until the truck body and the ball,
 * tested separately, reach the end x.
 */
#include "puzzles/puzzle13.h"

#include "puzzles/puzzle13_layout.h"

namespace gp::puzzle13 {

namespace {

puzzle::FrameConfig frameConfig() {
  puzzle::FrameConfig c = large::frameConfig(kPieces, kHoles);
  c.backButtonAttachDelayMs = kBackButtonAttachMs;
  c.leaveDelayMs = 0;
  c.restoreBackButtonAfterLeave = true;
  return c;
}

}  // namespace

Puzzle13::Puzzle13(appstate::AppState& app) : LargePuzzle(app, frameConfig(), kCover) {}

// Made in drawing order, above the pieces: circle, truck body, wheels, then
// the cover (raised over them at completion).
void Puzzle13::buildShow() {
  circle_ = newPicture(kCircle, false);
  body_ = newPicture(kBody, false);
  wheels_ = newSprite(kWheels, {{"lift", {kLiftFrames.begin(), kLiftFrames.end()}, kLiftTime, 0}}, false);
  makeCover();
}

void Puzzle13::startShow() {
  circle_->visible = true;
  body_->visible = true;
  wheels_->play();
  wheels_->visible = true;
  // Later entries end in front, so the wheels must follow the body.
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{circle_, body_, wheels_}) o->toFront();
}

void Puzzle13::showStep() {
  // Only the body is tested; the wheels copy its steps and so keep their starting distance, 544.5
  // - 348 = 196.5.
  if (body_->x > kLeftEndX) {
    body_->x -= kTruckDrive;
    wheels_->x -= kTruckDrive;
  }
  if (circle_->x > kLeftEndX) {
    circle_->x -= kCircleRoll;
    circle_->rotation += kCircleTurn;
  }
  bubbleStep();
  raiseOverlay();
}

}  // namespace gp::puzzle13
