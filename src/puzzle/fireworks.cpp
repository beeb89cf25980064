/*
 * Runs fireworks as a chain: a per-frame call now and then fires a rocket, and the launcher's
 * particle-end callback reports where it ended, which sets off one of three burst emitters at that
 * spot. Colours sit in the shared particle types, not in the emitters, so they are rewritten just
 * before each burst. The constructor defines the types, then attaches them by name, and holds the
 * emitters until the caller takes them; weak references serve from then on. clear() shuts the
 * chain down, and the zeroed sound ids mark that state.
 */
#include "puzzle/fireworks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace gp::puzzle {

namespace {

constexpr const char* kRocket = "Rocket";
constexpr const char* kStars = "StarsAndSmoke";
constexpr const char* kSparks = "Explosion";
constexpr double kBurstRotation = 180;
constexpr double kColourFade = -0.392;  // per channel per second: stars and sparks darken

ParticleType rocket(const FireworksConfig& c) {
  ParticleType t;
  t.image = "rocket.png";
  t.width = 16;
  t.height = 128;
  // Speed and life together set the climb: 100 units/s for 2000 ms is about 200 units with
  // kCredits2Fireworks, 75 for 1000 ms about 75 with kPuzzleFireworks, before the variation.
  t.speed = c.rocketSpeed;
  t.speedVariation = 50;
  t.direction = 0;
  t.directionVariation = 15;
  // Lets the tilt that launchAttempt() gives the launcher steer the rocket.
  t.takesEmitterRotation = true;
  t.alpha = 0;
  t.alphaVariation = 0.25;
  t.fadeIn = 2;
  t.fadeOut = 3;
  t.fadeOutDelayMs = 1000;
  t.scale = 0.01;
  t.scaleVariation = 0.25;
  t.growth = 0.75;
  t.weight = 0;
  t.removeOutside = true;
  t.lifeMs = c.rocketLifeMs;
  t.blend = BlendMode::Add;
  t.color = {1, 0.502, 0, 1};
  return t;
}

ParticleType starsAndSmoke() {
  ParticleType t;
  t.image = "stars.png";
  t.width = t.height = 128;
  t.speed = 10;
  t.speedVariation = 10;
  t.directionVariation = 360;
  t.alpha = 0;
  t.alphaVariation = 0.25;
  t.fadeIn = 2;
  t.fadeOut = 0.75;
  t.fadeOutDelayMs = 500;
  t.scale = 0.45;
  t.scaleVariation = 0.15;
  t.growth = 0.1;
  t.weight = 0.01;
  t.alongPath = false;
  t.rotationVariation = 360;
  t.emissionRadius = 0;
  t.removeOutside = true;
  t.lifeMs = 4000;
  t.takesEmitterRotation = false;
  t.blend = BlendMode::Add;
  t.colorChange = {kColourFade, kColourFade, kColourFade, 0};
  return t;
}

ParticleType sparks(const FireworksConfig& c) {
  ParticleType t;
  t.image = "explosion.png";
  t.width = t.height = 64;
  t.speed = c.sparkSpeed;
  t.speedVariation = 65;
  t.speedChange = -1;
  t.directionVariation = 330;
  t.alpha = 0;
  t.alphaVariation = 0.25;
  t.fadeIn = 2;
  t.fadeOut = 0.85;
  t.fadeOutDelayMs = 500;
  t.scale = 0.01;
  t.scaleVariation = 0.2;
  t.growth = 0.5;
  t.weight = 0;
  t.alongPath = true;
  t.rotationVariation = 360;
  // The sparks start on a ring of this radius around the burst point, while the stars start at its
  // centre.
  t.emissionRadius = c.sparkRadius;
  t.removeOutside = true;
  t.lifeMs = 4000;
  t.takesEmitterRotation = false;
  t.blend = BlendMode::Add;
  t.colorChange = {kColourFade, kColourFade, kColourFade, 0};
  return t;
}

// A light colour: each channel from `low` up to twice that, above 1 counting as 1.
Color lightColour(Random& rng, double low) {
  // The cap matters for a `low` of 0.502, where a fraction near 1 gives almost 1.004; 0.5 cannot
  // pass 1.
  auto channel = [&] { return std::min(1.0, low + low * rng.fraction()); };
  const double r = channel();
  const double g = channel();
  const double b = channel();
  return {r, g, b, 1};
}

}  // namespace

