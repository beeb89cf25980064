/*
 * Binds display objects to Box2D bodies and carries poses both ways between them. A body is
 * checked and created in one call, then found by id; nearly every lookup first drops bodies whose
 * object is gone. A step runs in three stages: poses the game changed are pushed into Box2D, the
 * world advances, and the results of dynamic bodies are written back to their objects. The pose
 * stored at the end of a step is what the next one compares against to recognise a move by the
 * game. Ids and body pointers are of use only while the world that made them exists.
 */
#include "engine/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace gp {

namespace {

constexpr double kRadToDeg = 180.0 / M_PI;

// A pure scale with no shift of origin, so it serves for velocities as well as points: 60 units/s
// becomes 2 m/s.
b2Vec2 toMetres(Vec2 p) { return {float(p.x / kUnitsPerMetre), float(p.y / kUnitsPerMetre)}; }
Vec2 toUnits(b2Vec2 p) { return {double(p.x) * kUnitsPerMetre, double(p.y) * kUnitsPerMetre}; }

b2BodyType boxType(BodyType t) {
  switch (t) {
    case BodyType::Static: return b2_staticBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Dynamic: return b2_dynamicBody;
  }
  return b2_staticBody;
}

// The offset turned with the object.
Vec2 turned(Vec2 v, double degrees) {
  // With y down, a positive angle turns clockwise on the screen: (10, 0) at 90 degrees becomes (0,
  // 10). The early return keeps unrotated offsets free of rounding.
  if (degrees == 0) return v;
  const double r = degrees / kRadToDeg, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Positive when the path o, a, b turns from +x towards +y, zero when the three points lie on one
// line.
double cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool finite(double v) { return std::isfinite(v); }

}  // namespace

struct Physics::Impl {
  b2World world{b2Vec2(0, float(kDefaultGravity))};
};

// The b2Body belongs to the world, so this record must not be used once the body is destroyed or
// the world is gone.
struct Physics::Body {
  BodyId id = 0;
  WeakRef<DisplayObject> object;
  b2Body* body = nullptr;
  BodyType type = BodyType::Dynamic;
  Vec2 offset;
  // What the object showed after the last sync: a difference is a move by the game.
  double x = 0, y = 0, rotation = 0;
  bool movedKinematic = false;
};

Physics::Physics(ErrorFn onError) : onError_(std::move(onError)) {}

Physics::~Physics() { stop(); }

void Physics::report(const std::string& message) const {
  if (onError_) onError_("physics: " + message);
}

void Physics::start() {
  if (!world_) world_ = std::make_unique<Impl>();
}

void Physics::stop() {
  // The records go first because they point into the world. nextId_ is not reset, so an id kept
  // from before a stop never matches a body of a later run.
  bodies_.clear();
  world_.reset();  // the world owns and frees every body and joint
}

std::vector<Vec2> Physics::boxWinding(std::span<const Vec2> corners) {
  const size_t n = corners.size();
  if (n < 3 || n > size_t(b2_maxPolygonVertices)) return {};
  for (const Vec2& c : corners)
    if (!finite(c.x) || !finite(c.y)) return {};
  std::vector<Vec2> v(corners.begin(), corners.end());
  double area = 0;
  // Sums to twice the signed area. The square (0,0), (10,0), (10,10), (0,10) gives 200 and is
  // kept; listed backwards it gives -200 and is reversed.
  for (size_t i = 0; i < n; ++i) area += v[i].x * v[(i + 1) % n].y - v[(i + 1) % n].x * v[i].y;
  if (area < 0) std::reverse(v.begin(), v.end());
  // Convex, every turn strictly left, and no side shorter than Box2D can keep apart.
  constexpr double kMinTurn = 1e-6;
  // About 0.008 m. b2PolygonShape::Set merges corners that nearly coincide, which would change the
  // polygon.
  constexpr double kMinSide = 0.25;  // units
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = v[i], b = v[(i + 1) % n];
    if (std::hypot(b.x - a.x, b.y - a.y) < kMinSide) return {};
    // A corner in the middle of a straight side fails too: (0,0), (5,0), (10,0) gives 0.
    if (cross(a, b, v[(i + 2) % n]) <= kMinTurn) return {};
  }
  return v;
}

