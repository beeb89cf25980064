// Puzzle 11: the sun before and during the show, the telehandler driving off
// and stopping, tele10's own tray scale, and the replay script.
#include <gtest/gtest.h>

#include <vector>

#include "puzzle/puzzle_session.h"
#include "puzzles/puzzle11_layout.h"

namespace gp {
namespace {

using Puzzle11 = testing::PuzzleSessionOf<11>;

// Before completion the sun is plain scenery above the pieces: it takes no touch and doesn't turn,
// and the sparkle emitter fires for snaps alone.
TEST_F(Puzzle11, SunStandsStillAndSparklesOnlyAtSnapsBeforeTheShow) {
  const Picture& sun = *scene->sun();
  const Emitter& e1 = *scene->effects().sparkleEmitter();
  const Group& g = scene->group();
  EXPECT_TRUE(sun.visible);
  EXPECT_EQ(sun.x, 210);
  EXPECT_EQ(sun.y, 35);
  EXPECT_GT(g.indexOf(&sun), g.indexOf(piece(12).image));
  EXPECT_FALSE(sun.touchHandler());
  s->steps(100);
  EXPECT_FALSE(e1.emitting());
  // Piece 12 stays in the tray, so the puzzle is not complete and the show can't start during the
  // next 100 frames.
  for (int k = 1; k <= 11; ++k) dropOnPlace(k);
  s->steps(100);
  EXPECT_EQ(sun.rotation, 0);
  // The emitter still stands where piece 11 snapped; only the show moves it to the sun.
  EXPECT_EQ(e1.x, piece(11).spec->snapPos.x);
  EXPECT_EQ(e1.y, piece(11).spec->snapPos.y);
}

TEST_F(Puzzle11, ShowSpinsTheSunAndDrivesTheTelehandlerOffUntilMinus570) {
  Picture& sun = *scene->sun();
  Picture& body = *scene->body();
  Sprite& wheels = *scene->wheels();
  const Emitter& e1 = *scene->effects().sparkleEmitter();
  const Group& g = scene->group();
  EXPECT_FALSE(body.visible || wheels.visible);
  complete();  // the last snap's frame is show frame 1
  EXPECT_TRUE(body.visible && wheels.visible);
  EXPECT_EQ(wheels.sequence(), "drive");
  EXPECT_TRUE(wheels.isPlaying());
  EXPECT_EQ(e1.x, 210);
  EXPECT_EQ(e1.y, 35);
  EXPECT_EQ(sounds("applause.wav"), 1);

  std::vector<int> sparkles;
  bool wasEmitting = e1.emitting();  // the last snap's sparkle
  for (int n = 1; n <= 1800; ++n) {
    if (n > 1) s->step();
    EXPECT_EQ(sun.rotation, 3.0 * n) << "show frame " << n;
    const bool emitting = e1.emitting();
    if (emitting && !wasEmitting && n < 300) sparkles.push_back(n);
    wasEmitting = emitting;
    const int moved = n < 1701 ? n : 1701;
    EXPECT_EQ(body.x, 280.5 - 0.5 * moved) << "show frame " << n;
    EXPECT_EQ(wheels.x, 369 - 0.5 * moved) << "show frame " << n;
    if (n == 1 || n % 250 == 0) {
      EXPECT_EQ(body.y, 137);
      EXPECT_EQ(wheels.y, 169.5);
      // From the top: overlay, the bubbles, label, button (kept above the
      // effects), the sparkle and splat emitters, wheels, body, sun, cover.
      const size_t bubbles = scene->bubbles().size();
      EXPECT_EQ(g.child(g.size() - 1), scene->overlay()) << n;
      EXPECT_EQ(g.child(g.size() - 2 - bubbles), scene->backLabel()) << n;
      EXPECT_EQ(g.child(g.size() - 3 - bubbles), scene->backButton()) << n;
      EXPECT_EQ(g.child(g.size() - 4 - bubbles), scene->effects().splatEmitter()) << n;
      EXPECT_EQ(g.child(g.size() - 5 - bubbles), scene->effects().sparkleEmitter()) << n;
      EXPECT_EQ(g.child(g.size() - 6 - bubbles), &wheels) << n;
      EXPECT_EQ(g.child(g.size() - 7 - bubbles), &body) << n;
      EXPECT_EQ(g.child(g.size() - 8 - bubbles), &sun) << n;
      EXPECT_EQ(g.child(g.size() - 9 - bubbles), scene->cover()) << n;
    }
  }
  EXPECT_EQ(sparkles, (std::vector<int>{45, 104, 163, 222, 281}));
  EXPECT_EQ(body.x, -570);
  EXPECT_EQ(wheels.x, -481.5);
  EXPECT_TRUE(wheels.isPlaying());  // the wheels turn on where it stands
}

TEST_F(Puzzle11, Tele10WaitsAndShrinksBackAtItsOwnTrayScale) {
  EXPECT_EQ(piece(7).spec->file, std::string("tele10.png"));
  EXPECT_EQ(piece(7).image->xScale, 0.4);
  // This drop has to miss the piece's place, since only a piece that returns shrinks to its tray
  // scale.
  drop(7, {250, 100});
  s->steps(20);
  EXPECT_EQ(piece(7).image->xScale, 0.4);
  EXPECT_EQ(piece(1).image->xScale, 0.5);
}

}  // namespace
}  // namespace gp
