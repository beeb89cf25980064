#include "puzzles/puzzle2.h"

#include "puzzles/puzzle2_layout.h"

namespace gp::puzzle2 {

namespace {

constexpr double kSmokeRate = 10;
constexpr double kSmokeMs = 9999;

ParticleType smokeParticles() {
  ParticleType t;
  t.image = "smoke.png";
  t.width = t.height = 50;
  t.speed = 0;
  t.speedVariation = 20;
  t.alpha = 0;
  t.alphaVariation = 0.15;
  t.fadeIn = 1;
  t.fadeOut = 0.6;
  t.fadeOutDelayMs = 1500;
  t.scale = 0.05;
  t.scaleVariation = 0.2;
  t.growth = 0.1;
  t.lateGrowth = 0.2;
  t.lateGrowthDelayMs = 1500;
  t.rotationVariation = 360;
  t.spin = 10;
  t.weight = -0.007;
  t.removeOutside = false;
  t.lifeMs = 7000;
  t.color = {0.235, 0.235, 0.235, 1};
  t.colorChange = {-0.078, -0.078, -0.059, 0};
  return t;
}

}  // namespace

Puzzle2::Puzzle2(app::AppState& app)
    : PuzzleScene(app, puzzle::frameConfig(kPieces, kHoles, kGrowStep, kShrinkStep)) {}

void Puzzle2::buildShow() {
  counter_ = 0;
  stripes_ = newPicture(kStripes, true);
  addCompanion(kDrumPiece, stripes_);
  stripes2_ = newPicture(kStripes2, false);
}

void Puzzle2::buildEmitters() {
  smoke_ = nullptr;
  if (!app().particles) return;
  ParticleSystem& ps = *app().particles;
  ps.defineType("SmokeParticles", smokeParticles());
  auto e = ps.newEmitter("Smoke1");
  e->setPosition(kSmokePoint.x, kSmokePoint.y);
  e->rotation = 0;
  e->setLooping(true);
  e->attach("SmokeParticles", kSmokeRate, kSmokeMs, 0);
  smoke_ = addEmitter(std::move(e));
}

// The drum's stripes lie between the drum and the cab's window.
void Puzzle2::arrange(puzzle::DrawingSlots& slots) {
  slots.pieces = {piece(1).image, piece(2).image, stripes_, stripes2_, piece(3).image};
}

void Puzzle2::onAllPlaced() {
  setBubbleFlag();
  setShowFlag();
  stripes2_->toFront();
  if (smoke_) smoke_->start();
  playSound(puzzle::kApplause);
}

void Puzzle2::showStep() {
  raiseOverlay();
  ++counter_;
  if (counter_ == kStripeFrames) {
    stripes_->visible = false;
    stripes2_->visible = true;
  } else if (counter_ == 2 * kStripeFrames) {
    stripes_->visible = true;
    stripes2_->visible = false;
    counter_ = 0;
  }
}

}  // namespace gp::puzzle2
