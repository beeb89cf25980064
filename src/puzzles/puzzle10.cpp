#include "puzzles/puzzle10.h"

#include "puzzles/puzzle10_layout.h"

namespace gp::puzzle10 {

namespace {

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
  t.scale = 0.8;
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

Puzzle10::Puzzle10(app::AppState& app) : LargePuzzle(app, large::frameConfig(kPieces, kHoles), kCover) {}

void Puzzle10::buildShow() {
  hint_ = newPicture(kHint, true);
  hint_->alpha = kHintAlpha;
  makeCover();
  body_ = newPicture(kBody, false);
  wheels_ = newSprite(kWheels, {{"drive", {kDriveFrames.begin(), kDriveFrames.end()}, kDriveTime, 0}}, false);
  wheels_->setSequence("drive");
}

void Puzzle10::buildEmitters() {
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
  body_->toFront();
  wheels_->toFront();
  bubbleStep();
  raiseBackButton();
  raiseOverlay();
  body_->x += kDrive;
  wheels_->x += kDrive;
}

}  // namespace gp::puzzle10
