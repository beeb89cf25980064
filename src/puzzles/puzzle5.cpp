/*
 * Drives a grader and a roller past each other over the finished picture. Both are built hidden
 * with the cover, and are revealed with their wheel sequences running once the show opens. From
 * then on showStep raises them and moves them in opposite directions each frame.
 */
#include "puzzles/puzzle5.h"

#include "puzzles/puzzle5_layout.h"

namespace gp::puzzle5 {

namespace {

using puzzle::sequence;

}  // namespace

Puzzle5::Puzzle5(appstate::AppState& app)
    : PuzzleScene(
          app, puzzle::ownShowFrameConfig(kPieces, kHoles, kGrowStep, kShrinkStep, kRaiseBackButtonFrom)) {}

void Puzzle5::buildShow() {
  cover_ = newPicture(kCover, false);
  grader_.body = newPicture(kGraderBody, false);
  // Mirrors the body; the tyres take the same sign so that both parts face one way.
  grader_.body->xScale = -kGraderScale;
  grader_.tyres = newSprite(kGraderTyres, {sequence("drive", kGraderDriveFrames, kGraderDriveTime)}, false);
  grader_.tyres->xScale = -kGraderScale;
  roller_.body = newPicture(kRollerBody, false);
  roller_.tyres = newSprite(kRollerTyres, {sequence("drive", kRollerDriveFrames, kRollerDriveTime)}, false);
  roller_.drum = newSprite(kRollerDrum, {sequence("lift", kDrumFrames, kDrumTime)}, false);
}

void Puzzle5::arrange(puzzle::DrawingSlots& slots) {
  slots.show = {cover_, roller_.drum, roller_.body, roller_.tyres, grader_.body, grader_.tyres};
}

void Puzzle5::onAllPlaced() {
  openShow(*cover_, true, [this] {
    for (Sprite* s : {grader_.tyres, roller_.tyres, roller_.drum}) s->play();
    for (DisplayObject* o :
         std::initializer_list<DisplayObject*>{roller_.body, grader_.body, grader_.tyres, roller_.tyres, roller_.drum})
      o->visible = true;
  });
}

void Puzzle5::showStep() {
  // The order repeats arrange: later entries end in front, so the grader passes before the roller.
  // The button and overlay are raised afterwards, or the vehicles would cover them.
  for (DisplayObject* o :
       std::initializer_list<DisplayObject*>{roller_.drum, roller_.body, roller_.tyres, grader_.body, grader_.tyres})
    o->toFront();
  if (bubbleFlag()) bubbleStep();
  raiseBackButton();
  raiseOverlay();
  grader_.lap(kDriveStep, kGraderWrapX, kGraderWrapBy);
  roller_.lap(-kDriveStep, kRollerWrapX, kRollerWrapBy);
}

}  // namespace gp::puzzle5