BodyId Physics::addBody(DisplayObject& obj, const BodyDef& def) {
  if (!world_) {
    report("a body was asked for while the simulation is stopped");
    return 0;
  }
  std::vector<Vec2> outline = def.outline;
  if (outline.empty()) {
    // Outline corners are relative to the body's origin, so the offset is taken off. A 100 by 40
    // object anchored at its centre with offset (10, 0) spans x -60 to 40 and y -20 to 20.
    const double w = obj.width() * std::abs(obj.xScale), h = obj.height() * std::abs(obj.yScale);
    const double l = -obj.anchorX * w, t = -obj.anchorY * h;
    // The object's box about its position, whatever its anchor.
    outline = {{l - def.offset.x, t - def.offset.y},
               {l + w - def.offset.x, t - def.offset.y},
               {l + w - def.offset.x, t + h - def.offset.y},
               {l - def.offset.x, t + h - def.offset.y}};
  }
  const std::vector<Vec2> corners = boxWinding(outline);
  if (corners.empty()) {
    report("a body outline must be a convex polygon of 3 to 8 distinct corners");
    return 0;
  }
  const double values[] = {def.density, def.friction, def.bounce, def.linearDamping, def.angularDamping};
  // The finite test is needed beside the sign test, since NaN < 0 is false.
  if (std::any_of(std::begin(values), std::end(values), [](double v) { return !finite(v) || v < 0; })) {
    report("density, friction, bounce and damping must be finite and not negative");
    return 0;
  }

  auto b = std::make_unique<Body>();
  // Taken only after every check has passed. Counting starts at 1, which leaves 0 free to mean
  // failure.
  b->id = nextId_++;
  b->object = &obj;
  b->type = def.type;
  b->offset = def.offset;
  // Starting from the current pose keeps the first step from taking the object's placement for a
  // move.
  b->x = obj.x, b->y = obj.y, b->rotation = obj.rotation;

  b2BodyDef bd;
  bd.type = boxType(def.type);
  const Vec2 origin{obj.x + turned(def.offset, obj.rotation).x, obj.y + turned(def.offset, obj.rotation).y};
  bd.position = toMetres(origin);
  bd.angle = float(obj.rotation / kRadToDeg);
  bd.linearDamping = float(def.linearDamping);
  bd.angularDamping = float(def.angularDamping);
  b->body = world_->world.CreateBody(&bd);

  std::vector<b2Vec2> pts;
  for (const Vec2& c : corners) pts.push_back(toMetres(c));
  b2PolygonShape shape;
  shape.Set(pts.data(), int(pts.size()));
  b2FixtureDef fd;
  fd.shape = &shape;
  fd.density = float(def.density);
  fd.friction = float(def.friction);
  fd.restitution = float(def.bounce);
  // CreateFixture clones the shape, so the local one may go out of scope.
  b->body->CreateFixture(&fd);
  const BodyId id = b->id;
  bodies_.push_back(std::move(b));
  return id;
}

Physics::Body* Physics::find(BodyId id) {
  // Purging first means a body returned here has a living object. Records are held by pointer, so
  // one stays put when others are added or removed.
  purge();
  for (auto& b : bodies_)
    if (b->id == id) return b.get();
  return nullptr;
}

void Physics::purge() {
  if (!world_) return;
  std::erase_if(bodies_, [this](const std::unique_ptr<Body>& b) {
    if (b->object) return false;
    // Must happen before the record is erased, as the record holds the only pointer to the b2Body
    // kept here.
    world_->world.DestroyBody(b->body);  // and its joints
    return true;
  });
}

void Physics::removeBody(BodyId id) {
  Body* b = find(id);
  if (!b) return;
  world_->world.DestroyBody(b->body);
  std::erase_if(bodies_, [id](const std::unique_ptr<Body>& p) { return p->id == id; });
}

JointId Physics::weld(BodyId a, BodyId b, Vec2 anchor) {
  Body* ba = find(a);
  Body* bb = find(b);
  if (!ba || !bb || ba == bb || !finite(anchor.x) || !finite(anchor.y)) {
    report("a weld needs two different bodies and a finite anchor");
    return 0;
  }
  b2WeldJointDef jd;
  // Initialize stores the anchor and relative angle from the bodies' present poses in Box2D. An
  // object the game has moved since the last step counts at its old place until the next one.
  jd.Initialize(ba->body, bb->body, toMetres(anchor));
  world_->world.CreateJoint(&jd);
  // Joints draw from the same counter as bodies, so the two kinds of id never coincide. The joint
  // itself is not recorded; it goes when either body is destroyed.
  return nextId_++;
}

void Physics::setVelocity(BodyId id, Vec2 v) {
  Body* b = find(id);
  if (!b || !finite(v.x) || !finite(v.y)) return;
  // On a kinematic body this does not last: the next step sets its velocity from the object's
  // movement.
  b->body->SetLinearVelocity(toMetres(v));
}

void Physics::setEnabled(BodyId id, bool enabled) {
  if (Body* b = find(id)) b->body->SetEnabled(enabled);
}

