// The puzzle scene frame, exercised through puzzle 1 in the real game.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "puzzle/puzzle_session.h"

namespace gp {
namespace {

using testing::PuzzleSession;
using PuzzleFrame = PuzzleSession;

std::vector<std::string> childNames(const Group& g) {
  std::vector<std::string> names;
  for (size_t i = 0; i < g.size(); ++i) names.push_back(g.child(i)->name);
  return names;
}

TEST_F(PuzzleFrame, BuildsInDrawingOrderWithPiecesInTheTray) {
  EXPECT_EQ(childNames(scene->group()),
            (std::vector<std::string>{"back.png", "puzzle1holes.png", "puzzleback2.png", "greybutton.png",
                                      "backtext.png", "bullpiece1.png", "window1.png", "sign.png", "sun.png",
                                      "cover1.png", "bulldozersm@2x.png", "bulldozertires@2x.png",
                                      "bulldozerarm@2x.png", "eye@2x.png", "E1", "E3"}));
  for (int k = 1; k <= 4; ++k) {
    const auto& spec = *piece(k).spec;
    EXPECT_EQ(at(k).x, spec.tray.x);
    EXPECT_EQ(at(k).y, spec.tray.y);
    EXPECT_EQ(piece(k).image->xScale, spec.trayScale);
    EXPECT_FALSE(piece(k).held);
    EXPECT_FALSE(piece(k).placed);
  }
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{scene->cover(), scene->body(), scene->tyres(),
                                                               scene->arm(), scene->eye()})
    EXPECT_FALSE(o->visible) << o->name;
  for (Emitter* e : {scene->effects().sparkleEmitter(), scene->effects().splatEmitter()}) {
    EXPECT_EQ(e->x, 348);
    EXPECT_EQ(e->y, 254);
    EXPECT_FALSE(e->emitting());
  }
  EXPECT_FALSE(scene->bubbleFlag());
  EXPECT_FALSE(scene->showFlag());
}

TEST_F(PuzzleFrame, DroppedPieceGlidesBackInFourOrderedSteps) {
  // The sign waits at scale 1, so only its position changes. Offsets from the
  // tray place at the end of the frame of the drop and the frames after it.
  struct Case {
    Vec2 drop;
    std::vector<Vec2> offsets;
  };
  const Case cases[] = {
      {{20, 0}, {{4, 0}, {3, 0}, {2, 0}, {1, 0}, {1, 0}}},
      {{-20, 0}, {{-4, 0}, {-3, 0}, {-2, 0}, {-1, 0}, {-1, 0}}},
      {{0, 40}, {{0, 25}, {0, 9}, {0, 8}}},
      {{31, -17}, {{16, -1}, {1, -1}, {1, -1}}},
  };
  const Vec2 tray = piece(3).tray();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dropped at offset " << c.drop.x << ", " << c.drop.y);
    // Start from the tray place exactly, then press, move and release.
    piece(3).image->setPosition(tray.x, tray.y);
    const int64_t from = frame() + 1;
    s->down(tray.x, tray.y);
    s->step();
    s->move(tray.x + c.drop.x, tray.y + c.drop.y);
    s->step();
    EXPECT_EQ(at(3).x, tray.x + c.drop.x);
    s->up(tray.x + c.drop.x, tray.y + c.drop.y);
    for (const Vec2& off : c.offsets) {
      s->step();
      EXPECT_EQ(at(3).x - tray.x, off.x);
      EXPECT_EQ(at(3).y - tray.y, off.y);
    }
    EXPECT_EQ(sounds("return1.wav", from), 1);
    EXPECT_FALSE(piece(3).held);
  }
}

