// The touch rules of the pieces under multi-touch, on every puzzle the game
// knows: each play below is followed by checks that no piece was left in a
// state it cannot be finished from, and then by completing the puzzle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "puzzle/frame.h"
#include "replay/replay.h"
#include "storage/temp_dir.h"

namespace gp {
namespace {

// The crossfade into a scene runs until frame 165, so 170 frames leave it finished with a few to
// spare. The two crossfade tests start at 150 and 140 instead, to touch or press while it still
// runs.
constexpr int kOnScreen = 170;
constexpr Vec2 kNowhere{200, 4};  // over no piece and no button

// Wraps one replay session with its own temporary settings directory, so no play sees what an
// earlier one left. Pieces are numbered from 1, and the piece helpers need a successful start()
// first, since scene is null until then.
class Play {
 public:
  explicit Play(const std::string& scene) {
    replay::Options o;
    o.scene = scene;
    o.settingsDir = dir_.string();
    o.assetDir = GP_ASSET_DIR;
    s = std::make_unique<replay::Session>(o);
  }
  // Members are destroyed in reverse order, which would take dir_ before s. Resetting s here ends
  // the session while its settings directory still exists.
  ~Play() { s.reset(); }
  // Gives false when the scene is not loaded after the frames or is no PuzzleScene, because
  // dynamic_cast then yields null. The parameter hides the member of the same name, hence
  // this->scene.
  bool start(const std::string& scene, int frames = kOnScreen) {
    s->steps(frames);
    this->scene = dynamic_cast<puzzle::PuzzleScene*>(s->scenes().get(scene));
    return this->scene != nullptr;
  }
  puzzle::Piece& piece(int k) { return scene->piece(k); }
  int count() const { return int(scene->pieces().size()); }
  Vec2 at(int k) { return {piece(k).image->x, piece(k).image->y}; }
  // The point a drop is measured against. It may differ slightly from snapPos(), where the image
  // ends up once placed.
  Vec2 place(int k) { return {piece(k).spec->snapCentre.x, piece(k).spec->snapCentre.y}; }
  Vec2 snapPos(int k) { return {piece(k).spec->snapPos.x, piece(k).spec->snapPos.y}; }
  // The box is a square around the place, with each axis tested alone and its border left out: an
  // offset of exactly kSnapTolerance is outside.
  bool inSnapBox(int k) {
    return std::abs(at(k).x - place(k).x) < puzzle::kSnapTolerance &&
           std::abs(at(k).y - place(k).y) < puzzle::kSnapTolerance;
  }
  void down(Vec2 p, int id) { s->down(p.x, p.y, id); }
  void move(Vec2 p, int id) { s->move(p.x, p.y, id); }
  void up(Vec2 p, int id) { s->up(p.x, p.y, id); }
  void cancel(Vec2 p, int id) { s->apply({0, "cancel", p.x, p.y, id, {}, {}, 0}); }
  void step(int n = 1) { s->steps(n); }
  // The point of piece k nearest its centre where a press reaches the piece
  // (on the screen, not under an object that takes touches); none if nowhere.
  std::optional<Vec2> pressPoint(int k) {
    const Letterbox& lb = s->engine().letterbox();
    const puzzle::Piece& pc = piece(k);
    // Waiting pieces are drawn smaller than their full size, so the search area has to follow the
    // current scale.
    const double w = pc.spec->w * pc.image->xScale, h = pc.spec->h * pc.image->yScale;
    std::vector<std::pair<double, Vec2>> points;
    // Samples lie 2 apart and start 1 inside the edge: a 40-unit side gives -19, -17, ... 19,
    // twenty per axis. A side shorter than 2 gives none, and the piece then counts as unreachable.
    for (double dy = -h / 2 + 1; dy <= h / 2 - 1; dy += 2)
      for (double dx = -w / 2 + 1; dx <= w / 2 - 1; dx += 2) {
        const Vec2 q{at(k).x + dx, at(k).y + dy};
        if (q.x >= lb.left() && q.x <= kContentW - lb.left() && q.y >= lb.top() && q.y <= kContentH - lb.top())
          points.push_back({dx * dx + dy * dy, q});
      }
    // Squared distances sort the same way as distances, so no root is needed. Points equally far
    // from the centre may come in any order.
    std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, q] : points)
      if (s->engine().touchTargetAt(q) == pc.image) return q;
    return std::nullopt;
  }
  // The smallest piece but `except`.
  int smallest(int except) {
    // Zero means none found yet, which works because piece numbers start at 1; it is also the
    // result if no other piece exists. On equal areas the lower number stays.
    int best = 0;
    for (int k = 1; k <= count(); ++k) {
      const auto* sp = piece(k).spec;
      if (k != except && (!best || sp->w * sp->h < piece(best).spec->w * piece(best).spec->h)) best = k;
    }
    return best;
  }
  // Grips the piece at its centre, so the finger's target is also where the centre lands. Finger
  // 20 is used by no play in the table, and each phase gets a frame of its own.
  void dropOnPlace(int k) {
    down(at(k), 20), step();
    move(place(k), 20), step();
    up(place(k), 20), step();
  }
  // Counts over the whole session so far, so an expected count of 1 also rules out an earlier
  // sound.
  int sounds(const std::string& file) {
    int n = 0;
    for (const auto& e : s->trace().named("sound")) n += e["file"] == file;
    return n;
  }

