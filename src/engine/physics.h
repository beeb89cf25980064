// Rigid-body physics over Box2D, owned by the engine and stepped once per
// logic frame (after the per-frame listeners) while it runs.
//
// Units: the game speaks content units (y down, rotation in degrees clockwise);
// Box2D speaks metres and radians. kUnitsPerMetre fixes the scale, so a piece
// of 40 to 175 units is 1.3 to 5.8 m, well inside Box2D's 0.1 to 10 m. The y
// axis is not flipped: Box2D's +y is down, so gravity is +y and a positive
// Box2D angle turns clockwise on the screen.
//
// A body is bound to a display object by weak handle: the object's position
// (plus the body's offset) is the body's origin. After every step a dynamic
// body's object is moved and turned to follow it; a position the game sets on
// an object moves its body. Static and dynamic bodies jump there; a kinematic
// body is given the velocity that takes it there within the step, so Box2D
// resolves its pushes as motion, and then lies exactly on the set position.
// A removed object takes its body away at the next step or query; stop()
// removes every body and joint.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/geometry.h"

namespace gp {

inline constexpr double kUnitsPerMetre = 30;
inline constexpr double kPhysicsStep = 1.0 / 30;  // seconds, one logic frame
inline constexpr int kVelocityIterations = 8;
inline constexpr int kPositionIterations = 3;
inline constexpr double kDefaultGravity = 9.8;  // m/s², downwards

enum class BodyType { Static, Kinematic, Dynamic };

using BodyId = uint64_t;
using JointId = uint64_t;

struct BodyDef {
  BodyType type = BodyType::Dynamic;
  double density = 1;
  double friction = 0.3;
  double bounce = 0;  // restitution
  // Velocity lost per second, as Box2D's damping (0: none).
  double linearDamping = 0;
  double angularDamping = 0;
  // A convex polygon, 3 to 8 corners in content units about the body's
  // origin, in either winding. Empty: the object's own box.
  std::vector<Vec2> outline;
  // The body's origin relative to the object's position, in the object's
  // own (unrotated) frame.
  Vec2 offset;
};

// Where a body is, in content units and degrees.
struct BodyState {
  Vec2 position;
  double rotation = 0;
  Vec2 velocity;  // units per second
  BodyType type = BodyType::Dynamic;
  bool awake = false;
  bool enabled = true;
  double density = 0, friction = 0, bounce = 0;
};

class Physics {
 public:
  using ErrorFn = std::function<void(const std::string&)>;
  explicit Physics(ErrorFn onError = {});
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // A fresh, empty world with the default gravity; a running one is kept.
  void start();
  // Removes every body and joint; steps do nothing until the next start.
  void stop();
  bool running() const { return world_ != nullptr; }

  // 0 when not running or the outline is unusable (reported).
  BodyId addBody(DisplayObject& obj, const BodyDef& def);
  void removeBody(BodyId id);
  // Welds two bodies together at a content point; 0 on failure (reported).
  JointId weld(BodyId a, BodyId b, Vec2 anchor);
  // Velocity of a dynamic body, content units per second.
  void setVelocity(BodyId id, Vec2 unitsPerSecond);
  // Turns a body off (it stays bound but takes part in nothing) or on again.
  void setEnabled(BodyId id, bool enabled);

  // One fixed step of kPhysicsStep; nothing when stopped.
  void step();

  size_t bodyCount();
  size_t jointCount() const;
  bool hasBody(const DisplayObject& obj);
  std::optional<BodyState> state(BodyId id);
  // True while the two bodies' outlines touch.
  bool touching(BodyId a, BodyId b);
  // Every body's outline in content units, corners in Box2D's winding
  // (for previews and checks).
  std::vector<std::vector<Vec2>> outlines(BodyId id);

  // The outline in the winding Box2D needs (counterclockwise in its y-down
  // frame, i.e. clockwise on the screen); empty when it is not a convex
  // polygon of 3 to 8 distinct corners.
  static std::vector<Vec2> boxWinding(std::span<const Vec2> corners);

 private:
  struct Impl;
  struct Body;
  Body* find(BodyId id);
  void purge();
  void report(const std::string& message) const;

  ErrorFn onError_;
  std::unique_ptr<Impl> world_;
  std::vector<std::unique_ptr<Body>> bodies_;
  uint64_t nextId_ = 1;
};

}  // namespace gp