TEST_F(PuzzleFrame, SnapNeedsLessThanFortyOnBothAxes) {
  struct Case {
    int piece;
    double dx, dy;
    bool snaps;
  };
  const Case cases[] = {
      {3, 40, 0, false},     {3, 0, -40, false},  {3, -40, 39.9, false},
      {3, 39.9, 39.9, true}, {2, -39.9, -39.9, true}, {1, -39.9, 39.9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "piece " << c.piece << " at " << c.dx << ", " << c.dy);
    puzzle::Piece& p = piece(c.piece);
    const auto& spec = *p.spec;
    const int64_t from = frame() + 1;
    drop(c.piece, {spec.snapCentre.x + c.dx, spec.snapCentre.y + c.dy});
    EXPECT_EQ(p.placed, c.snaps);
    EXPECT_EQ(p.image->hasTouchHandler(), !c.snaps);
    EXPECT_EQ(sounds("chime.wav", from), c.snaps ? 1 : 0);
    EXPECT_EQ(sounds("return1.wav", from), c.snaps ? 0 : 1);
    if (c.snaps) {
      EXPECT_EQ(at(c.piece).x, spec.snapPos.x);
      EXPECT_EQ(at(c.piece).y, spec.snapPos.y);
      const Emitter* e1 = scene->effects().sparkleEmitter();
      EXPECT_EQ(e1->x, spec.sparkle.x);
      EXPECT_EQ(e1->y, spec.sparkle.y);
      EXPECT_TRUE(e1->emitting());
    }
  }
  // Piece 1 sparkles 10 right of and 20 below its place.
  EXPECT_EQ(scene->effects().sparkleEmitter()->x, 338);
  EXPECT_EQ(scene->effects().sparkleEmitter()->y, 254);

  // A placed piece ignores touches and keeps full size.
  const int64_t from = frame() + 1;
  drop(2, {42, 115});
  s->steps(5);
  EXPECT_EQ(sounds("boing2.wav", from), 0);
  EXPECT_EQ(at(2).x, 256);
  EXPECT_EQ(piece(2).image->xScale, 1);
  EXPECT_FALSE(scene->showFlag());
}

TEST_F(PuzzleFrame, GrowAndShrinkStopExactlyAtTheirLimits) {
  // The window waits at 0.7: 0.9, then 1 (not 1.1); back at 0.8, then 0.7 (not 0.6).
  const Vec2 p = at(2);
  s->down(p.x, p.y);
  s->step();
  EXPECT_NEAR(piece(2).image->xScale, 0.9, 1e-12);
  // Lifting put the piece above everything else of the scene.
  EXPECT_EQ(scene->group().child(scene->group().size() - 1), piece(2).image);
  s->step();
  EXPECT_EQ(piece(2).image->xScale, 1.0);
  s->step();
  EXPECT_EQ(piece(2).image->xScale, 1.0);
  s->up(p.x, p.y);
  s->step();
  EXPECT_NEAR(piece(2).image->xScale, 0.8, 1e-12);
  s->step();
  EXPECT_EQ(piece(2).image->xScale, 0.7);
  s->steps(3);
  EXPECT_EQ(piece(2).image->xScale, 0.7);
  EXPECT_EQ(piece(2).image->yScale, 0.7);

  // Held for one frame: tray scale plus one grow step, then back, never below.
  const Vec2 q = at(1);
  s->down(q.x, q.y);
  s->step();
  EXPECT_NEAR(piece(1).image->xScale, 0.8, 1e-12);
  s->up(q.x, q.y);
  s->step();
  EXPECT_NEAR(piece(1).image->xScale, 0.6, 1e-12);
  s->steps(3);
  EXPECT_EQ(piece(1).image->xScale, 0.6);
}

TEST_F(PuzzleFrame, CancelLeavesThePieceWhereItIsUntilTouchedAgain) {
  const int64_t from = frame() + 1;
  s->down(42, 38);
  s->step();
  s->move(150, 150);
  s->step();
  cancel(150, 150);
  s->steps(6);
  EXPECT_EQ(at(1).x, 150);
  EXPECT_EQ(at(1).y, 150);
  EXPECT_TRUE(piece(1).held);
  EXPECT_EQ(piece(1).image->xScale, 1.0);  // grew on to full size
  EXPECT_EQ(sounds("boing2.wav", from), 1);
  EXPECT_EQ(sounds("return1.wav", from) + sounds("chime.wav", from), 0);
  EXPECT_FALSE(piece(1).placed);

  // Touched again, it drags as usual.
  s->down(150, 150);
  s->step();
  s->move(170, 140);
  s->step();
  EXPECT_EQ(at(1).x, 170);
  EXPECT_EQ(at(1).y, 140);
  EXPECT_EQ(sounds("boing2.wav", from), 2);
}

