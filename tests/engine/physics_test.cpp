// The physics service: scale, outlines, bodies bound to display objects,
// kinematic pushes and clean-up.
#include "engine/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace gp {
namespace {

// The order of the members matters. The error list exists before the service whose callback writes
// to it, and the objects are destroyed first, while the service they are bound to still exists.
// The callback holds `this`, so a World must stay where it was built.
struct World {
  std::vector<std::string> errors;
  Physics physics{[this](const std::string& m) { errors.push_back(m); }};
  std::vector<std::unique_ptr<Rect>> objects;

  World() { physics.start(); }
  // Each object sits behind its own pointer, so the reference returned stays good when the vector
  // grows for a later one.
  Rect& rect(double w, double h, double x, double y) {
    objects.push_back(std::make_unique<Rect>(w, h, Color{}));
    objects.back()->setPosition(x, y);
    return *objects.back();
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) physics.step();
  }
};

// Corners relative to the centre, starting at the upper left and going clockwise on a screen whose
// y grows downwards, which is the winding boxWinding() keeps.
std::vector<Vec2> box(double hw, double hh) { return {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}}; }

BodyDef def(BodyType type, double friction = 0.3, double bounce = 0, std::vector<Vec2> outline = {},
            Vec2 offset = {}) {
  BodyDef d;
  d.type = type;
  d.friction = friction;
  d.bounce = bounce;
  d.outline = std::move(outline);
  d.offset = offset;
  return d;
}

TEST(PhysicsOutline, IsGivenInBox2DsWindingOrRefused) {
  const std::vector<Vec2> clockwiseOnScreen = box(20, 42);
  EXPECT_EQ(Physics::boxWinding(clockwiseOnScreen).front().x, -20);  // kept as given
  // The shoelace sum of these corners is -5740, while box() gives a positive one, so the list
  // comes back in reverse: the last corner, (-135, -55), leads and the first ends up at index 3.
  const std::vector<Vec2> anticlockwise{{-162, -55}, {-190, 15}, {-135, 15}, {-135, -55}};
  const auto fixed = Physics::boxWinding(anticlockwise);
  ASSERT_EQ(fixed.size(), 4u);
  EXPECT_EQ(fixed[0].x, -135);  // reversed
  EXPECT_EQ(fixed[0].y, -55);
  EXPECT_EQ(fixed[3].x, -162);

  struct Bad {
    const char* what;
    std::vector<Vec2> corners;
  };
  // The nine corners are convex but exceed Box2D's usual eight per polygon; (5, 2) dents its
  // outline inwards; the collinear (5, 0) lies on the straight line between its neighbours.
  const Bad bad[] = {
      {"two corners", {{0, 0}, {10, 0}}},
      {"nine corners", {{0, 0}, {5, -1}, {10, 0}, {12, 4}, {12, 8}, {10, 12}, {5, 13}, {0, 12}, {-2, 6}}},
      {"not convex", {{0, 0}, {10, 0}, {5, 2}, {10, 10}, {0, 10}}},
      {"collinear", {{0, 0}, {5, 0}, {10, 0}, {10, 10}}},
      {"repeated corner", {{0, 0}, {10, 0}, {10, 0}, {0, 10}}},
      {"not finite", {{0, 0}, {NAN, 0}, {0, 10}}},
  };
  for (const Bad& b : bad) EXPECT_TRUE(Physics::boxWinding(b.corners).empty()) << b.what;

  World w;
  Rect& r = w.rect(10, 10, 0, 0);
  EXPECT_EQ(w.physics.addBody(r, def(BodyType::Dynamic, 0.3, 0, {{0, 0}, {10, 0}, {5, 2}, {10, 10}, {0, 10}})), 0u);
  EXPECT_EQ(w.errors.size(), 1u);
  EXPECT_EQ(w.physics.bodyCount(), 0u);
}

TEST(PhysicsBodies, ABoxFallsOntoTheGroundAndRestsThereStill) {
  World w;
  Rect& ground = w.rect(900, 4, 370, 289);
  Rect& piece = w.rect(80, 97, 200, 100);
  w.physics.addBody(ground, def(BodyType::Static, 0));
  const BodyId id = w.physics.addBody(piece, def(BodyType::Dynamic, 1, 0.3, box(30, 42)));
  ASSERT_NE(id, 0u);

  // Half a second of free fall (15 steps) at 9.8 m/s² and 30 units a metre:
  // Box2D's steps add g·dt to the speed and then move, so the box has fallen
  // 9.8 × (1/30)² × (1 + 2 + ... + 15) m = 39.2 units (36.75 for a true fall).
  w.steps(15);
  EXPECT_NEAR(piece.y - 100, 39.2, 0.01);

  w.steps(285);
  EXPECT_NEAR(piece.y, 287 - 42, 0.6);  // on the line's top, within Box2D's skin
  EXPECT_NEAR(piece.x, 200, 1e-3);
  EXPECT_NEAR(piece.rotation, 0, 1e-3);
  EXPECT_FALSE(w.physics.state(id)->awake);  // asleep: no jitter at rest
  const double y = piece.y;
  w.steps(30);
  EXPECT_EQ(piece.y, y);
}

