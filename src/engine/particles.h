// Particle effects: named particle types, named emitters that are display
// objects, one step per logic frame.
//
// Conventions used throughout:
// - Angles are degrees, clockwise; a direction of 0 points straight up
//   (velocity (sin d, -cos d) * speed in y-down space). A particle's rotation
//   uses the same scale as a display object's, so an image whose top is its
//   front, turned to its direction, points where it flies.
// - A "variation" adds a random amount from 0 up to the variation to the start
//   value (speed, opacity, scale, start rotation). The direction variation is
//   the width of a spread centred on the direction: 360 is every way, 15 is
//   +-7.5 degrees.
// - Particles live in the emitter's parent space: they are born at the
//   emitter's position and never follow the emitter afterwards; moving the
//   emitter moves only where later particles are born. The emitter's scale
//   multiplies the drawn size of the particles it gives out; positions,
//   speeds and the emission ring are in parent units.
// - Time moves one logic frame (1000/30 ms) per step(). A particle born during
//   a step or in start() is not moved in that step.
// - "Outside" is outside the visible area (the letterboxed content space plus
//   any visible bands). A `removeOutside` particle goes once its drawn box is
//   wholly outside; its end callback still runs, at the point on the edge
//   where its centre left, so a rocket that flies off screen before its life
//   is over bursts there rather than vanishing.
#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"

namespace gp {

class Engine;
class ParticleSystem;

// Acceleration of weight 1: one unit per frame, every frame (units/s², downwards).
inline constexpr double kParticleGravity = 900;

// A particle type: what each particle looks like at birth and how it changes.
struct ParticleType {
  std::string image;           // picture file, loaded when the type is defined
  double width = 32;           // drawn size at scale 1, content units
  double height = 32;
  double lifeMs = 1000;        // removed (and reported to the emitter) at this age

  // Motion.
  double speed = 0;            // units/s along the direction; negative flies backwards
  double speedVariation = 0;
  double speedChange = 0;      // relative change per second: speed * e^(speedChange * t)
  double direction = 0;        // degrees, 0 = up, clockwise
  double directionVariation = 0;  // width of the random spread, centred
  double weight = 0;           // gravity in units of kParticleGravity; negative rises
  double emissionRadius = 0;   // 0: born at the emitter; > 0: at a random point on this ring
  bool removeOutside = false;  // removed once its drawn box is wholly outside the visible area
  bool takesEmitterRotation = false;  // the emitter's rotation turns direction and start rotation
  bool facesEmitter = false;   // born turned so that its top points at the emitter
  bool alongPath = false;      // turned to its direction of travel every step

  // Opacity, 0..1.
  double alpha = 1;
  double alphaVariation = 0;
  double fadeIn = 0;           // per second, up to 1, until the fade-out begins
  double fadeOut = 0;          // per second, down to 0; 0: never fades out
  double fadeOutDelayMs = 0;   // age at which the fade-out begins

  // Size.
  double scale = 1;
  double scaleVariation = 0;
  double growth = 0;           // scale change per second (never below 0)
  double largestScale = 0;     // cap on the scale at all times, birth included; 0: none
  double lateGrowth = 0;       // replaces `growth` from `lateGrowthDelayMs` of age on
  double lateGrowthDelayMs = -1;  // < 0: the growth never changes

  // Turning. facesEmitter and alongPath take precedence over these.
  double rotationVariation = 0;  // start rotation random from 0 up to this many degrees
  double spin = 0;             // degrees per second

  BlendMode blend = BlendMode::Normal;
  Color color{1, 1, 1, 1};     // start colour (alpha unused); read at each birth
  Color colorChange{0, 0, 0, 0};  // per channel per second, clamped to 0..1
};

// A defined type as the system holds it; shared by attachments and particles.
struct ParticleTypeSlot {
  std::string name;
  ParticleType def;
  TexturePtr texture;
};

// A live particle, in the emitter's parent space.
struct Particle {
  std::shared_ptr<const ParticleTypeSlot> slot;
  Vec2 position;
  Vec2 velocity;               // units/s
  double alpha = 1;
  double scale = 1;
  double rotation = 0;         // degrees, clockwise
  Color color;
  Vec2 sizeFactor{1, 1};       // the emitter's scale at birth
  int ageFrames = 0;
  bool outside = false;        // its centre is outside the visible area
  Vec2 exitPoint;              // where its centre left the visible area (on the edge)

  double ageMs() const;
  const std::string& typeName() const { return slot->name; }
};

// What an emitter's end callback receives when one of its particles is removed.
struct ParticleEnd {
  std::string type;
  // The particle's last position, in the emitter's parent space. For a
  // `removeOutside` particle whose centre is off screen, the point on the
  // edge of the visible area where its centre left it.
  Vec2 position;
  bool leftScreen = false;     // removed for being outside rather than for its age
};

// A named emitter. It is layered like any object in its group and draws its
// particles there; its own marker is never drawn. The emitter object's
// visibility and opacity apply to its particles. After the system clears it
// (or the system is gone) it is inert: it draws nothing and ignores starts.
class Emitter : public DisplayObject {
 public:
  ~Emitter() override;