TEST_F(PuzzleFrame, ReleaseOverAPieceThatWasNeverPressedRunsTheSnapTest) {
  const int64_t from = frame() + 1;
  s->down(200, 150);  // on the picture, where nothing takes touches
  s->step();
  s->move(42, 115);
  s->step();
  s->up(42, 115);  // lifted over the window in the tray
  s->steps(3);
  EXPECT_EQ(sounds("boing2.wav", from), 0);
  EXPECT_EQ(sounds("return1.wav", from), 1);
  EXPECT_EQ(at(2).x, 42);
  EXPECT_EQ(at(2).y, 115);
  EXPECT_EQ(piece(2).image->xScale, 0.7);
  EXPECT_FALSE(piece(2).held);
}

TEST_F(PuzzleFrame, BackButtonCountsTwiceItsDrawnSizeAndForgivesADragOut) {
  Picture* button = scene->backButton();
  Picture* label = scene->backLabel();
  const int64_t from = frame() + 1;
  s->down(443, 301);
  s->step();
  EXPECT_EQ(button->alpha, 0.5);
  EXPECT_EQ(label->alpha, 0.5);
  EXPECT_EQ(sounds("button.wav", from), 1);
  struct Move {
    double x, y, alpha;
  };
  const Move moves[] = {{512.5, 301, 0.5}, {512.6, 301, 1}, {443, 326, 0.5}, {443, 326.1, 1},
                        {373.5, 276, 0.5}, {373.4, 276, 1}};
  for (const Move& m : moves) {
    s->move(m.x, m.y);
    s->step();
    EXPECT_EQ(button->alpha, m.alpha) << m.x << ", " << m.y;
    EXPECT_EQ(label->alpha, m.alpha) << m.x << ", " << m.y;
  }
  s->up(373.4, 276);
  s->steps(10);
  EXPECT_EQ(button->alpha, 1);
  EXPECT_FALSE(scene->left());
  EXPECT_FALSE(scene->backButtonActive());
  EXPECT_EQ(events("stopsounds", from), 0);
  EXPECT_FALSE(titleRequested());
  // The scene still plays.
  drop(3, {100, 100});
  EXPECT_EQ(sounds("boing2.wav", from), 1);
}

TEST_F(PuzzleFrame, BackButtonReleasedInsideLeavesAfter200Ms) {
  s->down(443, 301);
  s->step();
  s->move(373.5, 326);  // the corner of the touch area counts
  s->step();
  const int64_t release = frame() + 1;
  s->up(373.5, 326);
  s->step();
  EXPECT_TRUE(scene->left());
  EXPECT_EQ(events("stopsounds", release), 1);
  EXPECT_EQ(scene->backButton()->alpha, 0.5);
  EXPECT_FALSE(scene->backButton()->hasTouchHandler());
  for (int k = 1; k <= 4; ++k) EXPECT_FALSE(piece(k).image->hasTouchHandler());
  EXPECT_TRUE(scene->effects().sparkleEmitter()->inert());  // particle effects cleared
  EXPECT_TRUE(scene->effects().splatEmitter()->inert());
  // Frozen while the change waits: a piece does not react.
  s->down(42, 185);
  s->steps(5);
  EXPECT_EQ(sounds("boing2.wav", release), 0);
  EXPECT_EQ(at(3).x, 42);
  EXPECT_FALSE(titleRequested());
  s->step();  // 200 ms after the release: the change to the title is asked for
  EXPECT_EQ(frame(), release + 6);
  EXPECT_TRUE(titleRequested());
}

TEST_F(PuzzleFrame, BackKeyDuringPlayChangesToTheTitleAtOnce) {
  const Vec2 p = at(1);
  s->down(p.x, p.y);  // a drag in progress
  s->step();
  const int64_t pressed = frame() + 1;
  s->key("back", "down");
  s->step();
  EXPECT_TRUE(scene->left());
  EXPECT_EQ(events("stopsounds", pressed), 1);
  EXPECT_TRUE(titleRequested());
  // The dragged piece no longer follows.
  s->move(200, 200);
  s->steps(3);
  EXPECT_EQ(at(1).x, p.x);
}

// With a title to go to, the change completes and the manager destroys the
// scene; nothing of it may fire afterwards.
class StubTitle : public scenes::SceneModule {
 public:
  explicit StubTitle(Engine& e) : engine_(e) {}
  std::unique_ptr<Group> create(const scenes::Params&) override { return engine_.newGroup(); }

