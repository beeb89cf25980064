/*
 * Shows a faint hint during play, then at completion drives a body and its wheels right by the
 * same step each show frame, with no end position. Smoke is optional and starts once, in
 * startShow().
 */
#include "puzzles/puzzle10.h"

#include "puzzles/puzzle10_layout.h"

namespace gp::puzzle10 {

namespace {

constexpr double kSmokeScale = 0.8;

}  // namespace

Puzzle10::Puzzle10(appstate::AppState& app) : LargePuzzle(app, large::frameConfig(kPieces, kHoles), kCover) {}

void Puzzle10::buildShow() {
  hint_ = newPicture(kHint, true);
  hint_->alpha = kHintAlpha;
  makeCover();
  body_ = newPicture(kBody, false);
  wheels_ = newSprite(kWheels, {{"drive", {kDriveFrames.begin(), kDriveFrames.end()}, kDriveTime, 0}}, false);
  wheels_->setSequence("drive");
}

void Puzzle10::buildEmitters() {
  // Stays null when the app has no particles; startShow() tests for that and the show runs without
  // smoke.
  smoke_ = nullptr;
  if (!app().particles) return;
  smoke_ = addEmitter(puzzle::smokeEmitter(*app().particles, {kSmokePoint.x, kSmokePoint.y}, kSmokeScale, kSmokeRate,
                                            kSmokeMs));
}

// The faint hint lies on the holes, under the frame overlay.
void Puzzle10::arrange(puzzle::DrawingSlots& slots) { slots.underOverlay = {hint_}; }

void Puzzle10::startShow() {
  wheels_->play();
  body_->visible = true;
  wheels_->visible = true;
  if (smoke_) {
    smoke_->toFront();
    smoke_->start();
  }
}

void Puzzle10::showStep() {
  // Raised every frame, body before wheels, so both stay above the smoke, which startShow() raises
  // just once; the overlay comes last.
  body_->toFront();
  wheels_->toFront();
  bubbleStep();
  raiseBackButton();
  raiseOverlay();
  body_->x += kDrive;
  wheels_->x += kDrive;
}

}  // namespace gp::puzzle10
