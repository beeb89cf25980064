/*
 * Drops the placed pieces under physics and pushes them away with a bulldozer. buildShow starts a
 * new simulation and registers the machine, its blade and the ground; startMachine adds a body for
 * each number once the puzzle is complete. showStep then moves the machine's pictures by hand and
 * leaves the numbers to the simulation. ownsPhysics_ records whether this scene still has a
 * simulation to stop.
 */
#include "puzzles/puzzle9.h"

#include <initializer_list>

#include "puzzles/puzzle9_layout.h"

namespace gp::puzzle9 {

namespace {

using puzzle::sequence;

std::vector<Vec2> corners(const Outline& o) {
  std::vector<Vec2> v;
  for (const layout::Vec& c : o) v.push_back({c.x, c.y});
  return v;
}

BodyDef machinePart(const Outline& outline, Vec2 offset = {}) {
  // Kinematic, not dynamic and static: the show moves the machine, and Box2D
  // must see that move as a velocity to push the numbers rather than overlap them.
  BodyDef d;
  d.type = BodyType::Kinematic;
  d.density = kMachineDensity;
  d.friction = kMachineFriction;
  d.bounce = kMachineBounce;
  d.outline = corners(outline);
  d.offset = offset;
  return d;
}

}  // namespace

Puzzle9::Puzzle9(appstate::AppState& app)
    : PuzzleScene(
          app, puzzle::ownShowFrameConfig(kPieces, kHoles, kGrowStep, kShrinkStep, kRaiseBackButtonFrom)) {}

Puzzle9::~Puzzle9() { stopPhysics(); }

// Both beforeLeave and the destructor come here. The flag makes a second call do nothing, so a
// late destructor cannot stop a simulation started by another scene since.
void Puzzle9::stopPhysics() {
  if (!ownsPhysics_) return;
  engine().physics().stop();
  ownsPhysics_ = false;
}

void Puzzle9::buildShow() {
  Physics& physics = engine().physics();
  // A fresh simulation for this visit, with the default gravity.
  physics.stop();
  physics.start();
  ownsPhysics_ = true;
  // Old ids belong to the stopped simulation, and a flag left true would keep that number from
  // being switched off in this visit.
  numberIds_.fill(0);
  outOfSight_.fill(false);

  cover_ = newPicture(kCover, false);
  body_ = newPicture(kBody, true);
  bodyId_ = physics.addBody(*body_, machinePart(kSquareShape));
  tyres_ = newSprite(kTyres, {sequence("drive", kDriveFrames, kDriveTime, 0)}, true);
  arm_ = newSprite(kArm, {sequence("liftit", kLiftFrames, kLiftTime, 1)}, true);
  eye_ = newSprite(kEye, {sequence("blink", kBlinkFrames, kBlinkTime, 1)}, true);
  // The blade's outline is listed about a point 47 right of and 60 below the bulldozer's start,
  // not about the arm, so the offset shifts it from the arm's position.
  bladeId_ = physics.addBody(*arm_, machinePart(kSquareShape2, {kBladeOffset.x, kBladeOffset.y}));
  physics.weld(bodyId_, bladeId_, {kWeldPoint.x, kWeldPoint.y});

  ground_ = addObject(engine().newRect(kGroundW, kGroundH, Color{0, 0, 0, 1}));
  ground_->name = "ground";
  ground_->setPosition(kGroundPos.x, kGroundPos.y);
  BodyDef g;
  g.type = BodyType::Static;
  g.friction = kGroundFriction;
  g.bounce = 0;
  groundId_ = physics.addBody(*ground_, g);
}

// The ground line lies under the frame overlay.
void Puzzle9::arrange(puzzle::DrawingSlots& slots) { slots.underOverlay = {ground_}; }

void Puzzle9::onAllPlaced() {
  openShow(*cover_, true, [this] { startMachine(); });
}

void Puzzle9::startMachine() {
  tyres_->play();
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{body_, arm_, tyres_, eye_}) o->visible = true;
  Physics& physics = engine().physics();
  for (int k = 1; k <= kSlots; ++k) {
    const NumberBody& nb = kNumberBodies[size_t(k - 1)];
    BodyDef d;
    d.type = BodyType::Dynamic;
    d.density = kNumberDensity;
    d.bounce = kNumberBounce;
    d.friction = nb.friction;
    d.linearDamping = kNumberDamping;
    d.angularDamping = kNumberDamping;
    d.outline = corners(*nb.outline);
    numberIds_[size_t(k - 1)] = physics.addBody(*piece(k).image, d);
  }
}

bool Puzzle9::driving() const { return body_->x > kDriveEndX; }

void Puzzle9::showStep() {
  // Later calls end up on top: the machine covers the numbers, and the back button and overlay
  // cover both.
  for (auto& p : pieces()) p.image->toFront();
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{body_, tyres_, eye_, arm_}) o->toFront();
  bubbleStep();
  raiseBackButton();
  raiseOverlay();
  if (driving()) {
    // The four parts take the same step to keep their spacing; from 746 to -570 that is 1316
    // frames.
    for (DisplayObject* o : std::initializer_list<DisplayObject*>{arm_, tyres_, eye_, body_}) o->x -= kDriveStep;
    if (engine().random().whole(kBlinkChance) == kBlinkDraw) {
      eye_->setSequence("blink");
      eye_->play();
    }
  }
  // Numbers gone far below the line fall no further.
  for (int k = 1; k <= kSlots; ++k) {
    // The flag limits setEnabled to one call per number, although y stays beyond 1200.
    const size_t i = size_t(k - 1);
    if (!outOfSight_[i] && piece(k).image->y > kOutOfSightY) {
      engine().physics().setEnabled(numberIds_[i], false);
      outOfSight_[i] = true;
    }
  }
}

void Puzzle9::beforeLeave() { stopPhysics(); }

}  // namespace gp::puzzle9