 private:
  Engine& engine_;
};

TEST_F(PuzzleFrame, NothingOfTheSceneRunsAfterItIsGone) {
  scenes().add("title", [this] { return std::make_unique<StubTitle>(engine()); });
  const size_t listeners = engine().frameListenerCount();
  complete();
  s->steps(60);
  s->down(42, 185);  // a touch held over the tray while leaving
  s->step();
  s->down(443, 301, 1);
  s->step();
  s->up(443, 301, 1);
  s->steps(7);
  EXPECT_EQ(engine().frameListenerCount(), listeners - 1);  // its step
  s->steps(40);  // the crossfade ends; the scene and its module are destroyed
  EXPECT_FALSE(scenes().isLoaded("puzzle1"));
  scene = nullptr;
  s->move(300, 200);
  s->up(300, 200);
  s->down(200, 300, 2);
  s->up(200, 300, 2);
  s->key("back", "down");
  s->steps(30);
  EXPECT_EQ(engine().frameListenerCount(), listeners - 1);
}

TEST_F(PuzzleFrame, AtMostTwentyBubblesRiseFromBelowTheScreen) {
  complete();
  size_t seen = 0;
  for (int f = 0; f < 900 && seen < 20; ++f) {
    s->step();
    const auto& bubbles = scene->bubbles();
    for (; seen < bubbles.size(); ++seen) {
      const puzzle::Bubble& b = bubbles[seen];
      // Made this frame and already moved once.
      EXPECT_EQ(b.image->y, 360 - b.speed);
      EXPECT_TRUE(b.speed == 1 || b.speed == 2);
      EXPECT_EQ(b.image->x, std::floor(b.image->x));
      EXPECT_GE(b.image->x, 103);
      EXPECT_LE(b.image->x, 400);
      EXPECT_EQ(b.image->width(), 32);
      EXPECT_EQ(b.image->name, "bubble.png");
    }
  }
  ASSERT_EQ(seen, 20u);
  s->steps(200);
  EXPECT_EQ(scene->bubbles().size(), 20u);
  // Bubbles in the order of making, then the frame overlay above them.
  const Group& g = scene->group();
  ASSERT_GE(g.size(), 21u);
  EXPECT_EQ(g.child(g.size() - 1), scene->overlay());
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(g.child(g.size() - 21 + i), scene->bubbles()[i].image);
}

TEST_F(PuzzleFrame, TouchedBubblePopsIntoASplatWhereTheFingerIs) {
  complete();
  // A bubble on screen whose corner no other bubble covers.
  auto covering = [&](Vec2 pt, const puzzle::Bubble* except) {
    for (const auto& b : scene->bubbles())
      if (&b != except && !b.popped && std::abs(b.image->x - pt.x) <= 16 && std::abs(b.image->y - pt.y) <= 16)
        return true;
    return false;
  };
  const puzzle::Bubble* target = nullptr;
  Vec2 touch;
  for (int f = 0; f < 600 && !target; ++f) {
    s->step();
    for (const auto& b : scene->bubbles()) {
      const Vec2 corner{b.image->x + 15.5, b.image->y + 15.5};
      if (b.image->y < 280 && !covering(corner, &b)) {
        target = &b;
        touch = corner;
        break;
      }
    }
  }
  ASSERT_NE(target, nullptr);
  const size_t index = size_t(target - scene->bubbles().data());
  const int64_t from = frame() + 1;
  s->down(touch.x, touch.y);
  s->step();
  s->up(touch.x, touch.y);
  s->step();
  EXPECT_EQ(sounds("pop.wav", from), 1);
  const puzzle::Bubble& b = scene->bubbles()[index];
  EXPECT_TRUE(b.popped);
  EXPECT_FALSE(b.image->visible);
  const Emitter* e3 = scene->effects().splatEmitter();
  EXPECT_EQ(e3->x, touch.x);
  EXPECT_EQ(e3->y, touch.y);
  EXPECT_EQ(e3->particleCount(), 6u);
  // The hidden bubble does not pop again.
  ASSERT_FALSE(covering(touch, nullptr));
  s->down(touch.x, touch.y);
  s->step();
  s->up(touch.x, touch.y);
  s->step();
  EXPECT_EQ(sounds("pop.wav", from), 1);
}

}  // namespace
}  // namespace gp
