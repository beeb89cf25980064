#include "puzzles/puzzle8.h"

#include "puzzles/puzzle8_layout.h"

namespace gp::puzzle8 {

Puzzle8::Puzzle8(app::AppState& app) : FireworksPuzzle(app, puzzle::ownShowFrameConfig(kPieces, kHoles, kGrowStep, kShrinkStep, kRaiseBackButtonFrom)) {}

void Puzzle8::buildShow() {
  cover_ = newPicture(kCover, false);
  makeGreyBlocks(kGreyBlock1, kGreyBlock2);
  upperBody_ = newPicture(kUpperBody, false);
  upperTyres_ = newSprite(kUpperTyres, {puzzle::sequence("drive", kDriveFrames, kDriveTime)}, false);
  lowerBody_ = newPicture(kLowerBody, false);
  lowerBody_->xScale = -1;
  lowerTyres_ = newSprite(kLowerTyres, {puzzle::sequence("drive", kDriveFrames, kDriveTime)}, false);
  lowerTyres_->xScale = -kLowerTyres.scale;
}

// The fireworks rise under the trucks; pieces 8 and 7 lie over everything.
void Puzzle8::arrange(puzzle::DrawingSlots& slots) {
  slots.underPieces = {greyBlock(1), greyBlock(2)};
  slots.pieces.resize(6);
  slots.show = {cover_};
  slots.show.insert(slots.show.end(), fireworksEmitters().begin(), fireworksEmitters().end());
  slots.show.insert(slots.show.end(), {upperBody_, upperTyres_, lowerBody_, lowerTyres_});
  slots.top = {piece(8).image, piece(7).image};
}

void Puzzle8::onAllPlaced() {
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{greyBlock(1), greyBlock(2), upperBody_, upperTyres_,
                                                                lowerBody_, lowerTyres_})
    o->visible = true;
  openShow(*cover_, false, [this] {
    raiseEmittersOverCover();
    upperTyres_->play();
    lowerTyres_->play();
  });
}

void Puzzle8::showStep() {
  launchAttempt();
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{greyBlock(1), greyBlock(2), upperBody_, upperTyres_,
                                                                lowerBody_, lowerTyres_})
    o->toFront();
  raiseBackButton();
  raiseOverlay();
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{lowerTyres_, lowerBody_}) {
    o->x += kDriveStep;
    if (o->x > kLowerWrapX) o->x -= kLowerWrapBy;
  }
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{upperTyres_, upperBody_}) {
    o->x -= kDriveStep;
    if (o->x < kUpperWrapX) o->x += kUpperWrapBy;
  }
}

}  // namespace gp::puzzle8
