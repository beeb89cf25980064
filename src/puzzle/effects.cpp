/*
 * Sets up and triggers two particle effects, a burst of stars and a paint splat, and offers a
 * separate smoke emitter. The constructor defines the particle types, then attaches them to
 * emitters by name, so the names must match and the definitions must come first. Callers take the
 * emitter objects away, while weak references kept here let later calls still reach them. Splat
 * colours live in the shared types and are rewritten before each burst. clear() ends the use of
 * both emitters and of the types defined here.
 */
#include "puzzle/effects.h"

#include <algorithm>

namespace gp::puzzle {

namespace {

constexpr Vec2 kParked{348, 254};
constexpr Vec2 kSplatCreatedAt{-100, -100};
constexpr double kSplatScale = 0.45;
constexpr double kColourShift = 0.098;

ParticleType fairyDust() {
  ParticleType t;
  t.image = "colored_stars.png";
  t.width = t.height = 128;
  t.speed = 100;
  t.speedVariation = 25;
  t.directionVariation = 360;
  t.alpha = 0;
  t.alphaVariation = 0.25;
  t.fadeIn = 2;
  t.fadeOut = 1;
  t.fadeOutDelayMs = 500;
  t.scale = 0.01;
  t.scaleVariation = 0.25;
  t.growth = 0.25;
  t.weight = 0;
  t.rotationVariation = 360;
  t.spin = 90;
  t.removeOutside = true;
  t.lifeMs = 4000;
  t.takesEmitterRotation = false;
  t.blend = BlendMode::Add;
  return t;
}

// What the blot and the droplets share.
ParticleType paint(const char* image) {
  ParticleType t;
  t.image = image;
  t.width = t.height = 128;
  t.alpha = 0.85;
  t.fadeIn = 0;
  t.fadeOut = 0.2;
  t.fadeOutDelayMs = 2000;
  t.scale = 0.1;
  // Steep growth from a tenth of the size, so each caller sets largestScale to stop it: 2.5 for
  // the blot, 1 for the droplets.
  t.growth = 10;
  t.rotationVariation = 360;
  t.weight = 0;
  t.removeOutside = false;
  t.lifeMs = 8000;
  t.alongPath = false;
  t.blend = BlendMode::Subtract;
  t.colorChange = {-0.118, -0.118, -0.118, 0};
  return t;
}

// The blot stands still and ignores the emitter's rotation, so the turn popAt() gives E3 matters
// to the droplets alone.
ParticleType bigSplat() {
  ParticleType t = paint("splat.png");
  t.speed = 0;
  t.largestScale = 2.5;
  t.spin = 0;
  t.takesEmitterRotation = false;
  return t;
}

ParticleType smallSplats() {
  ParticleType t = paint("splat1.png");
  t.speed = -300;
  t.speedChange = -7;
  t.scaleVariation = 2;
  t.largestScale = 1;
  t.facesEmitter = true;
  t.directionVariation = 1;
  t.emissionRadius = 50;
  t.takesEmitterRotation = true;
  return t;
}

// Channels come in as 0 or 1. With `by` = -0.098 they become 0 and 0.902, with +0.098 they become
// 0.098 and 1, so blot and droplets differ in every channel.
Color shifted(int r, int g, int b, double by) {
  auto c = [by](int v) { return std::clamp(v + by, 0.0, 1.0); };
  return {c(r), c(g), c(b), 1};
}

}  // namespace

ParticleType smokeParticles(double scale) {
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
  t.scale = scale;
  t.scaleVariation = 0.2;
  t.growth = 0.1;
  t.lateGrowth = 0.2;
  t.lateGrowthDelayMs = 1500;
  t.rotationVariation = 360;
  t.spin = 10;
  // Negative, which makes the puffs rise.
  t.weight = -0.007;
  t.removeOutside = false;
  t.lifeMs = 7000;
  t.color = {0.235, 0.235, 0.235, 1};
  t.colorChange = {-0.078, -0.078, -0.059, 0};
  // Added light: the grey tint lightens what lies behind into a pale haze and
  // fades out as it darkens; drawn over, the same tint would be near-black.
  t.blend = BlendMode::Add;
  return t;
}

// The type name is fixed, so every call defines the same name again with its own scale. The caller
// owns the emitter and has to start it.
std::unique_ptr<Emitter> smokeEmitter(ParticleSystem& particles, Vec2 at, double scale, double rate, double ms) {
  particles.defineType("SmokeParticles", smokeParticles(scale));
  auto e = particles.newEmitter("Smoke1");
  e->setPosition(at.x, at.y);
  e->rotation = 0;
  e->setLooping(true);
  e->attach("SmokeParticles", rate, ms, 0);
  return e;
}

Effects::Effects(Engine& engine, ParticleSystem& particles, Vec2 sparkleCreatedAt)
    : engine_(engine), particles_(particles) {
  particles_.defineType("FairyDust", fairyDust());
  e1Owned_ = particles_.newEmitter("E1");
  e1Owned_->setPosition(sparkleCreatedAt.x, sparkleCreatedAt.y);
  e1Owned_->attach("FairyDust", 30, 500, 0);
  e1Owned_->setPosition(kParked.x, kParked.y);
  e1_ = e1Owned_.get();

  particles_.defineType("BigSplat", bigSplat());
  particles_.defineType("SmallSplats", smallSplats());
  e3Owned_ = particles_.newEmitter("E3");
  e3Owned_->setPosition(kSplatCreatedAt.x, kSplatCreatedAt.y);
  e3Owned_->rotation = 0;
  e3Owned_->setScale(kSplatScale);
  e3Owned_->attach("BigSplat", 1, 500, 0);
  e3Owned_->attach("SmallSplats", 5, 500, 0);
  e3Owned_->setStartSound("pop.wav");
  e3Owned_->setPosition(kParked.x, kParked.y);
  e3_ = e3Owned_.get();
  // Fetched after all three definitions, because clear() later compares these slots with the ones
  // then registered.
  for (const char* t : {"FairyDust", "BigSplat", "SmallSplats"}) types_.push_back(particles_.typeSlot(t));
}

// Emitters not yet handed over die here; they unhook themselves.
Effects::~Effects() = default;

// The owning pointer is null afterwards, so a second call returns null, while the weak reference
// still finds the emitter in its new group.
std::unique_ptr<Emitter> Effects::takeSparkleEmitter() { return std::move(e1Owned_); }
std::unique_ptr<Emitter> Effects::takeSplatEmitter() { return std::move(e3Owned_); }

void Effects::sparkleAt(Vec2 p) {
  moveSparkle(p);
  sparkle();
}

void Effects::sparkle() {
  if (Emitter* e = e1_.get()) e->start();
}

void Effects::moveSparkle(Vec2 p) {
  if (Emitter* e = e1_.get()) e->setPosition(p.x, p.y);
}

void Effects::popAt(Vec2 touchPoint) {
  Emitter* e = e3_.get();
  // Checked before any random draw, so a skipped pop does not advance the generator.
  if (!e || e->inert()) return;
  Random& rng = engine_.random();
  // whole(2) yields 1 or 2, so each channel is 0 or 1.
  const int r = rng.whole(2) - 1;
  const int g = rng.whole(2) - 1;
  const int b = rng.whole(2) - 1;
  // Colours and rotation are set before burst(), so that the particles it emits start with them.
  if (ParticleType* t = particles_.type("BigSplat")) t->color = shifted(r, g, b, -kColourShift);
  if (ParticleType* t = particles_.type("SmallSplats")) t->color = shifted(r, g, b, kColourShift);
  e->rotation = rng.fraction() * 360;
  e->setPosition(touchPoint.x, touchPoint.y);
  e->burst();
}

void Effects::clear() {
  particles_.removeEmitter(e1_.get());
  particles_.removeEmitter(e3_.get());
  for (const auto& t : types_)
    if (t && particles_.typeSlot(t->name) == t) particles_.removeType(t->name);
  // Emptied so that a second call finds no types to remove.
  types_.clear();
}

}  // namespace gp::puzzle
