// Easy placing: a tap lifts a tray piece, a tap on the picture puts it there
// and releases it as a drop would; dragging keeps working.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "puzzles/puzzle1.h"
#include "puzzles/puzzle1_layout.h"
#include "replay/replay.h"
#include "storage/temp_dir.h"

namespace gp {
namespace {

class EasyPlacing : public ::testing::Test {
 protected:
  void start(bool easy) {
    std::ofstream(dir.path() / "settings.json") << (easy ? R"({"easyplacing": true})" : "{}");
    replay::Options o;
    o.scene = "puzzle1";
    o.settingsDir = dir.path().string();
    o.assetDir = GP_ASSET_DIR;
    s = std::make_unique<replay::Session>(o);
    s->steps(170);
    scene = dynamic_cast<puzzle1::Puzzle1*>(s->scenes().get("puzzle1"));
    ASSERT_NE(scene, nullptr);
  }
  void tap(double x, double y, int id = 0) {
    s->down(x, y, id);
    s->step();
    s->up(x, y, id);
    s->step();
  }
  void tapPiece(int k) { tap(scene->piece(k).image->x, scene->piece(k).image->y); }

  testing::TempDir dir;
  std::unique_ptr<replay::Session> s;
  puzzle1::Puzzle1* scene = nullptr;
};

TEST_F(EasyPlacing, TapsAloneCompleteThePuzzle) {
  start(true);
  for (const auto& spec : puzzle1::kPieces) {
    tapPiece(spec.index);
    s->steps(5);
    EXPECT_TRUE(scene->piece(spec.index).held) << "piece " << spec.index;
    EXPECT_EQ(scene->piece(spec.index).image->xScale, 1) << "grows while lifted";
    tap(spec.snapCentre.x, spec.snapCentre.y);
    EXPECT_TRUE(scene->piece(spec.index).placed) << "piece " << spec.index;
  }
  EXPECT_TRUE(scene->showFlag());
}

// A tap away from the place sends the piece home from there; a second lift
// drops the first; a tap on the lifted piece puts it down; a drag still
// snaps; a finger holding the lifted piece keeps it from the picture's tap.
TEST_F(EasyPlacing, OtherTapsAndDragsBehaveAsDrops) {
  start(true);
  puzzle::Piece& sign = scene->piece(3);
  puzzle::Piece& sun = scene->piece(4);
  tapPiece(3);
  tap(300, 60);
  EXPECT_FALSE(sign.held);
  EXPECT_FALSE(sign.placed);
  EXPECT_GT(sign.image->x, 250);  // set where tapped, already gliding home
  s->steps(60);
  EXPECT_NEAR(sign.image->x, 42, 1);

  tapPiece(3);
  tapPiece(4);
  EXPECT_FALSE(sign.held);
  EXPECT_TRUE(sun.held);
  tapPiece(4);
  EXPECT_FALSE(sun.held);
  tap(426, 39);  // nothing is lifted: the picture's tap does nothing
  EXPECT_FALSE(sun.placed);
  s->steps(30);

  const auto& c = puzzle1::kPieces[1].snapCentre;
  s->down(scene->piece(2).image->x, scene->piece(2).image->y);
  s->step();
  s->move(c.x, c.y);
  s->step();
  s->up(c.x, c.y);
  s->step();
  EXPECT_TRUE(scene->piece(2).placed);
}

// A release within 8 units of its press on each axis is a tap and lifts the
// piece; 9 units away it is a drop, and the piece glides home.
TEST_F(EasyPlacing, ATapMovesAtMostEightUnitsOnEachAxis) {
  struct Case {
    double dx, dy;
    bool lifts;
  };
  const Case cases[] = {{8, 0, true}, {0, -8, true}, {-8, 8, true}, {9, 0, false}, {0, 9, false}, {-9, -8, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dx " << c.dx << " dy " << c.dy);
    start(true);
    const puzzle::Piece& sign = scene->piece(3);  // waits at (42, 185)
    s->down(42, 185);
    s->step();
    s->move(42 + c.dx, 185 + c.dy);
    s->step();
    s->up(42 + c.dx, 185 + c.dy);
    s->step();
    s->steps(30);
    EXPECT_EQ(sign.held, c.lifts);
    if (!c.lifts) {
      EXPECT_NEAR(sign.image->x, 42, 1);
      EXPECT_NEAR(sign.image->y, 185, 1);
    }
  }
}

TEST_F(EasyPlacing, OffByDefault) {
  start(false);
  tapPiece(4);
  tap(426, 39);
  EXPECT_FALSE(scene->piece(4).placed);
  EXPECT_FALSE(scene->piece(4).held);
}

}  // namespace
}  // namespace gp