void Physics::step() {
  if (!world_) return;
  purge();
  const float dt = float(kPhysicsStep);
  // The game's moves since the last step.
  for (auto& b : bodies_) {
    DisplayObject& obj = *b->object.get();
    b->movedKinematic = false;
    // Exact comparison works because the stored values are copies of the object's own doubles,
    // never converted through float.
    const bool moved = obj.x != b->x || obj.y != b->y || obj.rotation != b->rotation;
    if (b->type == BodyType::Kinematic) {
      if (!moved) {
        // Without this the body would coast on with the velocity of its last move.
        b->body->SetLinearVelocity({0, 0});
        b->body->SetAngularVelocity(0);
        continue;
      }
      const Vec2 off = turned(b->offset, obj.rotation);
      const b2Vec2 target = toMetres({obj.x + off.x, obj.y + off.y});
      const float angle = float(obj.rotation / kRadToDeg);
      // Distance over one step: 30 units is 1 m, which in 1/30 s needs 30 m/s.
      b->body->SetLinearVelocity((1.0f / dt) * (target - b->body->GetPosition()));
      // The difference is not wrapped: from 350 to 370 degrees turns 20 forward, from 350 to 10
      // turns 340 back.
      b->body->SetAngularVelocity((angle - b->body->GetAngle()) / dt);
      b->movedKinematic = true;
    } else if (moved) {
      const Vec2 off = turned(b->offset, obj.rotation);
      b->body->SetTransform(toMetres({obj.x + off.x, obj.y + off.y}), float(obj.rotation / kRadToDeg));
      // SetTransform does not wake a sleeping body, which could otherwise hang where it was put.
      b->body->SetAwake(true);
    }
  }

  world_->world.Step(dt, kVelocityIterations, kPositionIterations);

  for (auto& b : bodies_) {
    DisplayObject& obj = *b->object.get();
    if (b->type == BodyType::Kinematic) {
      if (b->movedKinematic) {
        // Exactly where the game put it, not where float integration left it.
        const Vec2 off = turned(b->offset, obj.rotation);
        b->body->SetTransform(toMetres({obj.x + off.x, obj.y + off.y}), float(obj.rotation / kRadToDeg));
      }
    } else if (b->type == BodyType::Dynamic && b->body->IsEnabled()) {
      const double rot = double(b->body->GetAngle()) * kRadToDeg;
      const Vec2 p = toUnits(b->body->GetPosition());
      // Undoes the offset with the new rotation, the reverse of how the body's origin was placed.
      const Vec2 off = turned(b->offset, rot);
      // If Box2D yields a non-finite pose, the object keeps its last one.
      if (finite(p.x) && finite(p.y) && finite(rot)) {
        obj.x = p.x - off.x;
        obj.y = p.y - off.y;
        obj.rotation = rot;
      }
    }
    // Done for static and disabled bodies as well, so that one move is applied once and not again
    // on every step.
    b->x = obj.x, b->y = obj.y, b->rotation = obj.rotation;
  }
}

size_t Physics::bodyCount() {
  purge();
  return bodies_.size();
}

// Does not purge, so joints of a removed object still count until another call purges.
size_t Physics::jointCount() const { return world_ ? size_t(world_->world.GetJointCount()) : 0; }

bool Physics::hasBody(const DisplayObject& obj) {
  purge();
  return std::any_of(bodies_.begin(), bodies_.end(), [&](const auto& b) { return b->object.get() == &obj; });
}

std::optional<BodyState> Physics::state(BodyId id) {
  Body* b = find(id);
  if (!b) return std::nullopt;
  BodyState s;
  // The body's origin, which differs from the object's position by the turned offset.
  s.position = toUnits(b->body->GetPosition());
  s.rotation = double(b->body->GetAngle()) * kRadToDeg;
  s.velocity = toUnits(b->body->GetLinearVelocity());
  s.type = b->type;
  s.awake = b->body->IsAwake();
  s.enabled = b->body->IsEnabled();
  // addBody gives each body a single fixture, so the first one speaks for the whole body.
  if (const b2Fixture* f = b->body->GetFixtureList()) {
    s.density = f->GetDensity();
    s.friction = f->GetFriction();
    s.bounce = f->GetRestitution();
  }
  return s;
}

bool Physics::touching(BodyId a, BodyId b) {
  Body* ba = find(a);
  Body* bb = find(b);
  if (!ba || !bb) return false;
  // Box2D lists a contact once bounding boxes overlap, hence the IsTouching test. Contacts are
  // refreshed during a step, so a body just added touches nothing yet.
  for (b2ContactEdge* e = ba->body->GetContactList(); e; e = e->next)
    if (e->other == bb->body && e->contact->IsTouching()) return true;
  return false;
}

std::vector<std::vector<Vec2>> Physics::outlines(BodyId id) {
  std::vector<std::vector<Vec2>> out;
  Body* b = find(id);
  if (!b) return out;
  const b2Transform& xf = b->body->GetTransform();
  for (b2Fixture* f = b->body->GetFixtureList(); f; f = f->GetNext()) {
    if (f->GetType() != b2Shape::e_polygon) continue;
    const auto* poly = static_cast<const b2PolygonShape*>(f->GetShape());
    std::vector<Vec2> corners;
    // Vertices are stored relative to the body: (1, 0) on a body at (2, 3) m turned 90 degrees
    // lands at (2, 4) m, or (60, 120) units.
    for (int i = 0; i < poly->m_count; ++i) corners.push_back(toUnits(b2Mul(xf, poly->m_vertices[i])));
    out.push_back(std::move(corners));
  }
  return out;
}

}  // namespace gp
