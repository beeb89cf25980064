// Puzzle 1: the completion show and the played-through replay script.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "puzzle/puzzle_session.h"

namespace gp {
namespace {

using testing::PuzzleSession;
using Puzzle1Show = PuzzleSession;

int indexOf(const Group& g, const DisplayObject* o) { return g.indexOf(o); }

TEST_F(Puzzle1Show, MachineDrivesLeftFor606FramesWhileTheSunRocksFiveTimes) {
  complete();  // the last snap's frame is show frame 1
  const Group& g = scene->group();
  Picture* body = scene->body();
  Picture& sun = *piece(4).image;

  // Completion: the machine replaces piece 1, raised in order under the overlay.
  EXPECT_FALSE(piece(1).image->visible);
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{scene->cover(), body, scene->tyres(), scene->arm(),
                                                               scene->eye()})
    EXPECT_TRUE(o->visible) << o->name;
  EXPECT_LT(indexOf(g, body), indexOf(g, scene->tyres()));
  EXPECT_LT(indexOf(g, scene->tyres()), indexOf(g, scene->arm()));
  EXPECT_LT(indexOf(g, scene->arm()), indexOf(g, scene->eye()));
  EXPECT_EQ(g.child(g.size() - 1), scene->overlay());
  EXPECT_EQ(scene->effects().sparkleEmitter()->x, 426);  // moved to the sun
  EXPECT_EQ(scene->effects().sparkleEmitter()->y, 39);
  EXPECT_TRUE(scene->bubbleFlag());
  EXPECT_TRUE(scene->showFlag());
  EXPECT_TRUE(scene->tyres()->isPlaying());
  EXPECT_TRUE(scene->eye()->isPlaying());
  EXPECT_EQ(body->x, 345.5);

  std::vector<int> sparkles;
  std::vector<int> eyeFrames;
  bool wasEmitting = scene->effects().sparkleEmitter()->emitting();  // the snap's sparkle
  for (int n = 2; n <= 720; ++n) {
    s->step();
    const bool emitting = scene->effects().sparkleEmitter()->emitting();
    if (emitting && !wasEmitting) sparkles.push_back(n);
    wasEmitting = emitting;
    if (n <= 20) eyeFrames.push_back(scene->eye()->frame());
    EXPECT_EQ(body->x, std::max(43.0, 346 - 0.5 * n)) << "show frame " << n;
    EXPECT_EQ(scene->eye()->x - body->x, 144);
    EXPECT_EQ(scene->tyres()->x - body->x, 78);
    EXPECT_EQ(scene->arm()->x - body->x, 76.5);
    switch (n) {
      case 15: EXPECT_EQ(sun.rotation, 45); break;
      case 43:
      case 44:
      case 45: EXPECT_EQ(sun.rotation, -39) << "show frame " << n; break;  // still at c = 44 and at the reset
      case 74: EXPECT_EQ(sun.rotation, -39 + 87); break;
      case 104: EXPECT_EQ(sun.rotation, -36); break;
      default: break;
    }
    if (n >= 281) {
      EXPECT_EQ(sun.rotation, 0) << "show frame " << n;
    }
  }
  EXPECT_EQ(sparkles, (std::vector<int>{45, 104, 163, 222, 281}));
  EXPECT_EQ(scene->rockCount(), 5);
  EXPECT_EQ(sounds("applause.wav"), 1);

  // The eye blinks once and rests open; the arm never moves; the tyres go on.
  EXPECT_NE(std::find_if(eyeFrames.begin(), eyeFrames.end(), [](int f) { return f != 5; }), eyeFrames.end());
  EXPECT_FALSE(scene->eye()->isPlaying());
  EXPECT_EQ(scene->eye()->frame(), 5);
  EXPECT_FALSE(scene->arm()->isPlaying());
  EXPECT_EQ(scene->arm()->frame(), 1);
  EXPECT_TRUE(scene->tyres()->isPlaying());
}

TEST_F(Puzzle1Show, BackKeyDuringTheShowLeavesAtOnceAndDetachesTheBubbles) {
  complete();
  s->steps(90);
  ASSERT_FALSE(scene->bubbles().empty());
  s->key("back", "down");
  s->step();
  EXPECT_TRUE(scene->left());
  EXPECT_TRUE(titleRequested());
  for (const auto& b : scene->bubbles()) EXPECT_FALSE(b.image->hasTouchHandler());
  EXPECT_TRUE(scene->effects().sparkleEmitter()->inert());
  // Frozen: the show no longer moves.
  const double x = scene->body()->x;
  s->steps(5);
  EXPECT_EQ(scene->body()->x, x);
}

}  // namespace
}  // namespace gp
