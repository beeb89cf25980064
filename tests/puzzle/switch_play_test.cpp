// Switch play in the puzzles: the scan steps through the waiting pieces at
// the pace, one key press sends the highlighted piece home where it snaps as
// a drop does, then the show's bubbles are scanned and a press pops the lit
// one as a tap does; touches keep every rule they have.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "puzzle/frame.h"
#include "puzzles/catalog.h"
#include "replay/replay.h"
#include "storage/temp_dir.h"

namespace gp {
namespace {

class SwitchPlay : public ::testing::Test {
 protected:
  void start(const std::string& sceneName, bool viaOption = true, const std::string& box = "{}", int pace = 0) {
    s.reset();
    std::ofstream(dir.path() / "settings.json") << box;
    replay::Options o;
    o.scene = sceneName;
    o.settingsDir = dir.path().string();
    o.assetDir = GP_ASSET_DIR;
    o.switchPlay = viaOption;
    o.switchPace = pace;
    s = std::make_unique<replay::Session>(o);
    s->steps(170);
    scene = dynamic_cast<puzzle::PuzzleScene*>(s->scenes().get(sceneName));
    ASSERT_NE(scene, nullptr);
  }
  void press(const std::string& key = "space") {
    s->key(key, "down");
    s->step();
    s->key(key, "up");
    s->step();
  }
  int count(const std::string& event, const std::string& file = {}) {
    int n = 0;
    for (const auto& e : s->trace().named(event)) n += file.empty() || e["file"] == file;
    return n;
  }
  // Indices of the scan steps traced so far.
  std::vector<int> scanned() {
    std::vector<int> v;
    for (const auto& e : s->trace().named("scan")) v.push_back(e["index"].get<int>());
    return v;
  }
  puzzle::Piece& piece(int k) { return scene->piece(k); }
  int highlighted() { return scene->switchScan()->highlighted(); }
  int litBubble() { return scene->switchScan()->litBubble(); }
  const puzzle::Bubble& bubble(int number) { return scene->bubbles().at(size_t(number - 1)); }
  // Unpopped bubbles wholly on the screen.
  int bubblesInView() {
    return int(std::count_if(scene->bubbles().begin(), scene->bubbles().end(), [](const puzzle::Bubble& b) {
      return !b.popped && b.image->y >= 16 && b.image->y <= 304;
    }));
  }
  // Events of `event` with `target` traced in the frame just run.
  std::vector<int> thisFrame(const std::string& event, const std::string& target) {
    std::vector<int> v;
    for (const auto& e : s->trace().named(event))
      if (e["frame"] == s->engine().frame() && e["target"] == target) v.push_back(e["index"].get<int>());
    return v;
  }
  // One switch, pressed every 1.5 s, until every piece is in.
  void finishBySwitch() {
    for (int i = 0; i < 200; ++i) {
      s->steps(43);
      if (scene->allPlaced()) break;
      press();
    }
    ASSERT_TRUE(scene->allPlaced());
  }

