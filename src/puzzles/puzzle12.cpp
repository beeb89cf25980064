/*
 * Runs a show in which three shapes, built hidden, are revealed together and then moved a little
 * each frame until each reaches its end x.
 */
#include "puzzles/puzzle12.h"

#include "puzzles/puzzle12_layout.h"

namespace gp::puzzle12 {

Puzzle12::Puzzle12(appstate::AppState& app) : LargePuzzle(app, large::frameConfig(kPieces, kHoles), kCover) {}

void Puzzle12::buildShow() {
  circle_ = newPicture(kCircle, false);
  oval_ = newPicture(kOval, false);
  heart_ = newPicture(kHeart, false);
  makeCover();
}

void Puzzle12::startShow() {
  for (Picture* p : {circle_, oval_, heart_}) p->visible = true;
  for (Picture* p : {circle_, oval_, heart_}) p->toFront();
}

void Puzzle12::showStep() {
  if (heart_->x < kHeartEndX) heart_->x += kDrift;
  if (oval_->x > kLeftEndX) oval_->x -= kDrift;
  // The turn sits under the same test, so rolling stops with the drift, 2304 frames from x 282.
  if (circle_->x > kLeftEndX) {
    circle_->x -= kDrift;
    circle_->rotation += kCircleTurn;
  }
  bubbleStep();
  raiseOverlay();
}

}  // namespace gp::puzzle12
