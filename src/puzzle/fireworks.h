// Fireworks: rockets that go up now and then from a launch point and burst
// where they end into a cloud of stars and a ring of sparks. Used by the
// parents' corner and by the completion shows of puzzles 4 and 8.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/particles.h"

namespace gp::puzzle {

// What differs between the scenes that show fireworks.
struct FireworksConfig {
  Vec2 launchPoint;
  Vec2 burstPoint;      // where the burst emitters wait until first used
  double rocketSpeed;   // units/s
  double rocketLifeMs;
  double sparkSpeed;    // units/s
  double sparkRadius;   // emission ring of the sparks
};

inline constexpr FireworksConfig kCredits2Fireworks{{240, 210}, {240, 210}, 100, 2000, 65, 30};
inline constexpr FireworksConfig kPuzzleFireworks{{290, 185}, {188, 285}, 75, 1000, 25, 10};

// Each launch and each burst plays one of three variants of its sound, drawn
// at random, so that the pair does not drill when it comes every few seconds.
inline constexpr std::array<const char*, 3> kFireworksLaunchSounds{"fireworks_launch.wav", "fireworks_launch2.wav",
                                                                   "fireworks_launch3.wav"};
inline constexpr std::array<const char*, 3> kFireworksExplodeSounds{
    "fireworks_explode.wav", "fireworks_explode2.wav", "fireworks_explode3.wav"};
inline constexpr const char* kFireworksLaunchSound = kFireworksLaunchSounds[0];
inline constexpr const char* kFireworksExplodeSound = kFireworksExplodeSounds[0];

class Fireworks {
 public:
  // Defines Rocket, StarsAndSmoke and Explosion, makes Launcher and
  // Explosion1..3, and loads the launch and burst sounds. The sounds are held
  // here, so the scene need not load them; clear() releases them.
  Fireworks(Engine& engine, ParticleSystem& particles, const FireworksConfig& config);
  ~Fireworks();
  Fireworks(const Fireworks&) = delete;
  Fireworks& operator=(const Fireworks&) = delete;

  // Ownership of the four emitter objects passes to the caller's group, in
  // drawing order: Launcher, Explosion1, Explosion2, Explosion3.
  std::array<std::unique_ptr<Emitter>, 4> takeEmitters();
  Emitter* launcher() const { return launcher_.get(); }
  Emitter* burstEmitter(int n) const;  // 1..3; null otherwise
  int burstTurn() const { return turn_; }
  const FireworksConfig& config() const { return config_; }

  // Once per frame while the fireworks are on: a launch with one chance in
  // ninety, with one of the launch sounds. True when a rocket went up.
  bool launchAttempt();
  // What happens when a rocket ends at `p`: one of the burst sounds, and the
  // burst emitter of this turn bursts there with fresh colours.
  void rocketEnded(Vec2 p);
  // Removes the emitters' particles, attachments and sounds, this object's
  // types and the burst sound. Afterwards nothing launches or bursts.
  void clear();

 private:
  ParticleType* ownType(const char* name);  // null once removed or replaced
  void releaseSounds();

  Engine& engine_;
  ParticleSystem& particles_;
  FireworksConfig config_;
  WeakRef<Emitter> launcher_;
  std::array<WeakRef<Emitter>, 3> bursts_;
  std::array<std::unique_ptr<Emitter>, 4> owned_;
  // Held so that clear() removes these types and never a later scene's of
  // the same names.
  std::vector<std::shared_ptr<const ParticleTypeSlot>> types_;
  std::array<SoundId, 3> launchSounds_{};
  std::array<SoundId, 3> explodeSounds_{};
  int turn_ = 1;
};

}  // namespace gp::puzzle