  testing::TempDir dir;
  std::unique_ptr<replay::Session> s;
  puzzle::PuzzleScene* scene = nullptr;
};

class OneSwitch : public SwitchPlay, public ::testing::WithParamInterface<std::string> {};

// One switch alone: the child presses now and then, whatever is highlighted;
// every press while a piece is lit places it, as a drop on its place would.
TEST_P(OneSwitch, AloneFinishesThePuzzle) {
  start(GetParam());
  const int n = int(scene->pieces().size());
  std::vector<bool> seen(size_t(n), false);
  for (int f = 0; f < 2000 * n && !scene->allPlaced(); ++f) {
    if (f % 45 == 44) s->key("space", "down");
    if (f % 45 == 0) s->key("space", "up");
    s->step();
    for (auto& p : scene->pieces()) {
      if (!p.placed || seen[size_t(p.index() - 1)]) continue;
      seen[size_t(p.index() - 1)] = true;  // set where a drop sets it, in the snap's frame
      if (scene->showFlag()) continue;      // (a show may move it within that frame: puzzle 9's physics)
      EXPECT_EQ(p.image->x, p.spec->snapPos.x) << p.index();
      EXPECT_EQ(p.image->y, p.spec->snapPos.y) << p.index();
    }
  }
  ASSERT_TRUE(scene->allPlaced());
  EXPECT_EQ(count("choose"), n);
  EXPECT_EQ(count("sound", "chime.wav"), n);
  EXPECT_EQ(count("sound", "boing2.wav"), n);
  EXPECT_EQ(count("sound", "return1.wav"), 0);
  EXPECT_EQ(count("sound", "applause.wav"), 1);
  EXPECT_EQ(count("sound", puzzle::kTick), count("scan"));
  EXPECT_TRUE(scene->showFlag());
  for (const auto& e : s->trace().named("error")) ADD_FAILURE() << e["message"];
}

// Then the lit bubble follows its bubble, and every press pops the lit one as
// a tap on its centre would: hidden, the splat there, "pop.wav", and the
// scan on to the next bubble in the same frame. Fireworks shows have none.
TEST_P(OneSwitch, ThenPopsTheLitBubblesAsTapsOnThem) {
  start(GetParam());
  finishBySwitch();
  const size_t piecesChosen = s->trace().named("choose").size();
  int popped = 0;
  for (int i = 0; i < 40; ++i) {
    for (int f = 0; f < 43; ++f) {
      s->step();
      const int lit = litBubble();
      if (lit == 0) continue;
      const DisplayObject* ring = scene->switchScan()->highlight();
      ASSERT_NE(ring, nullptr);
      EXPECT_TRUE(ring->visible);
      EXPECT_EQ(ring->x, bubble(lit).image->x);
      EXPECT_EQ(ring->y, bubble(lit).image->y);
      EXPECT_FALSE(bubble(lit).popped);
    }
    const int lit = litBubble();
    if (lit == 0) {
      press();
      continue;
    }
    const Vec2 at{bubble(lit).image->x, bubble(lit).image->y};
    s->key("space", "down");
    s->step();
    ++popped;
    EXPECT_TRUE(bubble(lit).popped);
    EXPECT_FALSE(bubble(lit).image->visible);
    const Emitter* e3 = scene->effects().splatEmitter();
    EXPECT_EQ(e3->x, at.x);
    EXPECT_EQ(e3->y, at.y);
    EXPECT_EQ(thisFrame("choose", "bubble"), std::vector<int>{lit});
    EXPECT_NE(litBubble(), lit);
    int pops = 0;
    for (const auto& ev : s->trace().named("sound")) pops += ev["file"] == "pop.wav" && ev["frame"] == s->engine().frame();
    EXPECT_EQ(pops, 1);
    s->key("space", "up");
    s->step();
  }
  EXPECT_EQ(s->trace().named("choose").size() - piecesChosen, size_t(popped));
  EXPECT_EQ(count("sound", "pop.wav"), popped);
  if (scene->bubbleFlag()) {
    EXPECT_GE(popped, 5);
  } else {
    EXPECT_TRUE(scene->bubbles().empty());
    EXPECT_EQ(popped, 0);
  }
  for (const auto& e : s->trace().named("error")) ADD_FAILURE() << e["message"];
}

std::vector<std::string> puzzleScenes() {
  std::vector<std::string> v;
  for (const auto& e : puzzles::kCatalog) v.emplace_back(e.scene());
  return v;
}
INSTANTIATE_TEST_SUITE_P(Catalogue, OneSwitch, ::testing::ValuesIn(puzzleScenes()),
                         [](const auto& info) { return info.param; });

// Off, as by default, nothing scans and the switch keys do nothing; on from
// the settings box, the scan walks the tray in reading order at 2 s a piece.
TEST_F(SwitchPlay, OffByDefaultAndOnFromTheBoxAtItsPace) {
  start("puzzle8", false);
  EXPECT_EQ(scene->switchScan(), nullptr);
  press();
  press("return");
  s->steps(200);
  EXPECT_EQ(count("scan") + count("choose"), 0);
  for (auto& p : scene->pieces()) EXPECT_FALSE(p.held);

  start("puzzle8", false, R"({"switchplay": true})");
  ASSERT_NE(scene->switchScan(), nullptr);
  s->steps(60 * 8 - 1);
  std::vector<int> reading;  // the two-column tray: left then right, row by row
  std::vector<std::pair<double, int>> rows;
  for (auto& p : scene->pieces()) rows.push_back({p.tray().y * 1000 + p.tray().x, p.index()});
  std::sort(rows.begin(), rows.end());
  for (auto& [key, index] : rows) reading.push_back(index);
  std::vector<int> seen = scanned();
  seen.resize(std::min(seen.size(), reading.size()));
  EXPECT_EQ(seen, reading);
  const auto steps = s->trace().named("scan");
  ASSERT_GE(steps.size(), 3u);
  EXPECT_EQ(steps[2]["frame"].get<int64_t>() - steps[1]["frame"].get<int64_t>(), 60);
}

// A finger taking the lit piece moves the scan on at once; a finger taking
// the piece in flight ends the flight and drops it where it wants; a release
// from a finger that pressed elsewhere, landing on the flying piece, sends it
// home; every piece can still be finished by the switch, and a placed piece
// is never lit or moved again.
TEST_F(SwitchPlay, TouchesTakeOverAndTheScanNeverMovesAPlacedPiece) {
  start("puzzle5");
  const int lit = highlighted();
  ASSERT_GT(lit, 0);
  puzzle::Piece& a = piece(lit);
  s->down(a.image->x, a.image->y);
  s->step();
  EXPECT_NE(highlighted(), lit);
  const auto c = a.spec->snapCentre;
  s->move(c.x, c.y);
  s->step();
  s->up(c.x, c.y);
  s->step();
  ASSERT_TRUE(a.placed);

  // Mid-flight, a finger takes the piece and lets it go far from its place.
  const int next = highlighted();
  ASSERT_GT(next, 0);
  puzzle::Piece& b = piece(next);
  press();
  EXPECT_EQ(scene->switchScan()->flying(), next);
  s->steps(3);
  s->down(b.image->x, b.image->y, 1);
  s->step();
  EXPECT_EQ(scene->switchScan()->flying(), 0);
  s->move(b.image->x, 300, 1);
  s->step();
  s->up(b.image->x, 300, 1);
  s->step();
  EXPECT_FALSE(b.placed);
  EXPECT_EQ(count("sound", "return1.wav"), 1);

  // A release over the flying piece from a finger pressed on the backdrop.
  s->steps(40);
  const int third = highlighted();
  ASSERT_GT(third, 0);
  s->down(300, 300, 2);
  s->step();
  press();
  s->steps(2);
  puzzle::Piece& t = piece(third);
  s->up(t.image->x, t.image->y, 2);
  s->step();
  if (!t.placed) {
    EXPECT_FALSE(t.held);  // sent home, not stuck in the air
  }

  const Vec2 placedAt{a.image->x, a.image->y};
  const size_t before = scanned().size();
  for (int i = 0; i < 80 && !scene->allPlaced(); ++i) {
    s->steps(37);
    press();
  }
  EXPECT_TRUE(scene->allPlaced());
  EXPECT_EQ(a.image->x, placedAt.x);
  EXPECT_EQ(a.image->y, placedAt.y);
  const auto later = scanned();
  for (size_t i = before; i < later.size(); ++i) EXPECT_NE(later[i], lit) << "a placed piece lit";
}

}  // namespace
}  // namespace gp

