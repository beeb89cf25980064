// Puzzle 7: the off-centre snap positions, the back button raised by the last
// two pieces, the jackhammer's walk with the shaking cover, the hammer that
// never stops, and the played-through replay script.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <utility>
#include <set>
#include <vector>

#include "puzzle/puzzle_session.h"
#include "puzzles/puzzle7_layout.h"

namespace gp {
namespace {

using Puzzle7 = testing::PuzzleSessionOf<7>;

// Released at `at`, piece k either snaps to `rest` or glides back to its tray.
TEST_F(Puzzle7, PiecesOneAndTwoSnapBesideTheirSnapCentres) {
  struct Case {
    int k;
    Vec2 at;
    bool snaps;
    Vec2 rest;
  };
  const Case cases[] = {
      {1, {408, 127}, false, {42, 28}},     // 40 off on x
      {1, {407, 166}, true, {367.75, 127}},  // 39 off on both axes
      {2, {370, 221}, true, {370.5, 221}},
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
      EXPECT_LE(std::abs(at(c.k).x - c.rest.x), 1) << "piece " << c.k;
      EXPECT_LE(std::abs(at(c.k).y - c.rest.y), 1) << "piece " << c.k;
      EXPECT_EQ(piece(c.k).image->xScale, 0.4);
    }
  }
  EXPECT_EQ(sounds("return1.wav"), 1);
  EXPECT_EQ(sounds("chime.wav"), 2);
}

TEST_F(Puzzle7, JackhammerWalksOffFor390FramesWhileTheCoverShakes) {
  complete();  // the last snap's frame is show frame 1
  const Group& g = scene->group();
  Picture& cover = *scene->cover();
  Picture& body = *scene->body();
  Sprite& hammer = *scene->hammer();

  EXPECT_TRUE(cover.visible);
  EXPECT_TRUE(body.visible);
  EXPECT_TRUE(hammer.visible);
  EXPECT_TRUE(scene->bubbleFlag());
  EXPECT_TRUE(scene->showFlag());
  EXPECT_EQ(hammer.sequence(), "lift");
  EXPECT_TRUE(hammer.isPlaying());
  EXPECT_EQ(hammer.xScale, 0.5);
  EXPECT_EQ(sounds("applause.wav"), 1);

  // Every frame of the show: cover over the pieces, hammer under the body,
  // the overlay on top with the back button right below it.
  auto layered = [&](int n) {
    EXPECT_GT(g.indexOf(&cover), g.indexOf(piece(6).image)) << "show frame " << n;
    EXPECT_EQ(g.indexOf(&body), g.indexOf(&hammer) + 1) << "show frame " << n;
    EXPECT_EQ(g.child(g.size() - 1), scene->overlay()) << "show frame " << n;
    EXPECT_EQ(g.child(g.size() - 2), scene->backLabel()) << "show frame " << n;
    EXPECT_EQ(g.child(g.size() - 3), scene->backButton()) << "show frame " << n;
  };
  // Entries shown (entry, frame), during the walk and after it.
  std::set<std::pair<int, int>> shown, shownLate;
  int changes = 0, lastEntry = hammer.entry();
  for (int n = 1; n <= 600; ++n) {
    if (n > 1) s->step();
    const double walked = std::min(n, 390);
    EXPECT_EQ(body.x, 180 + walked) << "show frame " << n;
    EXPECT_EQ(body.y, 180);
    EXPECT_EQ(hammer.x, 190.5 + walked) << "show frame " << n;
    EXPECT_EQ(hammer.y, 239.5);
    EXPECT_EQ(cover.x, 289);
    EXPECT_EQ(cover.y, n < 390 && n % 2 == 1 ? 156 : 160) << "show frame " << n;
    if (n % 50 == 1) layered(n);
    (n > 390 ? shownLate : shown).insert({hammer.entry(), hammer.frame()});
    if (hammer.entry() != lastEntry) ++changes;
    lastEntry = hammer.entry();
  }
  EXPECT_EQ(scene->showCounter(), 0);
  // 100 ms for 1, 3, 1 at 30 frames a second: about one entry a frame, for ever.
  const std::set<std::pair<int, int>> lift{{0, 1}, {1, 3}, {2, 1}};
  EXPECT_EQ(shown, lift);
  EXPECT_EQ(shownLate, lift);
  EXPECT_GE(changes, 600 - 20);
  EXPECT_TRUE(hammer.isPlaying());
  EXPECT_EQ(sounds("applause.wav"), 1);
}

}  // namespace
}  // namespace gp
