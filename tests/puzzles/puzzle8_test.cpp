// Puzzle 8: the two-column tray, the snap boundary, the back button raised by
// pieces 5 to 8, the trucks appearing where their pieces were and their
// per-part wrap.
#include <algorithm>
#include <vector>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "puzzle/puzzle_session.h"
#include "puzzles/puzzle8_layout.h"

namespace gp {
namespace {

using Puzzle8 = testing::PuzzleSessionOf<8>;

// Pieces wait in their own slots, odd ones left, even ones right, and a
// dropped piece glides back to its own slot; pieces 7 and 8 start on top.
TEST_F(Puzzle8, PiecesWaitInTwoColumnsAndGlideBackToTheirOwnSlot) {
  const Vec2 slots[] = {{22, 38}, {62, 38}, {22, 118}, {62, 118}, {22, 198}, {62, 198}, {22, 278}, {62, 278}};
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(at(k).x, slots[k - 1].x) << "piece " << k;
    EXPECT_EQ(at(k).y, slots[k - 1].y) << "piece " << k;
  }
  const Group& g = scene->group();
  EXPECT_EQ(g.child(g.size() - 1), piece(7).image);
  EXPECT_EQ(g.child(g.size() - 2), piece(8).image);

  struct Case {
    int k;
    Vec2 at;
  };
  for (const Case& c : {Case{2, {300, 290}}, Case{2, {5, 5}}, Case{7, {400, 20}}}) {
    drop(c.k, c.at);
    s->steps(40);
    EXPECT_FALSE(piece(c.k).placed) << "piece " << c.k;
    EXPECT_LE(std::abs(at(c.k).x - slots[c.k - 1].x), 1) << "piece " << c.k;
    EXPECT_LE(std::abs(at(c.k).y - slots[c.k - 1].y), 1) << "piece " << c.k;
    EXPECT_EQ(piece(c.k).image->xScale, piece(c.k).spec->trayScale) << "piece " << c.k;
  }
  EXPECT_EQ(sounds("return1.wav"), 3);
}

// 39 off on both axes snaps (piece 6 is then set half a unit right of its
// snap centre); 40 off does not.
TEST_F(Puzzle8, SnapsStrictlyWithinForty) {
  drop(6, {201, 252});
  s->steps(30);
  EXPECT_FALSE(piece(6).placed);
  drop(6, {200, 291});
  EXPECT_TRUE(piece(6).placed);
  EXPECT_EQ(at(6).x, 161.5);
  EXPECT_EQ(at(6).y, 252);
  EXPECT_EQ(sounds("chime.wav"), 1);
  EXPECT_EQ(sounds("return1.wav"), 1);
}

// At completion both trucks stand where their pieces were, over the cover and
// the grey blocks, under the back button and the overlay, and move from the
// first show frame on.
TEST_F(Puzzle8, TrucksAppearInThePictureAndDriveUnderTheBackButton) {
  EXPECT_FALSE(scene->lower().body->visible);
  complete();  // show frame 1
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{scene->cover(), scene->greyBlock(1),
                                                                scene->greyBlock(2), scene->lower().body,
                                                                scene->lower().tyres, scene->upper().body,
                                                                scene->upper().tyres})
    EXPECT_TRUE(o->visible);
  EXPECT_FALSE(scene->bubbleFlag());
  EXPECT_TRUE(scene->lower().tyres->isPlaying());
  EXPECT_TRUE(scene->upper().tyres->isPlaying());
  EXPECT_EQ(scene->lower().body->xScale, -1);
  EXPECT_EQ(scene->lower().tyres->xScale, -0.5);
  EXPECT_EQ(scene->lower().body->x, 201);
  EXPECT_EQ(scene->lower().body->y, 244);
  EXPECT_EQ(scene->upper().body->x, 379);
  EXPECT_EQ(scene->upper().body->y, 188);

  const Group& g = scene->group();
  const size_t n = g.size();
  const DisplayObject* top[] = {scene->greyBlock(1), scene->greyBlock(2), scene->upper().body,
                                scene->upper().tyres, scene->lower().body,  scene->lower().tyres,
                                scene->backButton(), scene->backLabel(),  scene->overlay()};
  // In this order among themselves; the effects may lie between them (they
  // are kept above every show object, below the overlay).
  std::vector<const DisplayObject*> seen;
  for (size_t i = 0; i < n; ++i)
    if (std::find(std::begin(top), std::end(top), g.child(i)) != std::end(top)) seen.push_back(g.child(i));
  ASSERT_EQ(seen.size(), size_t(9));
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(seen[i], top[i]) << "from the top: " << 9 - i;
  EXPECT_EQ(g.child(n - 1), scene->overlay());
  for (int k = 1; k <= 8; ++k) EXPECT_LT(g.indexOf(piece(k).image), g.indexOf(scene->cover())) << "piece " << k;
  EXPECT_EQ(sounds("applause.wav"), 1);
}

// The lower body first wraps on show frame 401 (from 601 to -169), its tyres
// 77 frames later; the upper body on frame 481 (from -101 to 769), its tyres
// 77 later; then the offsets (-77, 21) and (77.5, 21) hold again.
TEST_F(Puzzle8, TruckPartsWrapOnTheirOwn) {
  complete();
  struct Part {
    DisplayObject* obj;
    double step, wrapBy;
    int wrapsAt = 0;
    double from = 0, to = 0;
  };
  Part parts[] = {{scene->lower().body, 1, -770},
                  {scene->lower().tyres, 1, -770},
                  {scene->upper().body, -1, 870},
                  {scene->upper().tyres, -1, 870}};
  for (int n = 2; n <= 700; ++n) {
    double before[4];
    for (int i = 0; i < 4; ++i) before[i] = parts[i].obj->x;
    s->step();
    for (int i = 0; i < 4; ++i) {
      const double moved = before[i] + parts[i].step;
      if (parts[i].obj->x == moved) continue;
      EXPECT_EQ(parts[i].obj->x, moved + parts[i].wrapBy) << "part " << i << " frame " << n;
      if (!parts[i].wrapsAt) parts[i].wrapsAt = n, parts[i].from = moved, parts[i].to = parts[i].obj->x;
    }
  }
  EXPECT_EQ(parts[0].wrapsAt, 401);
  EXPECT_EQ(parts[0].from, 601);
  EXPECT_EQ(parts[0].to, -169);
  EXPECT_EQ(parts[1].wrapsAt, 401 + 77);
  EXPECT_EQ(parts[2].wrapsAt, 481);
  EXPECT_EQ(parts[2].from, -101);
  EXPECT_EQ(parts[2].to, 769);
  EXPECT_EQ(parts[3].wrapsAt, 481 + 77);
  EXPECT_EQ(scene->lower().tyres->x - scene->lower().body->x, -77);
  EXPECT_EQ(scene->lower().tyres->y - scene->lower().body->y, 21);
  EXPECT_EQ(scene->upper().tyres->x - scene->upper().body->x, 77.5);
  EXPECT_EQ(scene->upper().tyres->y - scene->upper().body->y, 21);
}

}  // namespace
}  // namespace gp
