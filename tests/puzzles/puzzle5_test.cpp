// Puzzle 5: glide-back from both sides, the back button raised by the last
// two pieces, the show's layering, the drive with its per-part wrap, and the
// played-through replay script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "puzzle/puzzle_session.h"
#include "puzzles/puzzle5_layout.h"

namespace gp {
namespace {

using Puzzle5 = testing::PuzzleSessionOf<5>;

// Dropped away from its place, a piece comes back to within 1 of its tray
// position, whichever side it comes from, and shrinks back to its tray scale.
TEST_F(Puzzle5, DroppedPiecesGlideBackFromEitherSide) {
  struct Case {
    int k;
    Vec2 at;
  };
  const Case cases[] = {
      {1, {260, 190}},  // right and below
      {2, {8, 6}},      // left and above
      {5, {300, 30}},   // right and above
      {6, {5, 310}},    // left and below (of tray y 283)
  };
  for (const Case& c : cases) {
    drop(c.k, c.at);
    s->steps(60);
    const auto tray = piece(c.k).spec->tray;
    EXPECT_FALSE(piece(c.k).placed) << "piece " << c.k;
    EXPECT_LE(std::abs(at(c.k).x - tray.x), 1) << "piece " << c.k;
    EXPECT_LE(std::abs(at(c.k).y - tray.y), 1) << "piece " << c.k;
    EXPECT_EQ(piece(c.k).image->xScale, piece(c.k).spec->trayScale) << "piece " << c.k;
  }
  EXPECT_EQ(sounds("return1.wav"), 4);
}

// The show: cover over the pieces, the machines over the cover (roller drum,
// body, tyres, then the grader), bubbles over the machines, and the back
// button, its label and the overlay on top; applause once.
TEST_F(Puzzle5, ShowLayersTheMachinesUnderBubblesAndTheBackButton) {
  complete();
  const Group& g = scene->group();
  EXPECT_TRUE(scene->bubbleFlag());
  EXPECT_TRUE(scene->showFlag());
  EXPECT_TRUE(scene->cover()->visible);
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{scene->roller().drum, scene->roller().body,
                                                                scene->roller().tyres, scene->grader().body,
                                                                scene->grader().tyres})
    EXPECT_TRUE(o->visible);
  for (Sprite* sp : {scene->grader().tyres, scene->roller().tyres, scene->roller().drum}) EXPECT_TRUE(sp->isPlaying());
  EXPECT_EQ(scene->roller().drum->sequence(), "lift");
  EXPECT_EQ(scene->roller().tyres->sequence(), "drive");
  EXPECT_EQ(scene->grader().body->xScale, -0.36);
  EXPECT_EQ(scene->grader().tyres->xScale, -0.36);
  EXPECT_EQ(scene->grader().tyres->yScale, 0.36);

  for (int n = 1; n <= 120; ++n) {
    if (n > 1) s->step();
    if (n % 30 != 1 && n != 120) continue;
    EXPECT_GT(g.indexOf(scene->cover()), g.indexOf(piece(6).image)) << "show frame " << n;
    const int drum = g.indexOf(scene->roller().drum);
    EXPECT_GT(drum, g.indexOf(scene->cover()));
    EXPECT_EQ(g.indexOf(scene->roller().body), drum + 1) << "show frame " << n;
    EXPECT_EQ(g.indexOf(scene->roller().tyres), drum + 2) << "show frame " << n;
    EXPECT_EQ(g.indexOf(scene->grader().body), drum + 3) << "show frame " << n;
    EXPECT_EQ(g.indexOf(scene->grader().tyres), drum + 4) << "show frame " << n;
    for (const auto& b : scene->bubbles()) EXPECT_GT(g.indexOf(b.image), drum + 4) << "show frame " << n;
    EXPECT_EQ(g.child(g.size() - 1), scene->overlay()) << "show frame " << n;
    EXPECT_EQ(g.child(g.size() - 2), scene->backLabel()) << "show frame " << n;
    EXPECT_EQ(g.child(g.size() - 3), scene->backButton()) << "show frame " << n;
  }
  EXPECT_FALSE(scene->bubbles().empty());
  EXPECT_EQ(sounds("applause.wav"), 1);
}

// Each part wraps on its own: the grader's body in show frame 613, its tyres
// 70 frames later; afterwards both machines hold their offsets again. The
// machines never stop.
TEST_F(Puzzle5, PartsWrapOnTheirOwnAndNeverStop) {
  complete();  // show frame 1: every part has moved once
  Picture& gBody = *scene->grader().body;
  Sprite& gTyres = *scene->grader().tyres;
  Picture& rBody = *scene->roller().body;
  Sprite& rTyres = *scene->roller().tyres;
  Sprite& drum = *scene->roller().drum;
  EXPECT_NEAR(gBody.x, 171.7, 1e-9);
  EXPECT_NEAR(gTyres.x, 122.7, 1e-9);
  EXPECT_NEAR(rBody.x, 379.3, 1e-9);
  EXPECT_NEAR(drum.x, 394.8, 1e-9);

  int bodyWrap = 0, tyresWrap = 0, rollerWraps = 0;
  for (int n = 2; n <= 2000; ++n) {
    const double gb = gBody.x, gt = gTyres.x, rb = rBody.x, rt = rTyres.x, rd = drum.x;
    s->step();
    if (gBody.x < gb) {
      if (!bodyWrap) bodyWrap = n;
      EXPECT_NEAR(gBody.x, gb + 0.7 - 770, 1e-9);
    } else {
      EXPECT_NEAR(gBody.x, gb + 0.7, 1e-9) << "show frame " << n;
    }
    if (gTyres.x < gt && !tyresWrap) tyresWrap = n;
    for (auto [now, before] : {std::pair{rBody.x, rb}, std::pair{rTyres.x, rt}, std::pair{drum.x, rd}}) {
      if (now > before) {
        ++rollerWraps;
        EXPECT_NEAR(now, before - 0.7 + 870, 1e-9) << "show frame " << n;
      } else {
        EXPECT_NEAR(now, before - 0.7, 1e-9) << "show frame " << n;
      }
    }
    EXPECT_LE(gBody.x, 600);
    EXPECT_LE(gTyres.x, 600);
    for (double x : {rBody.x, rTyres.x, drum.x}) EXPECT_GE(x, -100);
    if (n == tyresWrap + 1 && tyresWrap) {
      EXPECT_NEAR(gTyres.x - gBody.x, -49, 1e-6);
    }
  }
  EXPECT_EQ(bodyWrap, 613);
  EXPECT_EQ(tyresWrap, bodyWrap + 70);
  EXPECT_NEAR(gTyres.x - gBody.x, -49, 1e-6);
  EXPECT_NEAR(rTyres.x - rBody.x, 17, 1e-6);
  EXPECT_NEAR(drum.x - rBody.x, 15.5, 1e-6);
  EXPECT_GE(rollerWraps, 6);  // each roller part has gone round at least twice
  for (Sprite* sp : {&gTyres, &rTyres, &drum}) EXPECT_TRUE(sp->isPlaying());
  EXPECT_EQ(sounds("applause.wav"), 1);
}

}  // namespace
}  // namespace gp