  std::unique_ptr<replay::Session> s;
  puzzle::PuzzleScene* scene = nullptr;

 private:
  testing::TempDir dir_{"touchrules"};
};

// Every placed piece sits on its snap position at full size, and stays so.
void expectPlacedPiecesStay(Play& p, const std::string& what) {
  for (int k = 1; k <= p.count(); ++k) {
    if (!p.piece(k).placed) continue;
    // The comparison is exact because a snap must set the position, not merely come near it; a
    // later drag or glide would show up as a small difference.
    EXPECT_EQ(p.at(k).x, p.snapPos(k).x) << what << ", piece " << k;
    EXPECT_EQ(p.at(k).y, p.snapPos(k).y) << what << ", piece " << k;
    EXPECT_EQ(p.piece(k).image->xScale, 1) << what << ", piece " << k;
    EXPECT_FALSE(p.piece(k).image->hasTouchHandler()) << what << ", piece " << k;
  }
}

struct TouchCase {
  const char* name;
  // Plays on piece 1 (and 2, 3 for several fingers); returns the pieces that
  // must be placed afterwards.
  std::function<std::vector<int>(Play&)> play;
};

// Each entry runs in a fresh Play, so the order does not matter. An entry names only the pieces it
// must have placed; the test then finishes the others itself, which proves they were left
// playable.
const TouchCase kTouchCases[] = {
    {"TwoFingersFirstLiftsAwaySecondDropsHome",
     [](Play& p) {
       // Read before the first press, so that both fingers land on the same point even if the
       // piece moves in between.
       const Vec2 a = p.at(1);
       p.down(a, 1), p.step();
       p.down(a, 2), p.step();
       p.up({a.x + 60, a.y}, 1), p.step();  // away from the place
       p.move(p.place(1), 2), p.step();
       p.up(p.place(1), 2), p.step();
       return std::vector<int>{1};
     }},
    {"TwoFingersBothLiftOnThePlaceInOneFrame",
     [](Play& p) {
       const Vec2 a = p.at(1);
       p.down(a, 4), p.step();
       p.down(a, 5), p.step();
       // Finger 5 moves before finger 4, but 4 lifts before 5, all within single frames, so the
       // result must not hang on the order of arrival.
       p.move(p.place(1), 5), p.move(p.place(1), 4), p.step();
       p.up(p.place(1), 4), p.up(p.place(1), 5), p.step();
       return std::vector<int>{1};
     }},
    {"ForeignReleaseOverAPieceGlidingThroughItsSnapBox",
     [](Play& p) {
       const Vec2 far{p.place(1).x + 45, p.place(1).y};  // just outside the box, away from the tray
       p.down(p.at(1), 1), p.step();
       p.move(far, 1), p.step();
       p.up(far, 1), p.step();
       EXPECT_FALSE(p.piece(1).placed);
       // This finger starts on empty ground, so it holds no piece when it lifts later.
       p.down(kNowhere, 2), p.step();
       // Steps until the glide home carries the piece into the box, ten frames at most; the check
       // below fails if it never gets there.
       for (int i = 0; i < 10 && !p.inSnapBox(1); ++i) p.step();
       EXPECT_TRUE(p.inSnapBox(1));
       // The position is read again at the moment of release, so the finger lifts over the moving
       // piece's centre.
       p.up(p.at(1), 2), p.step();
       return std::vector<int>{1};
     }},
    {"ForeignReleaseOverAPieceAnotherFingerDrags",
     [](Play& p) {
       const Vec2 near{p.place(1).x + 10, p.place(1).y - 10};
       p.down(p.at(1), 1), p.step();
       p.move(near, 1), p.step();
       p.down(kNowhere, 7), p.step();
       p.up(near, 7), p.step();  // snaps under the dragging finger
       // The first finger is still down and drags on, then lifts well outside the box. The piece
       // must stay placed, and the position checks after the play would show any shift.
       p.move({near.x + 100, near.y + 50}, 1), p.step();
       p.up({near.x + 100, near.y + 50}, 1), p.step();
       return std::vector<int>{1};
     }},
    {"ForeignReleaseOverAWaitingPiece",
     [](Play& p) {
       const Vec2 home = p.at(2);
       p.down(kNowhere, 3), p.step();
       p.up(home, 3), p.step();
       // A release over a waiting piece counts as one wrong drop, return sound included, but the
       // piece is already home and must not shift.
       EXPECT_EQ(p.sounds("return1.wav"), 1);
       EXPECT_EQ(p.at(2).x, home.x);
       EXPECT_EQ(p.at(2).y, home.y);
       return std::vector<int>{};
     }},
    {"CancelMidDragThenAnotherFingerFinishes",
     [](Play& p) {
       const Vec2 mid{240, 160};
       p.down(p.at(1), 1), p.step();
       p.move(mid, 1), p.step();
       // On the screen a cancelled piece stays where it was let go, at full size; the eight frames
       // would reveal a glide back to the tray.
       p.cancel(mid, 1), p.step(8);
       EXPECT_EQ(p.at(1).x, mid.x);
       EXPECT_EQ(p.at(1).y, mid.y);
       EXPECT_EQ(p.piece(1).image->xScale, 1);
       EXPECT_TRUE(p.piece(1).image->hasTouchHandler());
       p.down(mid, 9), p.step();
       p.move(p.place(1), 9), p.step();
       p.up(p.place(1), 9), p.step();
       return std::vector<int>{1};
     }},
    {"CancelOfTheSecondFingerOnOnePiece",
     [](Play& p) {
       const Vec2 a = p.at(1);
       p.down(a, 1), p.step();
       p.down(a, 2), p.step();
       p.cancel(a, 2), p.step();
       p.move(p.place(1), 1), p.step();
       p.up(p.place(1), 1), p.step();
       return std::vector<int>{};  // placed or left in play: either is fine
     }},
    {"CancelWhereTheRaisedBackButtonCoversIt",
     [](Play& p) {
       // The last piece first: where a puzzle raises the back button on a
       // snap, it now lies over the tray side's pieces.
       const int last = p.count();
       p.dropOnPlace(last);
       // The smallest piece is the likeliest to vanish wholly under the button, where no finger
       // could pick it up again.
       const int k = p.smallest(last);
       // The centre of the back button: its box in the Pressable test starts at 408.25, 288.5 and
       // measures 69.5 by 25, which gives 443, 301.
       const Vec2 button{443, 301};
       p.down(p.at(k), 1), p.step();
       p.move(button, 1), p.step();
       p.cancel(button, 1), p.step();
       return std::vector<int>{last};
     }},
    {"CancelBeyondTheScreenEdge",
     [](Play& p) {
       const Vec2 off{-300, 160};
       p.down(p.at(1), 1), p.step();
       p.move(off, 1), p.step();
       // Unlike a cancel on the screen, this one must send the piece back to its tray, as nobody
       // could reach it at -300. Forty frames cover the glide.
       p.cancel(off, 1), p.step(40);
       EXPECT_NEAR(p.at(1).x, p.piece(1).tray().x, 1);
       EXPECT_NEAR(p.at(1).y, p.piece(1).tray().y, 1);
       return std::vector<int>{};
     }},
    {"ThreeFingersOnThreePiecesLiftTogether",
     [](Play& p) {
       for (int k = 1; k <= 3; ++k) p.down(p.at(k), 10 + k);
       p.step();
       for (int k = 1; k <= 3; ++k) p.move(p.place(k), 10 + k);
       p.step();
       // Lifts in the reverse of the pressing order, so each finger has to be matched to its piece
       // by id.
       for (int k = 3; k >= 1; --k) p.up(p.place(k), 10 + k);
       p.step();
       return std::vector<int>{1, 2, 3};
     }},
};

