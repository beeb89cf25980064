/*
 * Drives two trucks in opposite directions over a cover picture, with fireworks from the base
 * class. arrange fixes the starting draw order, onAllPlaced shows the hidden parts and starts the
 * tyres, and showStep restores the stacking and moves both trucks each frame.
 */
#include "puzzles/puzzle8.h"

#include "puzzles/puzzle8_layout.h"

namespace gp::puzzle8 {

Puzzle8::Puzzle8(appstate::AppState& app) : FireworksPuzzle(app, puzzle::ownShowFrameConfig(kPieces, kHoles, kGrowStep, kShrinkStep, kRaiseBackButtonFrom)) {}

void Puzzle8::buildShow() {
  cover_ = newPicture(kCover, false);
  makeGreyBlocks(kGreyBlock1, kGreyBlock2);
  upper_.body = newPicture(kUpperBody, false);
  upper_.tyres = newSprite(kUpperTyres, {puzzle::sequence("drive", kDriveFrames, kDriveTime)}, false);
  lower_.body = newPicture(kLowerBody, false);
  lower_.body->xScale = -1;
  lower_.tyres = newSprite(kLowerTyres, {puzzle::sequence("drive", kDriveFrames, kDriveTime)}, false);
  // The tyres are shown at scale 0.5, so mirroring them takes -0.5; -1 would also double their
  // size.
  lower_.tyres->xScale = -kLowerTyres.scale;
}

// The fireworks rise under the trucks; pieces 8 and 7 lie over everything.
void Puzzle8::arrange(puzzle::DrawingSlots& slots) {
  slots.underPieces = {greyBlock(1), greyBlock(2)};
  // Pieces 7 and 8 go in the top slot instead, so this list ends at six.
  slots.pieces.resize(6);
  slots.show = {cover_};
  slots.show.insert(slots.show.end(), fireworksEmitters().begin(), fireworksEmitters().end());
  slots.show.insert(slots.show.end(), {upper_.body, upper_.tyres, lower_.body, lower_.tyres});
  slots.top = {piece(8).image, piece(7).image};
}

void Puzzle8::onAllPlaced() {
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{greyBlock(1), greyBlock(2), upper_.body, upper_.tyres,
                                                                lower_.body, lower_.tyres})
    o->visible = true;
  openShow(*cover_, false, [this] {
    raiseEmittersOverCover();
    upper_.tyres->play();
    lower_.tyres->play();
  });
}

void Puzzle8::showStep() {
  launchAttempt();
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{greyBlock(1), greyBlock(2), upper_.body, upper_.tyres,
                                                                lower_.body, lower_.tyres})
    o->toFront();
  raiseBackButton();
  raiseOverlay();
  // Body and tyres wrap at different moments but by the same distance, so their spacing returns
  // once both have crossed: the lower body goes from 601 to -169.
  lower_.lap(kDriveStep, kLowerWrapX, kLowerWrapBy);
  upper_.lap(-kDriveStep, kUpperWrapX, kUpperWrapBy);
}

}  // namespace gp::puzzle8