namespace gp {
namespace {

class ByHand : public SwitchPlay, public ::testing::WithParamInterface<std::string> {
 protected:
  void tap(const std::string& key) {
    s->key(key, "down");
    s->step();
    s->key(key, "up");
    s->step();
  }
};

// Two switches: "next" steps the lit piece by hand (no timer any more),
// "choose" sends it home.
TEST_P(ByHand, TwoSwitchesFinishThePuzzle) {
  start(GetParam());
  tap("tab");
  const size_t steps = scanned().size();
  s->steps(200);
  EXPECT_EQ(scanned().size(), steps) << "no timer once stepped by hand";
  const int n = int(scene->pieces().size());
  for (int i = 0; i < 4 * n && !scene->allPlaced(); ++i) {
    tap(i % 2 ? "tab" : "return");
    s->steps(puzzle::kFlightFrames + 3);
  }
  EXPECT_TRUE(scene->allPlaced());
  EXPECT_EQ(count("sound", "chime.wav"), n);
}

// Keyboard and gamepad direct play: the arrows pick a piece, the choice
// carries it to the places, the arrows step between them; a wrong place
// sends it home with the return sound, its own place snaps.
TEST_P(ByHand, DirectPlayWithWrongDropsFinishesThePuzzle) {
  start(GetParam());
  const int n = int(scene->pieces().size());
  const bool pad = GetParam() == "puzzle5" || GetParam() == "puzzle11";
  const std::string next = pad ? "pad-right" : "right", pick = pad ? "pad-a" : "return";
  int wrong = 0;
  for (int i = 0; i < 40 * n && !scene->allPlaced(); ++i) {
    tap(next);
    tap(pick);
    const int k = scene->switchScan()->carried();
    ASSERT_GT(k, 0);
    // Now and then a wrong place first (where another is open). A place that
    // overlaps the piece's own within the snap distance takes it, as a drop there would.
    const int open = int(std::count_if(scene->pieces().begin(), scene->pieces().end(), [](auto& p) { return !p.placed; }));
    if (wrong < n && open > 1) {
      if (scene->switchScan()->place() == k) tap(next);
      tap(pick);
      if (!piece(k).placed) {
        ++wrong;
        s->steps(30);
        continue;
      }
      s->steps(3);
      continue;
    }
    for (int j = 0; j < n && scene->switchScan()->place() != k; ++j) tap(next);
    ASSERT_EQ(scene->switchScan()->place(), k);
    tap(pick);
    EXPECT_TRUE(piece(k).placed);
    s->steps(3);
  }
  EXPECT_TRUE(scene->allPlaced());
  EXPECT_EQ(count("sound", "chime.wav"), n);
  EXPECT_EQ(count("sound", "return1.wav"), wrong);
  EXPECT_EQ(count("sound", "boing2.wav"), n + wrong);
  EXPECT_GT(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ByHand, ::testing::ValuesIn(puzzleScenes()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace gp

namespace gp {
namespace {

// A gamepad's B is the back key, switch play or not.
TEST_F(SwitchPlay, PadBIsTheBackKey) {
  start("puzzle3", false);
  s->key("pad-b", "down");
  s->step();
  EXPECT_TRUE(scene->left());
}

}  // namespace
}  // namespace gp

namespace gp {
namespace {

// A finger popping the lit bubble (at its corner) moves the scan on at once,
// and the next step comes a whole pace later; the popped bubble is never lit again.
TEST_F(SwitchPlay, AFingerPoppingTheLitBubbleMovesTheScanOn) {
  start("puzzle1");
  finishBySwitch();
  for (int f = 0; f < 300 && (litBubble() == 0 || bubblesInView() < 3); ++f) s->step();
  const int lit = litBubble();
  ASSERT_GT(lit, 0);
  ASSERT_GE(bubblesInView(), 3);
  s->down(bubble(lit).image->x + 14, bubble(lit).image->y + 14, 3);
  s->step();
  s->up(bubble(lit).image->x, bubble(lit).image->y, 3);
  EXPECT_TRUE(bubble(lit).popped);
  const int next = litBubble();
  EXPECT_GT(next, 0);
  EXPECT_NE(next, lit);
  EXPECT_EQ(thisFrame("scan", "bubble"), std::vector<int>{next});
  EXPECT_TRUE(thisFrame("choose", "bubble").empty());
  const int64_t jumped = s->engine().frame();
  int64_t stepped = 0;
  for (int f = 0; f < 300; ++f) {
    s->step();
    EXPECT_NE(litBubble(), lit);
    if (stepped == 0 && !thisFrame("scan", "bubble").empty()) stepped = s->engine().frame();
  }
  EXPECT_EQ(stepped - jumped, 60);
}

// Two switches: "next" steps over the bubbles by hand and the timer stops;
// the arrows step both ways; a lit bubble rising off the screen hands the
// highlight on by itself.
TEST_F(SwitchPlay, ByHandTheBubblesStepOnlyOnAKeyOrWhenOneRisesAway) {
  start("puzzle10");
  finishBySwitch();
  // Every bubble made and risen into view: from now on they only leave.
  for (int f = 0; f < 400 && scene->bubbles().size() < 20; ++f) s->step();
  s->steps(60);
  ASSERT_GE(bubblesInView(), 3);
  press("tab");
  for (int i = 0; i < 20 && litBubble() > 0 && bubble(litBubble()).image->y < 100; ++i) press("tab");
  const int a = litBubble();
  ASSERT_GT(a, 0);
  ASSERT_GE(bubble(a).image->y, 100);
  press("right");
  const int b = litBubble();
  EXPECT_NE(b, a);
  press("left");
  EXPECT_EQ(litBubble(), a);
  const size_t steps = s->trace().named("scan").size();
  int f = 0;
  for (; f < 400; ++f) {
    s->step();
    if (bubble(a).image->y < 16) break;
    EXPECT_EQ(litBubble(), a);
  }
  ASSERT_LT(f, 400);
  EXPECT_NE(litBubble(), a);  // risen away: the next one in view is lit, in the same frame
  EXPECT_EQ(s->trace().named("scan").size(), steps + (litBubble() > 0)) << "no timer by hand";
  const int c = litBubble();
  ASSERT_GT(c, 0);
  press("return");
  EXPECT_TRUE(bubble(c).popped);
}

// The parents' pace: 1, 2 or 3 s a step (2 when none is given).
TEST_F(SwitchPlay, ThePaceIsTheParentsChoice) {
  struct Case {
    int pace, frames;
  };
  for (const Case c : {Case{1, 30}, {2, 60}, {3, 90}, {0, 60}}) {
    start("puzzle3", true, "{}", c.pace);
    EXPECT_EQ(scene->switchScan()->paceFrames(), c.frames);
    s->steps(4 * c.frames);
    const auto steps = s->trace().named("scan");
    ASSERT_GE(steps.size(), 3u) << c.pace;
    for (size_t i = 1; i < steps.size(); ++i)
      EXPECT_EQ(steps[i]["frame"].get<int64_t>() - steps[i - 1]["frame"].get<int64_t>(), c.frames) << c.pace;
  }
}

}  // namespace
}  // namespace gp
