/*
 * Drives a body and its wheels left to a stop while a sun, visible from the start, keeps turning
 * and sparkling. startShow() raises the sun and moves the sparkle point to it; showStep() does the
 * rest.
 */
#include "puzzles/puzzle11.h"

#include "puzzles/puzzle11_layout.h"

namespace gp::puzzle11 {

Puzzle11::Puzzle11(appstate::AppState& app) : LargePuzzle(app, large::frameConfig(kPieces, kHoles), kCover) {}

void Puzzle11::buildShow() {
  counter_ = 0;
  makeCover();
  sun_ = newPicture(kSun, true);
  body_ = newPicture(kBody, false);
  const auto& f = teles::kDriveFrames;
  wheels_ = newSprite(kWheels, {{"drive", {f.begin(), f.end()}, teles::kDriveTime, 0}}, false);
}

void Puzzle11::startShow() {
  sun_->toFront();
  wheels_->setSequence("drive");
  wheels_->play();
  body_->visible = true;
  wheels_->visible = true;
  effects().moveSparkle({sun_->x, sun_->y});
}

void Puzzle11::showStep() {
  body_->toFront();
  wheels_->toFront();
  bubbleStep();
  raiseOverlay();
  // The body's position decides for both parts, so the wheels keep their offset when the drive
  // stops.
  if (body_->x > kStopX) {
    body_->x -= kDrive;
    wheels_->x -= kDrive;
  }
  ++counter_;
  sun_->rotation += kSunTurn;
  // After the first sparkle, the period is kSparkleAfter + 1 - kSparkleRestart frames; it goes on
  // after the drive has ended.
  if (counter_ > kSparkleAfter) {
    counter_ = kSparkleRestart;
    effects().sparkle();
  }
}

}  // namespace gp::puzzle11
