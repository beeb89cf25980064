// Puzzle 9: numbers that fall under physics and a bulldozer that pushes them
// off the ground line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "puzzle/puzzle_session.h"
#include "puzzles/puzzle9_layout.h"

namespace gp {
namespace {

using Puzzle9Session = testing::PuzzleSessionOf<9>;
using Puzzle9 = Puzzle9Session;

Physics& physicsOf(Engine& e) { return e.physics(); }

// The blade's outline corners now, in content units.
std::vector<Vec2> blade(Physics& p, BodyId id) {
  auto o = p.outlines(id);
  return o.empty() ? std::vector<Vec2>{} : o.front();
}
double minX(const std::vector<Vec2>& v) {
  double m = 1e9;
  for (const Vec2& c : v) m = std::min(m, c.x);
  return m;
}
double maxX(const std::vector<Vec2>& v) {
  double m = -1e9;
  for (const Vec2& c : v) m = std::max(m, c.x);
  return m;
}
double minY(const std::vector<Vec2>& v) {
  double m = 1e9;
  for (const Vec2& c : v) m = std::min(m, c.y);
  return m;
}

TEST_F(Puzzle9, BeforeCompletionOnlyTheMachineAndTheGroundHaveBodies) {
  Physics& ph = physicsOf(engine());
  EXPECT_TRUE(ph.running());
  EXPECT_EQ(ph.bodyCount(), 3u);
  EXPECT_TRUE(ph.hasBody(*scene->body()));
  EXPECT_TRUE(ph.hasBody(*scene->arm()));
  EXPECT_TRUE(ph.hasBody(*scene->ground()));
  EXPECT_EQ(ph.jointCount(), 1u);  // the weld

  // The blade's outline lies where it belongs relative to the body, whatever the picture's placement.
  const auto b = blade(ph, scene->bladeId());
  ASSERT_EQ(b.size(), 4u);
  EXPECT_NEAR(minX(b), 746 + 47 - 190, 1e-3);
  EXPECT_NEAR(maxX(b), 746 + 47 - 135, 1e-3);
  EXPECT_NEAR(minY(b), 214 + 60 - 55, 1e-3);
  const Rect& g = *scene->ground();
  EXPECT_EQ(g.x - g.width() / 2, -80);
  EXPECT_EQ(g.y, 289);

  // A piece dragged through the line and the machine's path passes through
  // both and glides home: it has no body of its own.
  const Vec2 home = at(4);
  drop(4, {300, 289});
  EXPECT_EQ(ph.bodyCount(), 3u);
  EXPECT_FALSE(ph.hasBody(*piece(4).image));
  s->steps(40);
  EXPECT_NEAR(at(4).x, home.x, 1);
  EXPECT_NEAR(at(4).y, home.y, 1);
  EXPECT_EQ(scene->body()->x, 746);  // nothing of the simulation moves
}

TEST_F(Puzzle9, CompletionGivesEveryNumberItsBodyAndTheLowOnesSettleOnTheLine) {
  complete();
  Physics& ph = physicsOf(engine());
  EXPECT_EQ(ph.bodyCount(), 13u);
  for (int k = 1; k <= 10; ++k) {
    const auto st = ph.state(scene->numberId(k));
    ASSERT_TRUE(st) << k;
    EXPECT_EQ(st->type, BodyType::Dynamic) << k;
    EXPECT_FLOAT_EQ(float(st->density), 1) << k;
    EXPECT_FLOAT_EQ(float(st->bounce), 0.3f) << k;
    EXPECT_FLOAT_EQ(float(st->friction), (k == 5 || k == 10) ? 10 : 1) << k;
  }
  for (BodyId machine : {scene->bodyId(), scene->bladeId(), scene->groundId()})
    EXPECT_EQ(ph.state(machine)->friction, 0);
  const auto outline1 = ph.outlines(scene->numberId(1)).front();
  EXPECT_NEAR(maxX(outline1) - minX(outline1), 40, 0.1);
  const auto outline10 = ph.outlines(scene->numberId(10)).front();
  EXPECT_NEAR(maxX(outline10) - minX(outline10), 100, 0.1);

  // Pieces 4 and 10 overlap the line a little at completion; they rise onto it
  // and rest there, they do not fall through.
  double low4 = 1e9, high4 = -1e9;
  for (int f = 0; f < 90; ++f) {
    s->step();
    low4 = std::min(low4, at(4).y);
    high4 = std::max(high4, at(4).y);
  }
  EXPECT_NEAR(at(4).y, 245, 0.7);
  EXPECT_GT(low4, 243);
  EXPECT_LT(high4, 248);
  EXPECT_NEAR(at(10).y, 245, 0.7);
  EXPECT_LT(scene->body()->x, 746);
}

// Box2D works best for moving bodies from 0.1 to 10 metres; at 30 content
// units a metre every number and both machine parts lie in that range.
TEST_F(Puzzle9, PiecesAndMachinesLieInTheComfortableRange) {
  complete();
  Physics& ph = physicsOf(engine());
  std::vector<std::pair<std::string, BodyId>> moving{{"machine body", scene->bodyId()}, {"blade", scene->bladeId()}};
  for (int k = 1; k <= 10; ++k) moving.emplace_back("number " + std::to_string(k), scene->numberId(k));
  for (const auto& [what, id] : moving) {
    const auto outlines = ph.outlines(id);
    ASSERT_FALSE(outlines.empty()) << what;
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (const auto& o : outlines)
      for (const Vec2& c : o) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
      }
    for (double metres : {(x1 - x0) / 30, (y1 - y0) / 30}) {
      EXPECT_GE(metres, 0.1) << what;
      EXPECT_LE(metres, 10) << what;
    }
  }
}

TEST_F(Puzzle9, TheBulldozerDrivesTo570AndBlinksOnlyWhileMoving) {
  const int64_t first = complete();  // the show's first step ran in this frame
  const Vec2 tyres{scene->tyres()->x - scene->body()->x, scene->tyres()->y - scene->body()->y};
  const Vec2 eye{scene->eye()->x - scene->body()->x, scene->eye()->y - scene->body()->y};
  const Vec2 arm{scene->arm()->x - scene->body()->x, scene->arm()->y - scene->body()->y};
  EXPECT_EQ(scene->body()->x, 745);
  EXPECT_EQ(tyres.x, 129);  // (875, 303) at the start
  EXPECT_EQ(tyres.y, 89);
  int blinksMoving = 0, playingStopped = 0;
  int64_t stopped = 0;
  bool wasPlaying = false;
  for (int64_t f = first + 1; f <= first + 1500; ++f) {
    s->step();
    const double x = scene->body()->x;
    if (!stopped && x == -570) stopped = f;
    const bool playing = scene->eye()->isPlaying();
    if (playing && !wasPlaying && !stopped) ++blinksMoving;
    if (stopped && f > stopped + 10 && playing) ++playingStopped;
    wasPlaying = playing;
    EXPECT_EQ(scene->tyres()->x - x, tyres.x);
    EXPECT_EQ(scene->eye()->x - x, eye.x);
    EXPECT_EQ(scene->arm()->x - x, arm.x);
    EXPECT_EQ(scene->arm()->frame(), 1);
    EXPECT_FALSE(scene->arm()->isPlaying());
  }
  EXPECT_EQ(stopped - first + 1, 1316);  // 1316 frames of driving, from 746 to -570
  EXPECT_EQ(scene->body()->x, -570);
  EXPECT_GT(blinksMoving, 3);  // about 13 expected
  EXPECT_EQ(playingStopped, 0);
  EXPECT_TRUE(scene->tyres()->isPlaying());
  // The kinematic parts lie exactly on the shown positions.
  const auto st = physicsOf(engine()).state(scene->bodyId());
  EXPECT_NEAR(st->position.x, -570, 1e-3);
  EXPECT_EQ(st->velocity.x, 0);
}

// Leaving by either route stops the simulation first; nothing of it remains.
class Puzzle9Leaving : public Puzzle9Session {
 protected:
  void leaveMidShow(bool byKey) {
    complete();
    s->steps(200);
    Physics& ph = physicsOf(engine());
    ASSERT_EQ(ph.bodyCount(), 13u);
    if (byKey) {
      s->key("back", "down");
      s->step();
    } else {
      s->down(443, 301);
      s->step();
      s->up(443, 301);
      s->step();
    }
    EXPECT_TRUE(scene->left());
    EXPECT_FALSE(ph.running());
    EXPECT_EQ(ph.bodyCount(), 0u);
    EXPECT_EQ(ph.jointCount(), 0u);
    const Vec2 p = at(3);
    s->steps(20);  // frozen until the title has replaced it
    EXPECT_EQ(at(3).x, p.x);
    EXPECT_EQ(at(3).y, p.y);
    EXPECT_TRUE(titleRequested());
  }
};

TEST_F(Puzzle9Leaving, ByTheBackKey) { leaveMidShow(true); }
TEST_F(Puzzle9Leaving, ByTheBackButton) { leaveMidShow(false); }

// The checked-in script places every number, pops a bubble, watches the whole
// push and leaves by the back button.
TEST_F(Puzzle9, ReplayPushesEveryNumberOffAndNeverThroughTheBlade) {
  Physics& ph = physicsOf(engine());
  std::vector<bool> touched(10, false);
  double highest = 1e9;
  int throughBlade = 0;
  bool checked = false;
  const int64_t asked = playCheckedInScript(1680, [&](int64_t f) {
    // The scene module goes once the change to the title is over.
    if (!scenes().isLoaded("puzzle9") || !scene->showFlag() || scene->left()) return;
    const auto b = blade(ph, scene->bladeId());
    for (int k = 1; k <= 10; ++k) {
      const BodyId id = scene->numberId(k);
      const auto o = ph.outlines(id);
      if (o.empty()) continue;
      highest = std::min(highest, minY(o.front()));
      if (ph.touching(scene->bladeId(), id)) touched[size_t(k - 1)] = true;
      // Once touched, a number on the line never gets behind the blade's back
      // (one that has dropped off the line's end lies below the blade's path).
      if (touched[size_t(k - 1)] && at(k).y < 300 && at(k).x > maxX(b)) ++throughBlade;
    }
    if (f == 1620) {  // the bulldozer has stood still for a while
      checked = true;
      EXPECT_FALSE(scene->driving());
      for (int k = 1; k <= 10; ++k) {
        const bool leftOfBlade = maxX(ph.outlines(scene->numberId(k)).front()) < minX(b);
        const bool droppedOff = at(k).y > 400 && at(k).x < -80 + 60;
        EXPECT_TRUE(leftOfBlade || droppedOff) << "number piece " << k << " at " << at(k).x << ", " << at(k).y;
      }
    }
  });
  EXPECT_TRUE(checked);
  EXPECT_GT(highest, -50);
  EXPECT_EQ(throughBlade, 0);
  EXPECT_TRUE(touched[9]);  // the blade meets number 10 first, the heap beyond it through it
  EXPECT_EQ(sounds("chime.wav"), 10);
  EXPECT_EQ(sounds("applause.wav"), 1);
  EXPECT_EQ(sounds("pop.wav"), 1);
  EXPECT_EQ(sounds("return1.wav"), 0);
  EXPECT_EQ(asked, 1648);  // 200 ms after the release at frame 1642
  EXPECT_FALSE(ph.running());
}

// The same script gives the same bodies in two runs.
TEST_F(Puzzle9, SameScriptSameBodies) {
  auto run = [&](replay::Session& session) {
    std::vector<double> out;
    auto* sc = dynamic_cast<puzzle9::Puzzle9*>(session.scenes().get("puzzle9"));
    for (int k = 1; k <= 10; ++k) {
      const auto c = sc->piece(k).spec->snapCentre;
      const Vec2 p{sc->piece(k).image->x, sc->piece(k).image->y};
      session.down(p.x, p.y);
      session.step();
      session.move(c.x, c.y);
      session.step();
      session.up(c.x, c.y);
      session.step();
    }
    for (int f = 0; f < 600; ++f) {
      session.step();
      if (f % 50 == 0)
        for (int k = 1; k <= 10; ++k)
          for (double v : {sc->piece(k).image->x, sc->piece(k).image->y, sc->piece(k).image->rotation})
            out.push_back(v);
    }
    return out;
  };
  const std::vector<double> first = run(*s);
  TearDown();
  SetUp();
  const std::vector<double> second = run(*s);
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace gp
