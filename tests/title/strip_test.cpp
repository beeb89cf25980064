// The puzzle strip: bounds, both drag handlers, the tap test, leaving and
// coming back, several fingers at once.
#include <gtest/gtest.h>

#include "title/title_session.h"

namespace gp {
namespace {

using Strip = testing::TitleSession;

constexpr double kSkyY = 30;  // backdrop only: above the strip, no other handler

TEST_F(Strip, FirstTitleOfALaunchStandsAtTheLeftEndAndWillNotGoRight) {
  EXPECT_EQ(P(), 100);
  for (int slot = 1; slot <= 13; ++slot) {
    EXPECT_EQ(thumb(slot).x, 100 + 200 * (slot - 1)) << slot;
    EXPECT_EQ(thumb(slot).y, 140);
  }
  drag(200, kSkyY, 300);   // backdrop
  drag(100, 140, 180);     // thumbnail
  EXPECT_EQ(P(), 100);
  EXPECT_EQ(thumb(1).x, 100);
  EXPECT_EQ(title->thumbnail(1)->alpha, 1);
  EXPECT_FALSE(title->left());
}

TEST_F(Strip, ThumbnailDragFollowsTheFingerBackdropDragGoesAQuarterFurther) {
  drag(100, 140, 0);  // on puzzle 1
  EXPECT_EQ(P(), 0);
  drag(300, kSkyY, 200);  // on the sky
  EXPECT_EQ(P(), -125);
  drag(200, 260, 100);  // on the parade lane (vehicles take no touches)
  EXPECT_EQ(P(), -250);
  // A backdrop drag passing over thumbnails still counts 1.25 times.
  down(300, kSkyY);
  move(300, 140);
  move(260, 140);
  up(260, 140);
  EXPECT_EQ(P(), -300);
  for (int slot = 1; slot <= 13; ++slot) EXPECT_EQ(thumb(slot).x, P() + 200 * (slot - 1));
}

TEST_F(Strip, FarLeftBoundKeepsPuzzle10InSightAndBackingOffStartsAtOnce) {
  for (int i = 0; i < 25; ++i) drag(440, kSkyY, 360);  // 100 units of strip each
  EXPECT_EQ(P(), -2000);                                // the next would pass -2015
  EXPECT_EQ(thumb(13).x, 400);
  EXPECT_EQ(title->thumbnail(13)->name, "puz10.png");
  down(440, kSkyY);
  move(300, kSkyY);  // finger travel beyond the bound is lost...
  move(340, kSkyY);  // ...so moving back moves the strip at once
  EXPECT_EQ(P(), -1950);
  up(340, kSkyY);
}

// The bounds are open: a move landing exactly on 100 or -2015 is refused,
// one unit inside is taken. Thumbnail drags move the strip unit for unit.
TEST_F(Strip, AMoveOntoABoundIsRefusedOneUnitInsideIsTaken) {
  struct Case {
    const char* what;
    int slot, backdropDrags;  // 100 units of strip each, from P = 100
    double before, firstDx, afterFirst, secondDx, away;
  };
  const Case cases[] = {
      {"right bound", 2, 0, 100, -1, 99, +1, -40},
      {"left bound", 13, 21, -2000, -14, -2014, -1, +40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshLaunch();
    for (int i = 0; i < c.backdropDrags; ++i) drag(440, kSkyY, 360);
    ASSERT_EQ(P(), c.before);
    const Vec2 at = thumb(c.slot);
    down(at.x, at.y);
    move(at.x + c.firstDx, at.y);
    EXPECT_EQ(P(), c.afterFirst);
    move(at.x + c.firstDx + c.secondDx, at.y);  // exactly onto the bound
    EXPECT_EQ(P(), c.afterFirst);
    EXPECT_EQ(thumb(1).x, c.afterFirst);
    move(at.x + c.away, at.y);
    up(at.x + c.away, at.y);  // no tap
    EXPECT_FALSE(title->left());
  }
}

TEST_F(Strip, HorizontalTravelUnderTenUnitsIsATap) {
  struct Case {
    double dx, dy;
    bool opens;
  };
  for (const Case c : {Case{9, 0, true}, Case{-9, 40, true}, Case{10, 0, false}, Case{-10, 0, false}}) {
    SCOPED_TRACE(::testing::Message() << "dx " << c.dx << " dy " << c.dy);
    freshLaunch();
    const Vec2 at = thumb(2);
    down(at.x, at.y);
    EXPECT_EQ(title->thumbnail(2)->alpha, 0.5);
    move(at.x + c.dx, at.y + c.dy);
    up(at.x + c.dx, at.y + c.dy);
    EXPECT_EQ(title->left(), c.opens);
    EXPECT_EQ(P(), 100 + std::min(0.0, c.dx));  // the strip followed the finger, within its bound
    EXPECT_EQ(title->thumbnail(2)->alpha, c.opens ? 0.5 : 1);
    step(3);
    EXPECT_EQ(requested(), c.opens ? "puzzle2" : "");
  }
}

TEST_F(Strip, SlotsOpenTheirScenesPuzzle10StandsLast) {
  struct Case {
    int slot;
    const char* scene;
  };
  for (const Case c : {Case{1, "puzzle1"}, Case{10, "puzzle11"}, Case{13, "puzzle10"}}) {
    SCOPED_TRACE(c.scene);
    freshLaunch();
    const Vec2 at = thumb(c.slot);
    down(at.x, at.y);
    up(at.x, at.y);
    const int64_t tapped = frame();
    step(2);
    EXPECT_EQ(requested(), "");  // 100 ms after the tap
    step(2);
    EXPECT_EQ(requested(tapped), c.scene);
  }
}

TEST_F(Strip, DoubleTapOpensOnceAndTheTitleStandsStill) {
  const Vec2 at = thumb(1);
  down(at.x, at.y);
  up(at.x, at.y);
  down(at.x, at.y);
  up(at.x, at.y);
  drag(300, kSkyY, 100);
  EXPECT_EQ(P(), 100);
  EXPECT_FALSE(title->thumbnail(1)->hasTouchHandler());
  EXPECT_FALSE(title->backdrop()->hasTouchHandler());
  EXPECT_EQ(storedSettings()["puzzleplace"], 100);
  ASSERT_TRUE(runUntilScene("puzzle1"));
  EXPECT_EQ(events("scene"), 2);  // the title, then puzzle 1 once
}

TEST_F(Strip, ComingBackFromAPuzzleFindsTheStripWhereItWas) {
  drag(300, kSkyY, 200);  // P = -25
  const Vec2 at = thumb(2);
  down(at.x, at.y);
  up(at.x, at.y);
  EXPECT_EQ(storedSettings()["puzzleplace"], -25);
  ASSERT_TRUE(runUntilScene("puzzle2"));
  down(443, 301);  // the puzzle's back button
  up(443, 301);
  ASSERT_TRUE(runUntilScene("title"));
  retakeTitle();
  EXPECT_EQ(P(), -25);
  EXPECT_EQ(thumb(1).x, -25);
  EXPECT_EQ(thumb(13).x, -25 + 2400);
  EXPECT_EQ(title->thumbnail(2)->alpha, 1);
  // A new launch starts at the left end again.
  launch();
  EXPECT_EQ(P(), 100);
}

TEST_F(Strip, SystemCancelOnAThumbnailIsALiftThatIsNoTap) {
  const Vec2 at = thumb(1);
  down(at.x, at.y);
  cancel(at.x, at.y);
  EXPECT_EQ(title->thumbnail(1)->alpha, 1);
  EXPECT_FALSE(title->dragging());
  EXPECT_EQ(engine().focusOf(0), nullptr);
  step(5);
  EXPECT_FALSE(title->left());
  drag(300, kSkyY, 220);
  EXPECT_EQ(P(), 0);
}

TEST_F(Strip, SeveralFingersNeverMakeTheStripJump) {
  // Finger 1 rests on a thumbnail while finger 2 drags the sky: the newest
  // finger drives, from where it is.
  const Vec2 at = thumb(1);
  down(at.x, at.y, 1);
  down(400, kSkyY, 2);
  move(320, kSkyY, 2);
  EXPECT_EQ(P(), 0);
  move(at.x - 30, at.y, 1);  // finger 1 no longer drives
  EXPECT_EQ(P(), 0);
  up(320, kSkyY, 2);
  up(at.x - 30, at.y, 1);  // moved 30: no tap
  EXPECT_FALSE(title->left());
  EXPECT_EQ(title->thumbnail(1)->alpha, 1);

  // Two fingers on the sky, then the first lifts on a thumbnail it never pressed.
  down(300, kSkyY, 3);
  down(250, kSkyY, 4);
  move(230, kSkyY, 4);
  move(100, kSkyY, 3);
  EXPECT_EQ(P(), -25);
  up(thumb(2).x, thumb(2).y, 3);
  move(150, kSkyY, 4);
  up(150, kSkyY, 4);
  EXPECT_EQ(P(), -125);
  EXPECT_FALSE(title->left());

  // Afterwards one finger drags as ever.
  drag(300, 140, 260);
  EXPECT_EQ(P(), -165);
}

TEST_F(Strip, FingerDownDuringTheCrossfadeStartsADragWhenItMoves) {
  s.reset();
  replay::Options o;
  o.settingsDir = tmp.path().string();
  o.assetDir = GP_ASSET_DIR;
  s = std::make_unique<replay::Session>(o);
  s->steps(150);  // the crossfade runs from 135 to 165
  title = dynamic_cast<title::Title*>(scenes().get("title"));
  ASSERT_NE(title, nullptr);
  down(300, kSkyY);  // swallowed by the manager's overlay
  step(20);
  move(290, kSkyY);  // the first move the title sees starts the drag
  move(250, kSkyY);
  EXPECT_EQ(P(), 50);
}

}  // namespace
}  // namespace gp
