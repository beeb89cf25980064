// Puzzle 6: the off-centre snap positions, the glide back from either side,
// the back button raised by the last two pieces, the show's timeline (lift,
// lower, the load flying up and spinning with sparkles) and the replay script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "puzzle/puzzle_session.h"
#include "puzzles/puzzle6_layout.h"

namespace gp {
namespace {

using Puzzle6 = testing::PuzzleSessionOf<6>;

// Released at `at`, piece k either snaps to `rest` or glides back to its tray.
TEST_F(Puzzle6, PiecesSnapBesideTheirSnapCentresOrGlideBack) {
  struct Case {
    int k;
    Vec2 at;
    bool snaps;
    Vec2 rest;
  };
  const Case cases[] = {
      {1, {483, 150}, false, {42, 28}},     // 40 off on x
      {1, {5, 310}, false, {42, 28}},       // left of and below its tray place
      {1, {482, 189}, true, {443, 150.5}},  // 39 off on both axes
      {3, {367, 129}, true, {367.5, 129.5}},
      {5, {172, 105.5}, true, {172.5, 105.5}},
      {6, {245, 53.5}, true, {244.5, 53.5}},
  };
  for (const Case& c : cases) {
    drop(c.k, c.at);
    s->steps(40);
    EXPECT_EQ(piece(c.k).placed, c.snaps) << "piece " << c.k << " at " << c.at.x << "," << c.at.y;
    if (c.snaps) {
      EXPECT_EQ(at(c.k).x, c.rest.x) << "piece " << c.k;
      EXPECT_EQ(at(c.k).y, c.rest.y) << "piece " << c.k;
      EXPECT_EQ(piece(c.k).image->xScale, 1);
    } else {
      EXPECT_LE(std::abs(at(c.k).x - c.rest.x), 1) << "piece " << c.k << " from " << c.at.x << "," << c.at.y;
      EXPECT_LE(std::abs(at(c.k).y - c.rest.y), 1) << "piece " << c.k << " from " << c.at.x << "," << c.at.y;
      EXPECT_EQ(piece(c.k).image->xScale, 0.4);
    }
  }
  EXPECT_EQ(sounds("return1.wav"), 2);
  EXPECT_EQ(sounds("chime.wav"), 4);
}

TEST_F(Puzzle6, BoomLiftsLowersOnceAndTheLoadFliesUpAndSpins) {
  Picture& load = *scene->load();
  const Group& g = scene->group();
  EXPECT_TRUE(load.visible);
  EXPECT_FALSE(scene->body()->visible);
  EXPECT_FALSE(scene->boom()->visible);
  EXPECT_GT(g.indexOf(&load), g.indexOf(piece(6).image));

  complete();  // the last snap's frame is show frame 1
  Sprite& boom = *scene->boom();
  EXPECT_TRUE(scene->cover()->visible);
  EXPECT_TRUE(scene->body()->visible);
  EXPECT_TRUE(boom.visible);
  EXPECT_TRUE(scene->bubbleFlag());
  EXPECT_EQ(boom.sequence(), "lift");
  EXPECT_EQ(boom.frame(), 1);  // the boom of the placed pieces
  EXPECT_EQ(boom.xScale, 0.5);
  EXPECT_EQ(sounds("applause.wav"), 1);

  std::vector<int> sparkles, lowerStarts;
  bool wasEmitting = scene->effects().sparkleEmitter()->emitting();  // the last snap's sparkle
  std::string lastSequence = boom.sequence();
  for (int n = 1; n <= 600; ++n) {
    if (n > 1) s->step();
    const double y = n < 150 ? 244 : std::max(136.0, 244 - 9.0 * (n - 149));
    EXPECT_EQ(load.x, 176) << "show frame " << n;
    EXPECT_EQ(load.y, y) << "show frame " << n;
    EXPECT_EQ(load.rotation, n < 161 ? 0 : 4.0 * (n - 160)) << "show frame " << n;
    EXPECT_EQ(scene->loadReleased(), n >= 150) << "show frame " << n;
    if (n == 149) {
      EXPECT_EQ(boom.sequence(), "lift");
      EXPECT_EQ(boom.frame(), 6);  // "lift" is over and holds its last frame
      EXPECT_FALSE(boom.isPlaying());
    }
    if (boom.sequence() != lastSequence) lowerStarts.push_back(n);
    lastSequence = boom.sequence();
    if (n >= 161) {
      EXPECT_EQ(scene->effects().sparkleEmitter()->x, 176) << "show frame " << n;
      EXPECT_EQ(scene->effects().sparkleEmitter()->y, 136) << "show frame " << n;
    }
    const bool emitting = scene->effects().sparkleEmitter()->emitting();
    if (emitting && !wasEmitting) sparkles.push_back(n);
    wasEmitting = emitting;
    if (n % 50 == 0) {
      EXPECT_EQ(g.indexOf(scene->body()), g.indexOf(&boom) + 1) << "show frame " << n;
      EXPECT_EQ(g.indexOf(&load), g.indexOf(scene->body()) + 1) << "show frame " << n;
      EXPECT_EQ(g.child(g.size() - 1), scene->overlay()) << "show frame " << n;
      EXPECT_EQ(g.child(g.size() - 2), scene->backLabel()) << "show frame " << n;
      EXPECT_EQ(g.child(g.size() - 3), scene->backButton()) << "show frame " << n;
    }
  }
  EXPECT_EQ(lowerStarts, std::vector<int>{150});
  EXPECT_EQ(boom.sequence(), "lower");
  EXPECT_EQ(boom.frame(), 1);
  EXPECT_EQ(sparkles, (std::vector<int>{225, 299, 373, 447, 521, 595}));
  EXPECT_EQ(sounds("applause.wav"), 1);
}

}  // namespace
}  // namespace gp