TEST(PhysicsBodies, ThePositionTheGameSetsMovesTheBodyAndTheOffsetIsKept) {
  World w;
  Rect& piece = w.rect(20, 20, 100, 100);
  const BodyId id = w.physics.addBody(piece, def(BodyType::Static, 0.3, 0, box(5, 5), {10, -4}));
  EXPECT_NEAR(w.physics.state(id)->position.x, 110, 1e-4);
  EXPECT_NEAR(w.physics.state(id)->position.y, 96, 1e-4);
  piece.setPosition(300, 50);
  w.steps(1);
  EXPECT_NEAR(w.physics.state(id)->position.x, 310, 1e-4);
  EXPECT_NEAR(w.physics.state(id)->position.y, 46, 1e-4);
  EXPECT_EQ(piece.x, 300);  // a static body never writes back

  Rect& falling = w.rect(20, 20, 0, 0);
  const BodyId d = w.physics.addBody(falling, def(BodyType::Dynamic, 0.3, 0, box(10, 10)));
  w.steps(10);
  falling.setPosition(-50, -60);
  w.steps(1);
  EXPECT_LT(falling.x, -49.9);
  EXPECT_LT(falling.y, -50);  // moved there, then fell on for one step
  EXPECT_NEAR(w.physics.state(d)->position.x, -50, 1e-3);
}

TEST(PhysicsBodies, AKinematicBodyMovedByTheGamePushesWithoutPassingThrough) {
  World w;
  Rect& ground = w.rect(900, 4, 370, 289);
  Rect& blade = w.rect(40, 60, 400, 257);
  Rect& crate = w.rect(60, 84, 300, 245);
  w.physics.addBody(ground, def(BodyType::Static, 0));
  const BodyId k = w.physics.addBody(blade, def(BodyType::Kinematic, 0, 0, box(20, 30)));
  const BodyId c = w.physics.addBody(crate, def(BodyType::Dynamic, 1, 0.3, box(30, 42)));
  // Lets the crate settle first. Its right side is then at about 330 and the blade's front at 380,
  // so contact comes after about 50 of the frames below.
  w.steps(20);

  bool touched = false;
  for (int f = 0; f < 200; ++f) {
    blade.x -= 1;
    w.physics.step();
    const BodyState s = *w.physics.state(k);
    EXPECT_EQ(blade.x, 399 - f);
    EXPECT_NEAR(s.position.x, blade.x, 1e-3) << f;
    // One unit per step of 1/30 s is 30 units a second. Box2D needs this velocity, not just a new
    // position, to push the crate properly.
    EXPECT_NEAR(s.velocity.x, -30, 1e-2) << f;
    touched = touched || w.physics.touching(k, c);
    // Never through the blade: the crate's right side stays left of its front.
    EXPECT_LE(crate.x + 30, blade.x - 20 + 0.5) << f;
    EXPECT_GT(crate.y, 240) << f;  // and never flung up
  }
  EXPECT_TRUE(touched);
  EXPECT_LT(crate.x, 300 - 60);
  w.physics.step();  // the game no longer moves it: it stands
  EXPECT_EQ(w.physics.state(k)->velocity.x, 0);
}

TEST(PhysicsBodies, ARemovedObjectOrAStopLeavesNoBodyBehind) {
  World w;
  Rect& a = w.rect(20, 20, 0, 0);
  Rect& b = w.rect(20, 20, 40, 0);
  const BodyId ia = w.physics.addBody(a, def(BodyType::Kinematic));
  const BodyId ib = w.physics.addBody(b, def(BodyType::Static));
  EXPECT_NE(w.physics.weld(ia, ib, {20, 0}), 0u);
  EXPECT_EQ(w.physics.jointCount(), 1u);
  EXPECT_EQ(w.physics.weld(ia, ia, {0, 0}), 0u);

  // Destroying the object takes its body along, and with the body the weld that hung on it. `a`
  // dangles from here on, and the list keeps an empty slot.
  w.objects.front().reset();  // a goes
  EXPECT_EQ(w.physics.bodyCount(), 1u);
  EXPECT_EQ(w.physics.jointCount(), 0u);
  EXPECT_FALSE(w.physics.state(ia));
  w.steps(2);

  w.physics.stop();
  EXPECT_FALSE(w.physics.running());
  EXPECT_EQ(w.physics.bodyCount(), 0u);
  EXPECT_FALSE(w.physics.hasBody(b));
  w.physics.step();  // nothing to do, nothing to crash
  EXPECT_EQ(w.physics.addBody(b, {}), 0u);
  EXPECT_EQ(w.errors.size(), 2u);  // the self-weld and the body while stopped

  w.physics.start();
  const BodyId again = w.physics.addBody(b, {});  // the object's own box
  const auto outlines = w.physics.outlines(again);
  ASSERT_EQ(outlines.size(), 1u);
  ASSERT_EQ(outlines[0].size(), 4u);
  // The 20 x 20 rectangle is centred on (40, 0), so its corners lie at x 30 or 50 and y -10 or 10;
  // abs() leaves their order open.
  for (const Vec2& c : outlines[0]) {
    EXPECT_NEAR(std::abs(c.x - 40), 10, 1e-4);
    EXPECT_NEAR(std::abs(c.y), 10, 1e-4);
  }
}

}  // namespace
}  // namespace gp
