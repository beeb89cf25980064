/*
 * Sends two rollers across the finished picture in opposite directions while fireworks rise behind
 * grey blocks. The rollers are built visible but stand outside the picture, so completion only has
 * to show the blocks, open the cover and start the wheel sequences. After that showStep restores
 * the drawing order and moves both vehicles every frame.
 */
#include "puzzles/puzzle4.h"

#include "puzzles/puzzle4_layout.h"

namespace gp::puzzle4 {

Puzzle4::Puzzle4(appstate::AppState& app) : FireworksPuzzle(app, puzzle::ownShowFrameConfig(kPieces, kHoles, kGrowStep, kShrinkStep, kRaiseBackButtonFrom)) {}

void Puzzle4::buildShow() {
  cover_ = newPicture(kCover, false);
  makeGreyBlocks(kGreyBlock1, kGreyBlock2);
  // The rollers wait outside the picture, under the hole picture and the overlay.
  vibratory_.body = newPicture(kVibratoryBody, true);
  // The negative scale mirrors the body; the tyres need the same sign or they would land on the
  // wrong side of their anchor.
  vibratory_.body->xScale = -kRollerScale;
  vibratory_.tyres =
      newSprite(kVibratoryTyres, {puzzle::sequence("drive", kVibratoryDriveFrames, kVibratoryDriveTime)}, true);
  vibratory_.tyres->xScale = -kRollerScale;
  roller_.body = newPicture(kRollerBody, true);
  roller_.drum = newSprite(kRollerDrum, {puzzle::sequence("lift", kDrumFrames, kDrumTime)}, true);
  roller_.tyres = newSprite(kRollerTyres, {puzzle::sequence("drive", kRollerDriveFrames, kRollerDriveTime)}, true);
}

// The rollers wait under the holes; the fireworks rise under E1 and E3.
void Puzzle4::arrange(puzzle::DrawingSlots& slots) {
  slots.underHoles = {roller_.drum, roller_.body, roller_.tyres, vibratory_.body, vibratory_.tyres};
  slots.underPieces = {greyBlock(1), greyBlock(2)};
  slots.show = {cover_};
  slots.show.insert(slots.show.end(), fireworksEmitters().begin(), fireworksEmitters().end());
}

void Puzzle4::onAllPlaced() {
  greyBlock(1)->visible = true;
  greyBlock(2)->visible = true;
  openShow(*cover_, false, [this] {
    raiseEmittersOverCover();
    for (Sprite* s : {vibratory_.tyres, roller_.tyres, roller_.drum}) s->play();
  });
}

void Puzzle4::showStep() {
  launchAttempt();
  // Raised after the launch so that rockets stay behind the blocks. Later entries end in front,
  // and the overlay follows so that it still hides the rollers outside the picture.
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{greyBlock(1), greyBlock(2), roller_.drum, roller_.body,
                                                                roller_.tyres, vibratory_.body, vibratory_.tyres})
    o->toFront();
  raiseOverlay();
  // A part at 601 goes back to -169; a road roller part at -101 goes on to 769.
  vibratory_.lap(kDriveStep, kVibratoryWrapX, kVibratoryWrapBy);
  roller_.lap(-kDriveStep, kRollerWrapX, kRollerWrapBy);
}

}  // namespace gp::puzzle4