Fireworks::Fireworks(Engine& engine, ParticleSystem& particles, const FireworksConfig& config)
    : engine_(engine), particles_(particles), config_(config) {
  particles_.defineType(kRocket, rocket(config_));
  particles_.defineType(kStars, starsAndSmoke());
  particles_.defineType(kSparks, sparks(config_));
  for (const char* t : {kRocket, kStars, kSparks}) types_.push_back(particles_.typeSlot(t));

  auto launcher = particles_.newEmitter("Launcher");
  launcher->setPosition(config_.launchPoint.x, config_.launchPoint.y);
  launcher->attach(kRocket, 1, 0, 0);
  launcher->setOnParticleEnd([this](const ParticleEnd& end) {
    if (end.type == kRocket) rocketEnded(end.position);
  });
  launcher_ = launcher.get();
  owned_[0] = std::move(launcher);

  for (int i = 0; i < 3; ++i) {
    auto e = particles_.newEmitter("Explosion" + std::to_string(i + 1));
    e->setPosition(config_.burstPoint.x, config_.burstPoint.y);
    e->rotation = kBurstRotation;
    // burst() releases the attached numbers at once, here 3 stars and 25 sparks for each
    // explosion.
    e->attach(kStars, 3, 0, 0);
    e->attach(kSparks, 25, 0, 0);
    bursts_[size_t(i)] = e.get();
    owned_[size_t(i) + 1] = std::move(e);
  }

  for (size_t i = 0; i < kFireworksLaunchSounds.size(); ++i) {
    launchSounds_[i] = engine_.loadSound(kFireworksLaunchSounds[i]);
    explodeSounds_[i] = engine_.loadSound(kFireworksExplodeSounds[i]);
  }
}

// The launcher may outlive this object in a group; it must not call back here.
Fireworks::~Fireworks() {
  if (Emitter* l = launcher_.get()) l->setOnParticleEnd(nullptr);
  releaseSounds();
}

// Zeroing each id lets clear() and the destructor both run this without releasing a sound twice,
// and tells rocketEnded() to stay quiet.
void Fireworks::releaseSounds() {
  for (auto* list : {&launchSounds_, &explodeSounds_})
    for (SoundId& id : *list) {
      if (id) engine_.releaseSound(id);
      id = 0;
    }
}

// Slot 0 holds the launcher and 1 to 3 the bursts. The slots are null afterwards, so a second call
// returns four nulls.
std::array<std::unique_ptr<Emitter>, 4> Fireworks::takeEmitters() { return std::move(owned_); }

Emitter* Fireworks::burstEmitter(int n) const {
  if (n < 1 || n > 3) return nullptr;
  return bursts_[size_t(n - 1)].get();
}

ParticleType* Fireworks::ownType(const char* name) {
  // The slot must match as well as the name, so a type that another scene has defined since under
  // this name is not recoloured.
  for (const auto& t : types_)
    if (t && t->name == name && particles_.typeSlot(name) == t) return particles_.type(name);
  return nullptr;
}

bool Fireworks::launchAttempt() {
  Emitter* l = launcher_.get();
  if (!l || l->inert()) return false;
  Random& rng = engine_.random();
  // Passes for fractions above 9/90 up to 10/90, one ninetieth of the range: 0.105 * 90 = 9.45
  // rounds up to 10 and launches.
  if (std::ceil(rng.fraction() * 90) != 10) return false;
  const Color c = lightColour(rng, 0.5);
  if (ParticleType* t = ownType(kRocket)) t->color = c;
  // A tilt between -15 and 15 degrees, set before the burst so that the rocket takes it.
  l->rotation = -15 + 30 * rng.fraction();
  // whole(3) yields 1 to 3, hence the minus one for the index.
  const SoundId sound = launchSounds_[size_t(rng.whole(int(launchSounds_.size())) - 1)];
  engine_.playSound(sound);
  l->burst();
  return true;
}

void Fireworks::rocketEnded(Vec2 p) {
  if (!explodeSounds_[0]) return;  // cleared
  Random& rng = engine_.random();
  engine_.playSound(explodeSounds_[size_t(rng.whole(int(explodeSounds_.size())) - 1)]);
  Emitter* e = burstEmitter(turn_);
  // Goes 1, 2, 3 and back to 1 (3 % 3 + 1). It advances before the emitter is checked, so a
  // missing emitter still uses up its turn.
  turn_ = turn_ % 3 + 1;
  const Color stars = lightColour(rng, 0.502);
  const Color sparks = lightColour(rng, 0.502);
  if (ParticleType* t = ownType(kStars)) t->color = stars;
  if (ParticleType* t = ownType(kSparks)) t->color = sparks;
  if (!e || e->inert()) return;
  e->setPosition(p.x, p.y);
  e->burst();
}

void Fireworks::clear() {
  particles_.removeEmitter(launcher_.get());
  for (const auto& b : bursts_) particles_.removeEmitter(b.get());
  for (const auto& t : types_)
    if (t && particles_.typeSlot(t->name) == t) particles_.removeType(t->name);
  // With no slots left, ownType() returns null from here on.
  types_.clear();
  releaseSounds();
}

}  // namespace gp::puzzle
