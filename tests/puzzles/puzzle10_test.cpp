// Puzzle 10: the faint first child, a child dropped short of its place, the
// show (telehandler driving right without end, stacking, looping smoke) and
// the replay script.
#include <gtest/gtest.h>

#include <algorithm>

#include "puzzle/puzzle_session.h"
#include "puzzles/puzzle10_layout.h"

namespace gp {
namespace {

using Puzzle10 = testing::PuzzleSessionOf<10>;

TEST_F(Puzzle10, FaintFirstChildLiesOnItsPlaceUnderTheOverlay) {
  const Picture& hint = *scene->hint();
  const Group& g = scene->group();
  EXPECT_EQ(hint.name, "kids1.png");
  EXPECT_EQ(hint.x, 136);
  EXPECT_EQ(hint.y, 81);
  EXPECT_EQ(hint.alpha, 0.2);
  EXPECT_EQ(g.indexOf(&hint), g.indexOf(scene->holes()) + 1);
  EXPECT_EQ(g.indexOf(scene->overlay()), g.indexOf(&hint) + 1);
  complete();
  s->steps(100);
  EXPECT_EQ(hint.x, 136);
  EXPECT_EQ(hint.y, 81);
  EXPECT_EQ(hint.alpha, 0.2);
  EXPECT_TRUE(hint.visible);
  EXPECT_GT(g.indexOf(scene->overlay()), g.indexOf(&hint));
}

TEST_F(Puzzle10, ChildDroppedShortOfItsPlaceStillFits) {
  // "kids4.png" (piece 3): snap centre x 367, set at (368.25, 81).
  drop(3, {330, 81});
  ASSERT_TRUE(piece(3).placed);
  EXPECT_EQ(at(3).x, 368.25);
  EXPECT_EQ(scene->effects().sparkleEmitter()->x, 368.25);
  EXPECT_EQ(scene->effects().sparkleEmitter()->y, 81);
}

TEST_F(Puzzle10, TelehandlerDrivesRightWithoutEndAndSmokeKeepsRising) {
  Picture& body = *scene->body();
  Sprite& wheels = *scene->wheels();
  Emitter& smoke = *scene->smoke();
  EXPECT_FALSE(body.visible || wheels.visible);
  EXPECT_EQ(wheels.sequence(), "drive");
  EXPECT_EQ(smoke.x, 273);
  EXPECT_EQ(smoke.y, 66);
  EXPECT_TRUE(smoke.looping());
  s->steps(30);
  EXPECT_FALSE(smoke.emitting());
  EXPECT_EQ(smoke.particleCount(), 0u);

  complete();  // the last snap's frame is show frame 1
  const Group& g = scene->group();
  EXPECT_TRUE(body.visible && wheels.visible);
  EXPECT_TRUE(wheels.isPlaying());
  EXPECT_TRUE(smoke.emitting());
  for (int n = 1; n <= 1800; ++n) {
    if (n > 1) s->step();
    if (n == 1 || n % 300 == 0) {
      EXPECT_EQ(body.x, 160 + 0.5 * n) << n;
      EXPECT_EQ(wheels.x, 129 + 0.5 * n) << n;
      EXPECT_EQ(body.y, 216);
      EXPECT_EQ(wheels.y, 230);
      // From the top: overlay, label, button, the bubbles, the three emitters
      // (smoke among them), wheels, body, cover.
      EXPECT_EQ(g.child(g.size() - 1), scene->overlay()) << n;
      EXPECT_EQ(g.child(g.size() - 2), scene->backLabel()) << n;
      EXPECT_EQ(g.child(g.size() - 3), scene->backButton()) << n;
      const size_t bubbles = scene->bubbles().size();
      EXPECT_GT(g.indexOf(&smoke), g.indexOf(&wheels)) << n;
      EXPECT_EQ(g.child(g.size() - 7 - bubbles), &wheels) << n;
      EXPECT_EQ(g.child(g.size() - 8 - bubbles), &body) << n;
      EXPECT_EQ(g.child(g.size() - 9 - bubbles), scene->cover()) << n;
    }
    if (n == 400) {
      // 10 a second with a 7 s life, started again after each 9999 ms.
      EXPECT_NEAR(double(smoke.particleCount()), 70, 3);
      EXPECT_TRUE(smoke.emitting());
    }
  }
  EXPECT_EQ(body.x, 1060);  // a minute into the show, and still going
  s->step();
  EXPECT_EQ(body.x, 1060.5);
  EXPECT_EQ(sounds("applause.wav"), 1);
}

}  // namespace
}  // namespace gp
