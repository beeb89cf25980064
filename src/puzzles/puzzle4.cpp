#include "puzzles/puzzle4.h"

#include "puzzles/puzzle4_layout.h"

namespace gp::puzzle4 {

Puzzle4::Puzzle4(app::AppState& app) : FireworksPuzzle(app, puzzle::ownShowFrameConfig(kPieces, kHoles, kGrowStep, kShrinkStep, kRaiseBackButtonFrom)) {}

void Puzzle4::buildShow() {
  cover_ = newPicture(kCover, false);
  makeGreyBlocks(kGreyBlock1, kGreyBlock2);
  // The rollers wait outside the picture, under the hole picture and the overlay.
  vibratoryBody_ = newPicture(kVibratoryBody, true);
  vibratoryBody_->xScale = -kRollerScale;
  vibratoryTyres_ =
      newSprite(kVibratoryTyres, {puzzle::sequence("drive", kVibratoryDriveFrames, kVibratoryDriveTime)}, true);
  vibratoryTyres_->xScale = -kRollerScale;
  rollerBody_ = newPicture(kRollerBody, true);
  drum_ = newSprite(kRollerDrum, {puzzle::sequence("lift", kDrumFrames, kDrumTime)}, true);
  rollerTyres_ = newSprite(kRollerTyres, {puzzle::sequence("drive", kRollerDriveFrames, kRollerDriveTime)}, true);
}

// The rollers wait under the holes; the fireworks rise under E1 and E3.
void Puzzle4::arrange(puzzle::DrawingSlots& slots) {
  slots.underHoles = {drum_, rollerBody_, rollerTyres_, vibratoryBody_, vibratoryTyres_};
  slots.underPieces = {greyBlock(1), greyBlock(2)};
  slots.show = {cover_};
  slots.show.insert(slots.show.end(), fireworksEmitters().begin(), fireworksEmitters().end());
}

void Puzzle4::onAllPlaced() {
  greyBlock(1)->visible = true;
  greyBlock(2)->visible = true;
  openShow(*cover_, false, [this] {
    raiseEmittersOverCover();
    for (Sprite* s : {vibratoryTyres_, rollerTyres_, drum_}) s->play();
  });
}

void Puzzle4::showStep() {
  launchAttempt();
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{greyBlock(1), greyBlock(2), drum_, rollerBody_,
                                                                rollerTyres_, vibratoryBody_, vibratoryTyres_})
    o->toFront();
  raiseOverlay();
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{vibratoryBody_, vibratoryTyres_}) {
    o->x += kDriveStep;
    if (o->x > kVibratoryWrapX) o->x -= kVibratoryWrapBy;
  }
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{drum_, rollerTyres_, rollerBody_}) {
    o->x -= kDriveStep;
    if (o->x < kRollerWrapX) o->x += kRollerWrapBy;
  }
}

}  // namespace gp::puzzle4