class TouchRules : public ::testing::TestWithParam<int> {};

TEST_P(TouchRules, NoPlayLeavesAPieceUnfinishable) {
  const std::string scene = "puzzle" + std::to_string(GetParam());
  for (const TouchCase& c : kTouchCases) {
    SCOPED_TRACE(c.name);
    Play p(scene);
    // Checked before start() so that an unregistered name fails with a clear message. A failed
    // ASSERT ends the remaining plays for this puzzle too.
    ASSERT_TRUE(p.s->scenes().known(scene)) << scene << " is not in the scene registry";
    ASSERT_TRUE(p.start(scene));
    const std::vector<int> placed = c.play(p);
    for (int k : placed) EXPECT_TRUE(p.piece(k).placed) << "piece " << k;
    // Lets running glides come to rest, so that the press points below are sought on pieces that
    // no longer move.
    p.step(40);
    expectPlacedPiecesStay(p, c.name);
    for (int k = 1; k <= p.count(); ++k) {
      puzzle::Piece& pc = p.piece(k);
      if (pc.placed) continue;
      EXPECT_TRUE(pc.image->hasTouchHandler()) << "piece " << k;
      // Sought anew for each piece, because an earlier snap in this loop may have raised the back
      // button over it.
      const std::optional<Vec2> q = p.pressPoint(k);
      if (!q) {
        ADD_FAILURE() << "no finger reaches piece " << k << " at (" << p.at(k).x << ", " << p.at(k).y << ")";
        continue;
      }
      // A drag keeps the grip's offset from the centre: gripped 3 to the right of it, the finger
      // must stop 3 to the right of the place.
      const Vec2 to{p.place(k).x + q->x - p.at(k).x, p.place(k).y + q->y - p.at(k).y};
      p.down(*q, 30), p.step();
      p.move(to, 30), p.step();
      p.up(to, 30), p.step();
    }
    EXPECT_TRUE(p.scene->allPlaced());
    EXPECT_TRUE(p.scene->showFlag());
    // Exactly one applause shows that the puzzle was completed once, however many fingers took
    // part.
    EXPECT_EQ(p.sounds("applause.wav"), 1);
    p.step(60);
    // Puzzle 9's numbers tumble under physics in its show.
    if (GetParam() != 9) expectPlacedPiecesStay(p, std::string(c.name) + ", in the show");
  }
}

