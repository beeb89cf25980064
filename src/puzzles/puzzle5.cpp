#include "puzzles/puzzle5.h"

#include "puzzles/puzzle5_layout.h"

namespace gp::puzzle5 {

namespace {

using puzzle::sequence;

}  // namespace

Puzzle5::Puzzle5(app::AppState& app)
    : PuzzleScene(
          app, puzzle::ownShowFrameConfig(kPieces, kHoles, kGrowStep, kShrinkStep, kRaiseBackButtonFrom)) {}

void Puzzle5::buildShow() {
  cover_ = newPicture(kCover, false);
  graderBody_ = newPicture(kGraderBody, false);
  graderBody_->xScale = -kGraderScale;
  graderTyres_ = newSprite(kGraderTyres, {sequence("drive", kGraderDriveFrames, kGraderDriveTime)}, false);
  graderTyres_->xScale = -kGraderScale;
  rollerBody_ = newPicture(kRollerBody, false);
  rollerTyres_ = newSprite(kRollerTyres, {sequence("drive", kRollerDriveFrames, kRollerDriveTime)}, false);
  drum_ = newSprite(kRollerDrum, {sequence("lift", kDrumFrames, kDrumTime)}, false);
}

void Puzzle5::arrange(puzzle::DrawingSlots& slots) {
  slots.show = {cover_, drum_, rollerBody_, rollerTyres_, graderBody_, graderTyres_};
}

void Puzzle5::onAllPlaced() {
  openShow(*cover_, true, [this] {
    for (Sprite* s : {graderTyres_, rollerTyres_, drum_}) s->play();
    for (DisplayObject* o :
         std::initializer_list<DisplayObject*>{rollerBody_, graderBody_, graderTyres_, rollerTyres_, drum_})
      o->visible = true;
  });
}

void Puzzle5::showStep() {
  for (DisplayObject* o :
       std::initializer_list<DisplayObject*>{drum_, rollerBody_, rollerTyres_, graderBody_, graderTyres_})
    o->toFront();
  if (bubbleFlag()) bubbleStep();
  raiseBackButton();
  raiseOverlay();
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{graderBody_, graderTyres_}) {
    o->x += kDriveStep;
    if (o->x > kGraderWrapX) o->x -= kGraderWrapBy;
  }
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{drum_, rollerTyres_, rollerBody_}) {
    o->x -= kDriveStep;
    if (o->x < kRollerWrapX) o->x += kRollerWrapBy;
  }
}

}  // namespace gp::puzzle5
