// Puzzle 3: piece 2's resting place, the back button over piece 5, the dance
// of the digits with its sparkles, and the played-through replay script.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <set>
#include <vector>

#include "puzzle/puzzle_session.h"
#include "puzzles/puzzle3_layout.h"

namespace gp {
namespace {

using Puzzle3 = testing::PuzzleSessionOf<3>;

TEST_F(Puzzle3, BuildsInItsOwnDrawingOrderWithTheShowHidden) {
  const Group& g = scene->group();
  const auto& d = scene->digits();
  std::vector<const DisplayObject*> want{scene->backdrop(),
                                         scene->holes(),
                                         scene->overlay(),
                                         scene->backButton(),
                                         scene->backLabel(),
                                         piece(1).image,
                                         piece(2).image,
                                         piece(3).image,
                                         piece(4).image,
                                         piece(5).image,
                                         d[0],
                                         d[1],
                                         d[2],
                                         d[3],
                                         scene->coverStrip(),
                                         scene->effects().sparkleEmitter(),
                                         scene->effects().splatEmitter()};
  ASSERT_EQ(g.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(g.child(i), want[i]) << "child " << i;
  const std::vector<const DisplayObject*> show{scene->coverStrip(), d[0], d[1], d[2], d[3]};
  for (const DisplayObject* o : show) EXPECT_FALSE(o->visible) << o->name;
  EXPECT_EQ(scene->holes()->name, "yarderback.png");
}

TEST_F(Puzzle3, PiecesRestAtTheirSnapPositionsAndSparkleThere) {
  struct Case {
    int k;
    Vec2 rest;
  };
  // Piece 2 rests one unit left of its snap centre (195, 81).
  for (const Case& c : {Case{2, {194, 81}}, Case{1, {296, 159}}, Case{3, {194, 240}}, Case{4, {387, 81}}}) {
    dropOnPlace(c.k);
    const Emitter& e1 = *scene->effects().sparkleEmitter();
    EXPECT_TRUE(e1.emitting()) << "piece " << c.k;
    EXPECT_EQ(e1.x, c.rest.x) << "piece " << c.k;
    EXPECT_EQ(e1.y, c.rest.y) << "piece " << c.k;
    s->steps(10);
    EXPECT_TRUE(piece(c.k).placed) << "piece " << c.k;
    EXPECT_EQ(at(c.k).x, c.rest.x) << "piece " << c.k;
    EXPECT_EQ(at(c.k).y, c.rest.y) << "piece " << c.k;
    EXPECT_EQ(piece(c.k).image->xScale, 1) << "piece " << c.k;
  }
  EXPECT_FALSE(scene->showFlag());
}

// Piece 5 lies beside the back button: snapping it puts the button, then its
// label, back on top, whether it comes first or last.
TEST_F(Puzzle3, BackButtonAndLabelAreDrawnAbovePieceFive) {
  const Group& g = scene->group();
  auto buttonOnTopOf = [&](const DisplayObject* o) {
    EXPECT_GT(g.indexOf(scene->backButton()), g.indexOf(o)) << o->name;
    EXPECT_EQ(g.indexOf(scene->backLabel()), g.indexOf(scene->backButton()) + 1);
  };
  dropOnPlace(5);
  ASSERT_TRUE(piece(5).placed);
  buttonOnTopOf(piece(5).image);
  EXPECT_EQ(g.child(g.size() - 1), scene->backLabel());

  // A piece snapped later comes up over the button; only piece 5 raises it.
  dropOnPlace(4);
  EXPECT_GT(g.indexOf(piece(4).image), g.indexOf(scene->backLabel()));
}

TEST_F(Puzzle3, CompletionRaisesStripDigitsAndButtonInOrder) {
  complete();  // piece 5 last; this frame is show frame 1
  const Group& g = scene->group();
  const auto& d = scene->digits();
  EXPECT_TRUE(scene->bubbleFlag());
  EXPECT_TRUE(scene->showFlag());
  EXPECT_TRUE(scene->coverStrip()->visible);
  for (const Picture* p : d) EXPECT_TRUE(p->visible) << p->name;
  for (int k = 1; k <= 5; ++k) EXPECT_LT(g.indexOf(piece(k).image), g.indexOf(scene->coverStrip())) << k;
  EXPECT_LT(g.indexOf(scene->coverStrip()), g.indexOf(d[0]));
  for (size_t i = 1; i < 4; ++i) EXPECT_LT(g.indexOf(d[i - 1]), g.indexOf(d[i]));
  EXPECT_LT(g.indexOf(d[3]), g.indexOf(scene->backButton()));
  EXPECT_EQ(g.indexOf(scene->backLabel()), g.indexOf(scene->backButton()) + 1);
  EXPECT_EQ(g.child(g.size() - 1), scene->overlay());  // the show step's first raise
  EXPECT_EQ(scene->danceCounter(), 1);
  EXPECT_EQ(sounds("applause.wav"), 1);
}

// Show frames 1..n: the 4 swings +60/-60 degrees, the 7 slides between x 216
// and 276, the 5 bobs between y 256 and 286, the 2 spins -3 degrees a frame;
// a sparkle at a digit at the end of every cycle (show frames 45, 105, ...),
// and whole cycles after the first bring the digits back exactly.
TEST_F(Puzzle3, DigitsDanceWithoutDriftAndSparkleAtEveryCycleEnd) {
  complete();
  const auto& d = scene->digits();
  const Emitter& e1 = *scene->effects().sparkleEmitter();
  Picture& four = *d[0];
  Picture& seven = *d[1];
  Picture& five = *d[2];
  Picture& two = *d[3];

  std::vector<int> sparkles;
  std::vector<int> picked;  // index into d, per sparkle
  std::array<double, 3> afterFirst{};
  bool wasEmitting = e1.emitting();  // the snap's sparkle
  constexpr int kLast = 45 + 60 * 40;
  for (int n = 1; n <= kLast; ++n) {
    if (n > 1) s->step();
    EXPECT_EQ(two.rotation, -3.0 * n) << "show frame " << n;
    ASSERT_GE(four.rotation, -60) << "show frame " << n;
    ASSERT_LE(four.rotation, 60) << "show frame " << n;
    ASSERT_GE(seven.x, 216) << "show frame " << n;
    ASSERT_LE(seven.x, 276) << "show frame " << n;
    ASSERT_GE(five.y, 256) << "show frame " << n;
    ASSERT_LE(five.y, 286) << "show frame " << n;
    EXPECT_EQ(seven.y, 271);
    EXPECT_EQ(five.x, 330);
    EXPECT_EQ(four.x, 150);
    EXPECT_EQ(four.y, 271);
    if (n == 15) {
      EXPECT_EQ(four.rotation, 60);
      EXPECT_EQ(seven.x, 216);
      EXPECT_EQ(five.y, 256);
    }
    const bool emitting = e1.emitting();
    if (emitting && !wasEmitting) {
      sparkles.push_back(n);
      int at = -1;
      for (int i = 0; i < 4; ++i)
        if (e1.x == d[size_t(i)]->x && e1.y == d[size_t(i)]->y) at = i;
      EXPECT_GE(at, 0) << "sparkle away from every digit at show frame " << n;
      picked.push_back(at);
    }
    wasEmitting = emitting;
    if (n == 45) {
      EXPECT_EQ(four.rotation, -60);
      EXPECT_EQ(seven.x, 276);
      EXPECT_EQ(five.y, 286);
      EXPECT_EQ(scene->danceCounter(), -15);
      afterFirst = {four.rotation, seven.x, five.y};
    }
    if (n > 45 && (n - 45) % 60 == 0) {
      EXPECT_EQ(four.rotation, afterFirst[0]) << "show frame " << n;
      EXPECT_EQ(seven.x, afterFirst[1]) << "show frame " << n;
      EXPECT_EQ(five.y, afterFirst[2]) << "show frame " << n;
    }
  }
  ASSERT_EQ(sparkles.size(), 41u);
  for (size_t i = 0; i < sparkles.size(); ++i) EXPECT_EQ(sparkles[i], 45 + 60 * int(i));

  // Over 41 random picks every digit comes up, and some digit twice in a row.
  std::set<int> seen(picked.begin(), picked.end());
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
  bool repeat = false;
  for (size_t i = 1; i < picked.size(); ++i) repeat = repeat || picked[i] == picked[i - 1];
  EXPECT_TRUE(repeat);
}

}  // namespace
}  // namespace gp
