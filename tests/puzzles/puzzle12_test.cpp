// Puzzle 12: the fractional snap boundary, shape10's own tray scale, the show
// (heart, oval and circle each stopping in their own frame, the circle's turn
// stopping with its move, the stacking) and the replay script.
#include <gtest/gtest.h>

#include <algorithm>

#include "puzzle/puzzle_session.h"
#include "puzzles/puzzle12_layout.h"

namespace gp {
namespace {

using Puzzle12 = testing::PuzzleSessionOf<12>;

TEST_F(Puzzle12, FractionalSnapCentreDecidesAtFortyUnits) {
  // "shape3.png" is piece 6, snap centre (262, 98.5).
  drop(6, {302, 98.5});
  EXPECT_FALSE(piece(6).placed);
  s->steps(40);
  drop(6, {301.9, 98.5});
  EXPECT_TRUE(piece(6).placed);
  EXPECT_EQ(at(6).x, 262);
  EXPECT_EQ(at(6).y, 98.5);
}

TEST_F(Puzzle12, ShapeTenShrinksBackToItsOwnTrayScale) {
  for (int k : {7, 3}) {  // "shape10.png" at 0.4, "shape4.png" at 0.5
    const double tray = piece(k).spec->trayScale;
    EXPECT_EQ(piece(k).image->xScale, tray);
    drop(k, {200, 160});
    s->steps(20);
    EXPECT_EQ(piece(k).image->xScale, tray) << k;
    EXPECT_EQ(piece(k).image->yScale, tray) << k;
  }
  EXPECT_EQ(piece(7).spec->trayScale, 0.4);
}

TEST_F(Puzzle12, ShapesLeaveAndStopEachInItsOwnFrame) {
  Picture& heart = *scene->heart();
  Picture& circle = *scene->circle();
  Picture& oval = *scene->oval();
  EXPECT_FALSE(heart.visible || circle.visible || oval.visible);
  complete();  // the last snap's frame is show frame 1
  const Group& g = scene->group();
  EXPECT_TRUE(heart.visible && circle.visible && oval.visible);
  // Above the cover: circle, oval, heart, the sparkle and splat emitters,
  // then the back button and its label.
  EXPECT_EQ(g.indexOf(&circle), g.indexOf(scene->cover()) + 1);
  EXPECT_EQ(g.indexOf(&oval), g.indexOf(&circle) + 1);
  EXPECT_EQ(g.indexOf(&heart), g.indexOf(&oval) + 1);
  EXPECT_EQ(g.indexOf(scene->backButton()), g.indexOf(&heart) + 3);

  struct Stop {
    Picture* shape;
    int frame;  // the last show frame in which it moves
    double x;
  };
  const Stop stops[] = {{&heart, 1430, 870}, {&circle, 2304, -870}, {&oval, 2552, -870}};
  for (int n = 1; n <= 2600; ++n) {
    if (n > 1) s->step();
    for (const Stop& st : stops) {
      if (n == st.frame - 1 || n == st.frame || n == 2600) {
        const double start = st.shape == &heart ? 155 : st.shape == &circle ? 282 : 406;
        const double dir = st.shape == &heart ? 1 : -1;
        EXPECT_EQ(st.shape->x, n >= st.frame ? st.x : start + dir * 0.5 * n) << st.shape->name << " " << n;
      }
    }
    if (n == 2304 || n == 2305) {
      EXPECT_EQ(circle.rotation, -4.0 * 2304) << n;
    }
    if (n == 2303) {
      EXPECT_EQ(circle.rotation, -4.0 * 2303);
    }
    if (n % 500 == 0) {
      EXPECT_EQ(g.child(g.size() - 1), scene->overlay()) << n;
      EXPECT_LT(g.indexOf(scene->backLabel()), g.indexOf(scene->bubbles().front().image)) << n;
    }
  }
  EXPECT_EQ(heart.y, 54);
  EXPECT_EQ(oval.y, 61);
  EXPECT_EQ(circle.y, 98.5);
  EXPECT_EQ(sounds("applause.wav"), 1);
}

}  // namespace
}  // namespace gp
