// Puzzle 4: the snap boundary, the back button raised by the last two pieces,
// the show's layering, the rollers' per-part wrap, and the masked bands.
#include <algorithm>
#include <vector>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>

#include "puzzle/puzzle_session.h"
#include "puzzles/puzzle4_layout.h"
#include "storage/temp_dir.h"

namespace gp {
namespace {

using Puzzle4 = testing::PuzzleSessionOf<4>;

// 39 units off on both axes still snaps (and the piece is set to its snap
// position, two right of its snap centre); 40 off glides back to the tray.
TEST_F(Puzzle4, SnapsStrictlyWithinFortyAndGlidesBackOtherwise) {
  struct Case {
    int k;
    Vec2 at;
    bool snaps;
    Vec2 restsAt;
  };
  const Case cases[] = {
      {5, {334, 78}, false, {42, 238}},
      {3, {300, 30}, false, {42, 138}},
      {5, {333, 117}, true, {296, 78}},  // the same piece, once back in the tray
      {2, {119, 248}, true, {157.5, 210}},
  };
  for (const Case& c : cases) {
    const int returns = sounds("return1.wav");
    drop(c.k, c.at);
    s->steps(40);
    EXPECT_EQ(piece(c.k).placed, c.snaps) << "piece " << c.k;
    EXPECT_EQ(sounds("return1.wav") - returns, c.snaps ? 0 : 1) << "piece " << c.k;
    EXPECT_LE(std::abs(at(c.k).x - c.restsAt.x), c.snaps ? 0 : 1) << "piece " << c.k;
    EXPECT_LE(std::abs(at(c.k).y - c.restsAt.y), c.snaps ? 0 : 1) << "piece " << c.k;
    EXPECT_EQ(piece(c.k).image->xScale, c.snaps ? 1 : 0.2) << "piece " << c.k;
  }
}

// The rollers wait below the hole picture; from the show on they drive above
// the cover, the grey blocks and the back button, beneath the frame overlay.
TEST_F(Puzzle4, RollersDriveAboveTheCoverAndBlocksBelowTheOverlay) {
  const Group& g = scene->group();
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{scene->roller().drum, scene->roller().body,
                                                                scene->roller().tyres, scene->vibratory().body,
                                                                scene->vibratory().tyres})
    EXPECT_LT(g.indexOf(o), g.indexOf(scene->holes()));
  EXPECT_FALSE(scene->cover()->visible);
  EXPECT_FALSE(scene->greyBlock(1)->visible);
  EXPECT_FALSE(scene->vibratory().tyres->isPlaying());

  complete();
  EXPECT_TRUE(scene->cover()->visible);
  EXPECT_TRUE(scene->greyBlock(1)->visible);
  EXPECT_TRUE(scene->greyBlock(2)->visible);
  EXPECT_FALSE(scene->bubbleFlag());
  for (Sprite* sp : {scene->vibratory().tyres, scene->roller().tyres, scene->roller().drum})
    EXPECT_TRUE(sp->isPlaying());
  EXPECT_EQ(scene->roller().drum->sequence(), "lift");
  EXPECT_EQ(scene->vibratory().body->xScale, -0.5);
  EXPECT_EQ(scene->vibratory().tyres->xScale, -0.5);
  EXPECT_EQ(sounds("applause.wav"), 1);