  const char* type() const override { return "emitter"; }
  bool contains(Vec2) const override { return false; }
  void draw(DrawContext& ctx, const Affine& toScreen, double parentAlpha) const override;
  void dump(nlohmann::json& out) const override;

  // Attaches a defined type: `rate` per second for `durationMs`, beginning
  // `delayMs` after each start. Duration 0: `rate` particles at once at the
  // delay. False (and reported) for an unknown type or an inert emitter.
  bool attach(const std::string& typeName, double rate, double durationMs, double delayMs = 0);
  // Played once on every start, burst and loop restart; "" for none.
  void setStartSound(const std::string& file);
  // A looping emitter starts over when its longest attachment (delay +
  // duration, at least one frame) is over, until stop().
  void setLooping(bool loop) { looping_ = loop; }
  bool looping() const { return looping_; }
  // Called after each step for every particle of this emitter that ended in it.
  void setOnParticleEnd(std::function<void(const ParticleEnd&)> fn) { onEnd_ = std::move(fn); }

  // Starts an emission from the beginning (ending one under way); particles
  // due at time 0 come out at once. A timed attachment gives out
  // ceil(rate * duration) particles, the k-th at delay + k / rate: 500 ms at
  // 30/s is 15, one in start() and one in each of the next 14 steps.
  void start();
  // Every attachment gives out round(rate) particles at once, ignoring its
  // duration and delay; the start sound plays; any emission under way ends.
  void burst();
  // Ends the emission; live particles go on.
  void stop();
  bool emitting() const { return active_; }

  size_t particleCount() const { return particles_.size(); }
  const std::vector<Particle>& particles() const { return particles_; }
  bool inert() const { return system_ == nullptr; }

 private:
  friend class ParticleSystem;
  struct Attachment {
    std::shared_ptr<ParticleTypeSlot> slot;
    double rate = 0, durationMs = 0, delayMs = 0;
    int emitted = 0;  // in the current cycle
  };
  struct Bounds {
    double left, top, right, bottom;
  };
  struct PendingEnd {
    WeakRef<Emitter> emitter;
    ParticleEnd end;
  };

  Emitter(ParticleSystem& system, std::string emitterName);
  void restartCycle();
  void emitDue(double cycleMs);
  void emit(const std::shared_ptr<ParticleTypeSlot>& slot);
  double cycleMs() const;
  // One frame: moves and ages particles, then emits what has come due.
  void advance(const Bounds& visible, std::vector<PendingEnd>& ends);

  ParticleSystem* system_;
  std::list<Emitter*>::iterator entry_;  // in system_->emitters_ while system_ is set
  std::vector<Attachment> attachments_;
  std::vector<Particle> particles_;
  std::function<void(const ParticleEnd&)> onEnd_;
  int sound_ = 0;  // engine SoundId, 0 for none
  bool looping_ = false;
  bool active_ = false;
  int cycleFrames_ = 0;
};

// The particle-effects package: one per app, shared by the scenes in turn.
// The engine must outlive it.
class ParticleSystem {
 public:
  explicit ParticleSystem(Engine& engine);
  ~ParticleSystem();  // leaves live emitters inert
  ParticleSystem(const ParticleSystem&) = delete;
  ParticleSystem& operator=(const ParticleSystem&) = delete;

  // Defines a type (replacing one of that name in place, so attachments see
  // the new values) and loads its picture. The pointer stays valid until the
  // type is removed; change its fields (such as the start colour) at will.
  ParticleType* defineType(const std::string& name, const ParticleType& def);
  ParticleType* type(const std::string& name);  // null when unknown
  // The defined type as shared with attachments and particles; null when unknown.
  std::shared_ptr<const ParticleTypeSlot> typeSlot(const std::string& name) const;
  // Detaches the type from every emitter; its live particles go on.
  void removeType(const std::string& name);

  // A new emitter at (0, 0). The caller (usually a scene group) owns it.
  std::unique_ptr<Emitter> newEmitter(const std::string& name);
  Emitter* emitter(const std::string& name) const;  // a live one by name, or null
  // Makes the emitter inert: emission, particles, attachments, end callback
  // and start sound go. The display object stays with its owner.
  void removeEmitter(Emitter* e);

  // Advances every emitter and particle by one frame, then runs the end
  // callbacks of the particles that ended.
  void step();
  // Removes every emitter, type and particle (no end callbacks run).
  void clear();

  size_t emitterCount() const;
  size_t particleCount() const;
  Engine& engine() const { return engine_; }

 private:
  friend class Emitter;
  void forget(Emitter* e);
  void makeInert(Emitter& e);
  std::vector<Emitter*> liveEmitters();

  Engine& engine_;
  std::map<std::string, std::shared_ptr<ParticleTypeSlot>> types_;
  std::list<Emitter*> emitters_;  // the live ones, in the order they were made
  uint64_t generation_ = 0;  // bumped by clear(), so callbacks stop mid-walk
};

}  // namespace gp
