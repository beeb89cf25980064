// Puzzle 13: the truck and the ball leaving at their own speeds and stopping
// far left, the pieces' own tray scales, the back button's own timing, and the
// replay script.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "puzzle/puzzle_session.h"
#include "puzzles/puzzle13_layout.h"
#include "replay/replay.h"
#include "storage/temp_dir.h"

namespace gp {
namespace {

using Puzzle13 = testing::PuzzleSessionOf<13>;

TEST_F(Puzzle13, TruckAndBallLeaveLeftAndStopBeyondMinus870) {
  Picture& circle = *scene->circle();
  Picture& body = *scene->body();
  Sprite& wheels = *scene->wheels();
  const Group& g = scene->group();
  EXPECT_FALSE(circle.visible || body.visible || wheels.visible);
  complete();  // the last snap's frame is show frame 1
  EXPECT_TRUE(circle.visible && body.visible && wheels.visible);
  EXPECT_EQ(wheels.sequence(), "lift");
  EXPECT_TRUE(wheels.isPlaying());
  EXPECT_EQ(sounds("applause.wav"), 1);

  double lastBody = 348;
  int truckStoppedAt = 0;
  for (int n = 1; n <= 3100; ++n) {
    if (n > 1) s->step();
    const int rolled = n < 2094 ? n : 2094;
    EXPECT_EQ(circle.x, 177 - 0.5 * rolled) << "show frame " << n;
    EXPECT_EQ(circle.rotation, -4.0 * rolled) << "show frame " << n;  // stops turning as it stops
    if (body.x == lastBody && !truckStoppedAt) truckStoppedAt = n;
    if (!truckStoppedAt) {
      EXPECT_NEAR(body.x, 348 - 0.4 * n, 1e-6) << "show frame " << n;
    }
    lastBody = body.x;
    EXPECT_NEAR(wheels.x - body.x, 196.5, 1e-6);
    if (n == 1 || n % 500 == 0) {
      // From the top: overlay, the bubbles, label, button, the sparkle and
      // splat emitters, wheels, body, circle, cover.
      const size_t bubbles = scene->bubbles().size();
      EXPECT_EQ(g.child(g.size() - 1), scene->overlay()) << n;
      EXPECT_EQ(g.child(g.size() - 2 - bubbles), scene->backLabel()) << n;
      EXPECT_EQ(g.child(g.size() - 3 - bubbles), scene->backButton()) << n;
      EXPECT_EQ(g.child(g.size() - 4 - bubbles), scene->effects().splatEmitter()) << n;
      EXPECT_EQ(g.child(g.size() - 5 - bubbles), scene->effects().sparkleEmitter()) << n;
      EXPECT_EQ(g.child(g.size() - 6 - bubbles), &wheels) << n;
      EXPECT_EQ(g.child(g.size() - 7 - bubbles), &body) << n;
      EXPECT_EQ(g.child(g.size() - 8 - bubbles), &circle) << n;
      EXPECT_EQ(g.child(g.size() - 9 - bubbles), scene->cover()) << n;
    }
  }
  EXPECT_EQ(circle.x, -870);
  EXPECT_NEAR(truckStoppedAt, 3046, 1);  // about 3045 show frames of driving
  EXPECT_LE(body.x, -870);
  EXPECT_GT(body.x, -870.4);
  EXPECT_EQ(body.y, 145.5);
  EXPECT_EQ(wheels.y, 298);
  EXPECT_TRUE(wheels.isPlaying());  // the wheels turn on where it stands
}

TEST_F(Puzzle13, EachPieceShrinksBackToItsOwnTrayScale) {
  // dump1 0.4, dump3 0.5, the rest 0.3.
  for (int k : {1, 11, 6}) {
    const double tray = k == 1 ? 0.4 : k == 11 ? 0.5 : 0.3;
    EXPECT_EQ(piece(k).image->xScale, tray) << k;
    drop(k, {300, 160});
    s->steps(20);
    EXPECT_EQ(piece(k).image->xScale, tray) << k;
  }
}

TEST_F(Puzzle13, BackButtonLeavesAtOnceAndComesBackToFullOpacity) {
  complete();
  s->steps(10);
  s->down(443, 301);
  s->step();
  EXPECT_EQ(scene->backButton()->alpha, 0.5);
  EXPECT_EQ(scene->backLabel()->alpha, 0.5);
  s->up(443, 301);
  s->step();
  EXPECT_TRUE(scene->left());
  EXPECT_TRUE(titleRequested());  // in the frame of the release
  EXPECT_EQ(scene->backButton()->alpha, 1);
  EXPECT_EQ(scene->backLabel()->alpha, 1);
}

// From the start of the game: the button takes no touch for 350 ms after the scene is built.
TEST(Puzzle13Build, BackButtonTakesTouchesOnly350MsAfterTheBuild) {
  const testing::TempDir dir;
  replay::Options o;
  o.scene = "puzzle13";
  o.settingsDir = dir.string();
  o.assetDir = GP_ASSET_DIR;
  auto s = std::make_unique<replay::Session>(o);
  puzzle13::Puzzle13* scene = nullptr;
  while (!scene && s->engine().frame() < 300) {
    s->step();
    scene = dynamic_cast<puzzle13::Puzzle13*>(s->scenes().get("puzzle13"));
  }
  ASSERT_NE(scene, nullptr);
  const double builtMs = s->engine().now();
  while (s->engine().now() + 1000.0 / 30 < builtMs + 350) {
    s->step();
    EXPECT_FALSE(scene->backButton()->hasTouchHandler()) << s->engine().now() - builtMs << " ms";
  }
  s->step();
  EXPECT_TRUE(scene->backButton()->hasTouchHandler());
  s.reset();
}

}  // namespace
}  // namespace gp