  const size_t n = g.size();
  const DisplayObject* top[] = {scene->greyBlock(1),     scene->greyBlock(2),    scene->roller().drum,
                                scene->roller().body,     scene->roller().tyres,   scene->vibratory().body,
                                scene->vibratory().tyres, scene->overlay()};
  // In this order among themselves; the effects may lie between them (they
  // are kept above every show object, below the overlay).
  std::vector<const DisplayObject*> seen;
  for (size_t i = 0; i < n; ++i)
    if (std::find(std::begin(top), std::end(top), g.child(i)) != std::end(top)) seen.push_back(g.child(i));
  ASSERT_EQ(seen.size(), size_t(8));
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(seen[i], top[i]) << "from the top: " << 8 - i;
  EXPECT_EQ(g.child(n - 1), scene->overlay());
  EXPECT_GT(g.indexOf(scene->greyBlock(1)), g.indexOf(scene->cover()));
  // The back button and its label stay above the effects, so above the
  // rollers too (which never reach down to them), beneath the overlay.
  EXPECT_EQ(g.child(n - 2), scene->backLabel());
  EXPECT_EQ(g.child(n - 3), scene->backButton());
}

// Each part wraps on its own: the vibratory body at show frame 811 (from 601
// to -169), its tyres 75 frames later; the road roller's body at 696, its
// tyres 22 and its drum 24 frames later. Then the offsets hold again.
TEST_F(Puzzle4, RollerPartsWrapOnTheirOwn) {
  complete();  // show frame 1
  struct Part {
    DisplayObject* obj;
    double step, wrapBy;
    int wrapsAt = 0;
  };
  Part parts[] = {{scene->vibratory().body, 1, -770},
                  {scene->vibratory().tyres, 1, -770},
                  {scene->roller().body, -1, 870},
                  {scene->roller().tyres, -1, 870},
                  {scene->roller().drum, -1, 870}};
  EXPECT_EQ(scene->vibratory().body->x, -209);
  EXPECT_EQ(scene->roller().body->x, 594);
  for (int n = 2; n <= 1000; ++n) {
    double before[5];
    for (int i = 0; i < 5; ++i) before[i] = parts[i].obj->x;
    s->step();
    for (int i = 0; i < 5; ++i) {
      const double moved = before[i] + parts[i].step;
      if (parts[i].obj->x != moved) {
        EXPECT_EQ(parts[i].obj->x, moved + parts[i].wrapBy) << "part " << i << " frame " << n;
        if (!parts[i].wrapsAt) parts[i].wrapsAt = n;
      }
    }
    if (n == 811) {
      EXPECT_EQ(scene->vibratory().body->x, -169);
    }
  }
  EXPECT_EQ(parts[0].wrapsAt, 811);
  EXPECT_EQ(parts[1].wrapsAt, 811 + 75);
  EXPECT_EQ(parts[2].wrapsAt, 696);
  EXPECT_EQ(parts[3].wrapsAt, 696 + 22);
  EXPECT_EQ(parts[4].wrapsAt, 696 + 24);
  const DisplayObject& vb = *scene->vibratory().body;
  EXPECT_EQ(scene->vibratory().tyres->x - vb.x, -75);
  EXPECT_EQ(scene->vibratory().tyres->y - vb.y, 24);
  EXPECT_EQ(scene->roller().tyres->x - scene->roller().body->x, 22);
  EXPECT_EQ(scene->roller().drum->x - scene->roller().body->x, 24);
}

// On a 2.17:1 screen the bands beyond the full-screen art stay one flat mask
// colour while the rollers come in from off the picture: nothing waiting or
// wrapping outside the picture is in sight.
TEST(Puzzle4Wide, RollersOffThePictureStayOutOfSight) {
  const testing::TempDir dir;
  replay::Options o;
  o.scene = "puzzle4";
  o.width = 2400;
  o.height = 1080;
  o.settingsDir = dir.string();
  o.assetDir = GP_ASSET_DIR;
  {
    replay::Session s(o);
    s.steps(170);
    for (const auto& p : puzzle4::kPieces) {
      s.down(p.tray.x, p.tray.y);
      s.step();
      s.move(p.snapCentre.x, p.snapCentre.y);
      s.step();
      s.up(p.snapCentre.x, p.snapCentre.y);
      s.step();
    }
    auto* scene = dynamic_cast<puzzle4::Puzzle4*>(s.scenes().get("puzzle4"));
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->showFlag());
    s.steps(60);  // the vibratory roller's drum reaches into the left band
    ASSERT_GT(scene->vibratory().tyres->x + 240 * 0.5, -115);
    s.engine().render();
    const int band = 29;  // content x beyond -106.5 and 586.5
    const uint32_t mask = s.display().pixel(0, 0) & 0xffffff;
    int other = 0;
    for (int y = 0; y < 1080; ++y)
      for (int x : {0, band / 2, band, 2399 - band, 2399}) other += (s.display().pixel(x, y) & 0xffffff) != mask;
    EXPECT_EQ(other, 0);
  }
}

}  // namespace
}  // namespace gp
