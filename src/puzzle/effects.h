// The sparkle (E1) and splat (E3) emitters every puzzle scene carries.
#pragma once

#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/particles.h"

namespace gp::puzzle {

// The "SmokeParticles" type of puzzles 2 and 10 (grey puffs that grow, turn
// and rise), starting at `scale`; and its looping emitter "Smoke1" at `at`,
// rotation 0, emitting `rate` a second for `ms`, not yet started.
ParticleType smokeParticles(double scale);
std::unique_ptr<Emitter> smokeEmitter(ParticleSystem& particles, Vec2 at, double scale, double rate, double ms);

class Effects {
 public:
  // Creates E1 (FairyDust) at `sparkleCreatedAt` and E3 (BigSplat, SmallSplats,
  // start sound "pop.wav") at (-100, -100); both are then parked at (348, 254).
  // The emitters are display objects the caller inserts into the scene group.
  Effects(Engine& engine, ParticleSystem& particles, Vec2 sparkleCreatedAt);
  ~Effects();
  Effects(const Effects&) = delete;
  Effects& operator=(const Effects&) = delete;

  // Ownership of the two emitter objects passes to the caller's group.
  std::unique_ptr<Emitter> takeSparkleEmitter();
  std::unique_ptr<Emitter> takeSplatEmitter();
  Emitter* sparkleEmitter() const { return e1_.get(); }
  Emitter* splatEmitter() const { return e3_.get(); }

  // Moves E1 to the point and starts a 500 ms FairyDust emission.
  void sparkleAt(Vec2 p);
  // Starts E1 where it stands.
  void sparkle();
  void moveSparkle(Vec2 p);
  // A bubble pop at the touch point: random colour pair, random turn of E3,
  // one BigSplat and five SmallSplats at once, "pop.wav".
  void popAt(Vec2 touchPoint);
  // Removes both emitters' types and particles and releases the pop sound.
  void clear();

 private:
  Engine& engine_;
  ParticleSystem& particles_;
  WeakRef<Emitter> e1_, e3_;
  std::unique_ptr<Emitter> e1Owned_, e3Owned_;
  // The types defined here, held so that clear() removes these and never a
  // later scene's types of the same names.
  std::vector<std::shared_ptr<const ParticleTypeSlot>> types_;
};

}  // namespace gp::puzzle
