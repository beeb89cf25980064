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

std::vector<DisplayObject*> Puzzle8::drawingOrder() {
  std::vector<DisplayObject*> order{backdrop(),   holes(),      overlay(), backButton(),
                                    backLabel(),  greyBlock(1), greyBlock(2)};
  for (int k = 1; k <= 6; ++k) order.push_back(piece(k).image);
  order.push_back(cover_);
  for (DisplayObject* e : fireworksEmitters()) order.push_back(e);
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{upperBody_, upperTyres_, lowerBody_, lowerTyres_,
                                                                effects().sparkleEmitter(),
                                                                effects().splatEmitter(), piece(8).image,
                                                                piece(7).image})
    order.push_back(o);
  return order;
}

void Puzzle8::onAllPlaced() {
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{cover_, greyBlock(1), greyBlock(2), upperBody_,
                                                                upperTyres_, lowerBody_, lowerTyres_})
    o->visible = true;
  raiseOverlay();
  cover_->toFront();
  raiseEmittersOverCover();
  upperTyres_->play();
  lowerTyres_->play();
  raiseBackButton();
  setShowFlag();
  playSound(puzzle::kApplause);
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
