// Puzzle 2: the drum's stripes during play, the turning drum and the smoke of
// the completion show, and the played-through replay script.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "puzzle/puzzle_session.h"
#include "puzzles/puzzle2_layout.h"

namespace gp {
namespace {

using Puzzle2 = testing::PuzzleSessionOf<2>;

constexpr int kDrum = 2;

TEST_F(Puzzle2, BuildsInItsOwnDrawingOrder) {
  const Group& g = scene->group();
  std::vector<const DisplayObject*> want{scene->backdrop(),   scene->holes(),     scene->overlay(),
                                         scene->backButton(), scene->backLabel(), piece(1).image,
                                         piece(2).image,      scene->stripes(),   scene->stripes2(),
                                         piece(3).image,      scene->effects().sparkleEmitter(),
                                         scene->effects().splatEmitter(), scene->smoke()};
  ASSERT_EQ(g.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(g.child(i), want[i]) << "child " << i;
  EXPECT_EQ(scene->smoke()->name, "Smoke1");
  EXPECT_EQ(scene->smoke()->x, 257);
  EXPECT_EQ(scene->smoke()->y, 103);
  EXPECT_TRUE(scene->smoke()->looping());
  EXPECT_FALSE(scene->stripes()->hasTouchHandler());
  EXPECT_FALSE(scene->stripes2()->visible);
  EXPECT_EQ(scene->stripes2()->x, 362);
  EXPECT_EQ(scene->stripes2()->y, 147);
  EXPECT_EQ(scene->stripes2()->xScale, 1);
}

TEST_F(Puzzle2, PiecesComeToRestAtTheirSnapPositions) {
  struct Case {
    int k;
    Vec2 rest;
  };
  for (const Case& c : {Case{1, {197, 176.5}}, Case{3, {348, 199.5}}, Case{2, {362, 147}}}) {
    dropOnPlace(c.k);
    s->steps(10);
    EXPECT_TRUE(piece(c.k).placed) << "piece " << c.k;
    EXPECT_EQ(at(c.k).x, c.rest.x) << "piece " << c.k;
    EXPECT_EQ(at(c.k).y, c.rest.y) << "piece " << c.k;
    EXPECT_EQ(piece(c.k).image->xScale, 1) << "piece " << c.k;
  }
}

// The stripes' position and scale are the drum's after every frame of a press,
// a drag, a failed drop with its glide-back, and a snap.
TEST_F(Puzzle2, StripesNeverPartFromTheDrum) {
  Picture& drum = *piece(kDrum).image;
  Picture& stripes = *scene->stripes();
  auto together = [&](const char* when) {
    EXPECT_EQ(stripes.x, drum.x) << when << " at frame " << frame();
    EXPECT_EQ(stripes.y, drum.y) << when << " at frame " << frame();
    EXPECT_EQ(stripes.xScale, drum.xScale) << when << " at frame " << frame();
    EXPECT_EQ(stripes.yScale, drum.yScale) << when << " at frame " << frame();
  };
  together("in the tray");
  EXPECT_EQ(stripes.xScale, 0.4);

  // Press off-centre: the drum comes up with the stripes right above it.
  s->down(50, 160);
  s->step();
  const Group& g = scene->group();
  EXPECT_EQ(g.indexOf(&stripes), g.indexOf(&drum) + 1);
  EXPECT_GT(g.indexOf(&drum), g.indexOf(piece(3).image));
  together("pressed");
  for (int i = 1; i <= 6; ++i) {
    s->move(50 + 25 * i, 160 + 5 * i);
    s->step();
    together("dragged");
  }
  EXPECT_EQ(drum.xScale, 1);

  // Dropped far from its place: it shrinks and glides home, stripes along.
  s->up(200, 190);
  s->step();
  for (int i = 0; i < 40; ++i) {
    s->step();
    together("gliding back");
  }
  EXPECT_LE(std::abs(drum.x - 42), 1);
  EXPECT_LE(std::abs(drum.y - 155), 1);
  EXPECT_EQ(drum.xScale, 0.4);

  // A touch on the stripes reaches the drum; dropped on its place it snaps.
  s->down(stripes.x, stripes.y);
  s->step();
  s->move(362, 147);
  s->step();
  s->up(362, 147);
  s->step();
  ASSERT_TRUE(piece(kDrum).placed);
  together("snapped");
  EXPECT_EQ(stripes.x, 362);
  EXPECT_EQ(stripes.y, 147);
  s->steps(8);
  together("placed");
  EXPECT_EQ(stripes.xScale, 1);
}

TEST_F(Puzzle2, DrumTurnsEverySecondAndSmokeRisesFromCompletionOn) {
  Emitter& smoke = *scene->smoke();
  for (int k = 1; k <= 3; ++k) {
    EXPECT_FALSE(smoke.emitting()) << "before piece " << k;
    EXPECT_EQ(smoke.particleCount(), 0u);
    dropOnPlace(k);
  }
  // The last snap's frame is show frame 1.
  const Group& g = scene->group();
  Picture& a = *scene->stripes();
  Picture& b = *scene->stripes2();
  EXPECT_TRUE(scene->bubbleFlag());
  EXPECT_TRUE(scene->showFlag());
  EXPECT_TRUE(smoke.emitting());
  EXPECT_GT(g.indexOf(&b), g.indexOf(piece(3).image));
  EXPECT_EQ(g.child(g.size() - 1), scene->overlay());
  EXPECT_EQ(scene->stripeCounter(), 1);

  std::vector<int> switches;
  bool aWas = a.visible;
  for (int n = 2; n <= 600; ++n) {
    s->step();
    const bool aFirst = n % 60 < 30;
    EXPECT_EQ(a.visible, aFirst) << "show frame " << n;
    EXPECT_NE(b.visible, a.visible) << "show frame " << n;
    if (a.visible != aWas) switches.push_back(n);
    aWas = a.visible;
    EXPECT_EQ(b.x, 362);
    EXPECT_EQ(b.y, 147);
    if (n >= 300) {  // the first 9999 ms are over: the emitter has looped
      EXPECT_TRUE(smoke.emitting()) << "show frame " << n;
      EXPECT_GT(smoke.particleCount(), 0u);
    }
  }
  ASSERT_GE(switches.size(), 4u);
  EXPECT_EQ(switches[0], 30);
  EXPECT_EQ(switches[1], 60);
  EXPECT_EQ(switches[2], 90);
  EXPECT_EQ(switches[3], 120);
  // Ten puffs a second that live seven seconds; each rises from the exhaust.
  EXPECT_GE(smoke.particleCount(), 60u);
  EXPECT_LE(smoke.particleCount(), 80u);
  for (const Particle& p : smoke.particles()) {
    if (p.ageMs() > 3000) {
      EXPECT_LT(p.position.y, 103 - 20) << "a smoke puff that does not rise";
    }
  }
  EXPECT_EQ(sounds("applause.wav"), 1);
}

TEST_F(Puzzle2, BackKeyDuringTheShowStopsTheSmoke) {
  complete();
  s->steps(60);
  s->key("back", "down");
  s->step();
  EXPECT_TRUE(scene->left());
  EXPECT_TRUE(titleRequested());
  EXPECT_TRUE(scene->smoke()->inert());
  EXPECT_EQ(scene->smoke()->particleCount(), 0u);
  const bool a = scene->stripes()->visible;
  s->steps(20);  // still under the crossfade: the scene is destroyed once it ends
  EXPECT_EQ(scene->stripes()->visible, a);  // frozen
}

}  // namespace
}  // namespace gp