TEST_P(TouchRules, TouchesDuringTheCrossfadeMoveNothing) {
  const std::string scene = "puzzle" + std::to_string(GetParam());
  Play p(scene);
  ASSERT_TRUE(p.s->scenes().known(scene)) << scene << " is not in the scene registry";
  ASSERT_TRUE(p.start(scene, 150));  // the crossfade into the scene runs
  const Vec2 a = p.at(1), b = p.at(2);
  p.down(a, 1), p.down(b, 2), p.step();
  // The press falls in frame 151, inside the crossfade, and the lift after frame 171, past its
  // end. A touch begun too early must not come alive when the fade is over.
  p.move(p.place(1), 1), p.move(p.place(2), 2), p.step(kOnScreen - 150);
  p.up(p.place(1), 1), p.up(p.place(2), 2), p.step();
  for (int k : {1, 2}) {
    EXPECT_FALSE(p.piece(k).placed) << "piece " << k;
    EXPECT_NEAR(p.at(k).x, p.piece(k).tray().x, 1) << "piece " << k;
    EXPECT_NEAR(p.at(k).y, p.piece(k).tray().y, 1) << "piece " << k;
  }
  // A piece could be picked up and glide back unseen by the position checks, so the sounds must be
  // missing as well.
  EXPECT_EQ(p.sounds("boing2.wav"), 0);
  EXPECT_EQ(p.sounds("chime.wav"), 0);
}

// The scene manager drops a request while the crossfade runs: a back key
// seen then is kept, and the scene leaves once it is in.
TEST_P(TouchRules, TheBackKeyWhileTheSceneFadesInLeavesOnceItIsIn) {
  const std::string scene = "puzzle" + std::to_string(GetParam());
  Play p(scene);
  ASSERT_TRUE(p.s->scenes().known(scene)) << scene << " is not in the scene registry";
  ASSERT_TRUE(p.start(scene, 140));  // the crossfade into the scene runs until 165
  p.s->key("back", "down"), p.step();
  p.s->key("back", "up"), p.step();
  // The key went down and up by frame 142; until the fade is nearly over the scene must keep the
  // request without acting on it.
  while (p.s->engine().frame() < 164) {
    EXPECT_FALSE(p.scene->left()) << "frame " << p.s->engine().frame();
    p.step();
  }
  p.step(10);
  EXPECT_TRUE(p.scene->left());
  // Leaving needs a crossfade of its own before the title is in.
  p.step(40);
  EXPECT_TRUE(p.s->scenes().isLoaded("title"));
}

// Names each instance after its puzzle number; googletest accepts only letters, digits and
// underscores here.
std::string puzzleName(const ::testing::TestParamInfo<int>& info) { return "puzzle" + std::to_string(info.param); }

// Range leaves out its end, so this runs puzzles 1 to 13.
INSTANTIATE_TEST_SUITE_P(EveryPuzzle, TouchRules, ::testing::Range(1, 14), puzzleName);

// A piece needs a free strip of at least 16 units. Above the button's top edge at 288.5, a box
// from 273 shows 15.5 and fails, while one from 272.5 shows exactly 16 and passes. At the right
// edge, a box from 470 keeps only 10 of its 40 units on the screen.
TEST(Pressable, APieceNeedsAPartOnTheScreenAndOffTheCover) {
  const ContentRect screen{0, 0, 480, 320};
  const ContentRect button{408.25, 288.5, 69.5, 25};
  struct Row {
    const char* what;
    ContentRect box;
    bool withCover, pressable;
  } rows[] = {
      {"in the middle", {200, 100, 40, 40}, true, true},
      {"under the button, smaller than it", {418.5, 288.5, 49, 25}, true, false},
      {"under the button, taller than it", {420, 270, 40, 60}, true, true},
      {"a strip just too thin above the button", {420, 273, 40, 40}, true, false},
      {"a strip of exactly the reach above it", {420, 272.5, 40, 40}, true, true},
      {"under the button, with no cover given", {418.5, 288.5, 49, 25}, false, true},
      {"beyond the left edge", {-300, 140, 40, 40}, false, false},
      {"half beyond the bottom edge", {200, 300, 40, 40}, false, true},
      {"all but a sliver beyond the right edge", {470, 100, 40, 40}, false, false},
  };
  for (const Row& r : rows)
    EXPECT_EQ(puzzle::pressable(r.box, screen, r.withCover ? &button : nullptr), r.pressable) << r.what;
}

}  // namespace
}  // namespace gp
