// The large-puzzle layout on a small ten-piece puzzle made for the test: the
// tray table, the table rules, same-size pieces matched to their own places
// only, the back button raised from piece 5 on, and the completion pattern.
#include "puzzles/large_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "replay/replay.h"
#include "storage/temp_dir.h"

namespace gp {
namespace {

using large::piece;
using layout::PieceSpec;
using layout::Vec;

// Ten same-size pieces in two rows of five; pieces 3, 4 and 6 snap off centre.
constexpr std::array<PieceSpec, 10> kPieces{{
    piece<10>(1, "bubble.png", 78, 160, 0.3, {136, 81}, {136, 81}),
    piece<10>(2, "bubble.png", 78, 160, 0.3, {213, 81}, {213, 81}),
    piece<10>(3, "bubble.png", 78, 160, 0.3, {290, 81}, {291.25, 81}),
    piece<10>(4, "bubble.png", 78, 160, 0.3, {367, 81}, {367, 80}),
    piece<10>(5, "bubble.png", 78, 160, 0.3, {445, 81}, {445, 81}),
    piece<10>(6, "bubble.png", 78, 160, 0.3, {136, 241}, {135.5, 241.5}),
    piece<10>(7, "bubble.png", 78, 160, 0.3, {213, 241}, {213, 241}),
    piece<10>(8, "bubble.png", 78, 160, 0.3, {290, 241}, {290, 241}),
    piece<10>(9, "bubble.png", 78, 160, 0.3, {367, 241}, {367, 241}),
    piece<10>(10, "bubble.png", 78, 160, 0.3, {445, 241}, {445, 241}),
}};
// Checks the table while compiling, so a wrong entry stops the build before any test runs on it.
static_assert(large::validPieces(kPieces));

// A minimal large puzzle whose hooks record the drawing order at moments the tests cannot observe
// from outside, since the completion hooks run within the frame of the last snap.
class TestLargePuzzle : public large::LargePuzzle {
 public:
  explicit TestLargePuzzle(appstate::AppState& app)
      : LargePuzzle(app, large::frameConfig(kPieces, {"back.png", 385, 320, {289, 160}}),
                    large::cover("back.png")) {}
  Picture* show = nullptr;
  int showSteps = 0;
  bool coverAboveOverlayAtStart = false;
  std::vector<const DisplayObject*> topAtFirstShowStep;  // top first

 protected:
  void buildShow() override {
    // The cover comes before the show picture, so that it lies directly above piece 10, where the
    // tray order test expects it.
    makeCover();
    show = newPicture({"sign.png", 40, 40, {300, 200}}, false);
  }
  void startShow() override {
    // Indexes count from the bottom, so n - 1 is the top child. This must be read before show goes
    // to the front and takes that place.
    const size_t n = group().size();
    coverAboveOverlayAtStart = size_t(group().indexOf(cover())) == n - 1 && size_t(group().indexOf(overlay())) == n - 2;
    show->visible = true;
    show->toFront();
  }
  void showStep() override {
    // Recorded on the first step only, and before the two calls below can change the order.
    if (++showSteps == 1)
      for (size_t i = 1; i <= 4; ++i) topAtFirstShowStep.push_back(group().child(group().size() - i));
    bubbleStep();
    // Comes last, so that the overlay is on top again when the step ends, whatever the bubbles
    // did.
    raiseOverlay();
  }
};

// Reaches the test scene by way of puzzle 1: a session starts there, lends its AppState, and then
// changes to a scene registered on the spot.
class LargeLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch.emplace();
    dir = scratch->path();
    replay::Options o;
    o.scene = "puzzle1";
    o.settingsDir = dir.string();
    o.assetDir = GP_ASSET_DIR;
    s = std::make_unique<replay::Session>(o);
    // Waits out the crossfade into puzzle 1, since the scene manager drops a change requested
    // while one runs.
    s->steps(170);
    auto* first = dynamic_cast<puzzle::PuzzleScene*>(s->scenes().get("puzzle1"));
    // A fatal failure in SetUp makes googletest skip the test body, so the tests may use scene
    // without a null check.
    ASSERT_NE(first, nullptr);
    // The pointer is still used after puzzle 1 has been unloaded, so it must refer to state that
    // outlives the scene.
    app = &first->app();
    // The factory has to be registered before the change is requested by name. It captures the
    // fixture and reads app only when the scene is built.
    s->scenes().add("largetest", [this] { return std::make_unique<TestLargePuzzle>(*app); });
    s->engine().queueInput([this] { app->stagehand->changeScene("largetest"); });
    s->steps(32);
    scene = dynamic_cast<TestLargePuzzle*>(s->scenes().get("largetest"));
    ASSERT_NE(scene, nullptr);
    ASSERT_FALSE(s->scenes().isLoaded("puzzle1"));
  }
  // The session goes first, while its settings directory still exists; app and scene must not be
  // used after this.
  void TearDown() override {
    s.reset();
    scratch.reset();
  }
  Vec2 at(int k) { return {scene->piece(k).image->x, scene->piece(k).image->y}; }
  // Presses the piece at its centre, so the centre lands on the target. Down, move and up each get
  // their own frame.
  void drop(int k, Vec to) {
    const Vec2 p = at(k);
    s->down(p.x, p.y);
    s->step();
    s->move(to.x, to.y);
    s->step();
    s->up(to.x, to.y);
    s->step();
  }
  // Aims at snapCentre, not snapPos: piece 3 is dropped at x 290 and must then jump to 291.25.
  void dropOnPlace(int k) { drop(k, scene->piece(k).spec->snapCentre); }
  int sounds(const std::string& file) {
    int n = 0;
    for (const auto& e : s->trace().named("sound"))
      if (e["file"] == file) ++n;
    return n;
  }
  const Group& g() { return scene->group(); }
  // Zero is the topmost child. The index is unsigned, so i must stay below the group's size or the
  // subtraction wraps.
  const DisplayObject* fromTop(size_t i) { return g().child(g().size() - 1 - i); }

  std::optional<testing::TempDir> scratch;
  std::filesystem::path dir;
  std::unique_ptr<replay::Session> s;
  appstate::AppState* app = nullptr;
  TestLargePuzzle* scene = nullptr;
};

// Odd pieces take the left column and even ones the right, with row (k - 1) / 2. Piece 7 is in row
// 3: y 218 with ten pieces, 178 with twelve. The rows are 60 or 50 apart and end at 278 either
// way.
TEST(LargeTray, RowsAndColumnsForTenAndTwelvePieces) {
  const double ten[] = {38, 98, 158, 218, 278};
  const double twelve[] = {28, 78, 128, 178, 228, 278};
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(large::trayPosition(10, k).x, k % 2 ? 22 : 62) << k;
    EXPECT_EQ(large::trayPosition(10, k).y, ten[(k - 1) / 2]) << k;
  }
  for (int k = 1; k <= 12; ++k) {
    EXPECT_EQ(large::trayPosition(12, k).x, k % 2 ? 22 : 62) << k;
    EXPECT_EQ(large::trayPosition(12, k).y, twelve[(k - 1) / 2]) << k;
  }
}

TEST(LargeTray, TableRulesRejectBrokenTables) {
  struct Case {
    const char* what;
    void (*spoil)(PieceSpec&);
  };
  const Case cases[] = {
      {"index out of order", [](PieceSpec& p) { p.index = 7; }},
      {"tray off its row", [](PieceSpec& p) { p.tray.y += 1; }},
      {"tray scale 0.6", [](PieceSpec& p) { p.trayScale = 0.6; }},
      {"snap 1.5 off", [](PieceSpec& p) { p.snapPos.x = p.snapCentre.x - 1.5; }},
      {"sparkle off the snap position", [](PieceSpec& p) { p.sparkle.y += 1; }},
  };
  // The intact table has to pass first, or the rejections below would prove nothing.
  EXPECT_TRUE(large::validPieces(kPieces));
  // These eight entries are all intact, so the number of pieces alone must cause the rejection.
  EXPECT_FALSE(large::validPieces(std::span(kPieces).first(8)));
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one damage from carrying over into the next; entry 3 is
    // piece 4.
    auto spoilt = kPieces;
    c.spoil(spoilt[3]);
    EXPECT_FALSE(large::validPieces(spoilt)) << c.what;
  }
}

TEST_F(LargeLayout, PiecesWaitInTrayOrderWithPieceOneLowest) {
  const double rows[] = {38, 98, 158, 218, 278};
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(at(k).x, k % 2 ? 22 : 62) << k;
    EXPECT_EQ(at(k).y, rows[(k - 1) / 2]) << k;
    EXPECT_EQ(scene->piece(k).image->xScale, 0.3) << k;
    if (k > 1) {
      // Neighbouring indexes, not just rising ones: nothing else may lie between two pieces.
      EXPECT_EQ(g().indexOf(scene->piece(k).image), g().indexOf(scene->piece(k - 1).image) + 1) << k;
    }
  }
  EXPECT_GT(g().indexOf(scene->piece(1).image), g().indexOf(scene->backLabel()));
  EXPECT_EQ(g().indexOf(scene->cover()), g().indexOf(scene->piece(10).image) + 1);
  EXPECT_FALSE(scene->cover()->visible);
}

// Every piece has the same size, yet a piece dropped squarely on another's
// place glides back; on its own place it snaps, sparkling at its snap position.
TEST_F(LargeLayout, PieceFitsOnlyItsOwnPlace) {
  drop(2, {136, 81});  // piece 1's place
  drop(6, {290, 81});  // piece 3's
  // Enough frames for both glides to end before the tray positions are compared.
  s->steps(30);
  EXPECT_FALSE(scene->piece(2).placed);
  EXPECT_FALSE(scene->piece(6).placed);
  EXPECT_EQ(sounds("return1.wav"), 2);
  EXPECT_NEAR(at(2).x, 62, 1);
  EXPECT_NEAR(at(6).y, 158, 1);

  // The three pieces whose snap position differs from the snap centre, by 1.25 in x, by 1 in y,
  // and by half a unit in both. Mixing up the two points would fail the exact comparisons.
  for (int k : {3, 4, 6}) {
    dropOnPlace(k);
    ASSERT_TRUE(scene->piece(k).placed) << k;
    const Emitter& e1 = *scene->effects().sparkleEmitter();
    EXPECT_EQ(e1.x, kPieces[k - 1].snapPos.x) << k;
    EXPECT_EQ(e1.y, kPieces[k - 1].snapPos.y) << k;
    EXPECT_TRUE(e1.emitting());
    EXPECT_EQ(at(k).x, kPieces[k - 1].snapPos.x) << k;
    EXPECT_EQ(at(k).y, kPieces[k - 1].snapPos.y) << k;
  }
  // One chime for each correct drop, so the two wrong ones made none.
  EXPECT_EQ(sounds("chime.wav"), 3);
}

TEST_F(LargeLayout, BackButtonRisesOnlyFromPieceFive) {
  // High and low pieces are mixed, so the button is covered again by pieces 1, 4, 2 and 3 and has
  // to be raised anew by the next high one. Piece 8 is left out to keep the puzzle unfinished.
  const int order[] = {5, 1, 10, 4, 6, 2, 9, 3, 7};
  for (int k : order) {
    dropOnPlace(k);
    ASSERT_TRUE(scene->piece(k).placed) << k;
    if (k >= 5) {
      EXPECT_EQ(fromTop(0), scene->backLabel()) << k;
      EXPECT_EQ(fromTop(1), scene->backButton()) << k;
    } else {
      EXPECT_EQ(fromTop(0), scene->piece(k).image) << k;
    }
  }
  EXPECT_FALSE(scene->showFlag());
}

TEST_F(LargeLayout, CompletionCoversThePlacedPiecesWhichTakeNoTouch) {
  // Ends on a piece that does not raise the button by its own snap. Finding the button above the
  // show picture therefore means that the completion raised it.
  for (int k = 10; k >= 1; --k) dropOnPlace(k);  // piece 1 completes it
  ASSERT_TRUE(scene->allPlaced());
  EXPECT_TRUE(scene->coverAboveOverlayAtStart);
  EXPECT_TRUE(scene->cover()->visible);
  EXPECT_TRUE(scene->show->visible);
  EXPECT_TRUE(scene->bubbleFlag());
  EXPECT_TRUE(scene->showFlag());
  // The first show step runs in the frame of the last snap.
  EXPECT_EQ(scene->showSteps, 1);
  EXPECT_EQ(scene->topAtFirstShowStep, (std::vector<const DisplayObject*>{scene->backLabel(), scene->backButton(),
                                                                          scene->show, scene->cover()}));
  EXPECT_EQ(sounds("applause.wav"), 1);

  const int boings = sounds("boing2.wav");
  s->steps(60);
  // One step in the frame of the last snap plus sixty since: the show advances exactly once per
  // frame.
  EXPECT_EQ(scene->showSteps, 61);
  EXPECT_EQ(fromTop(0), scene->overlay());
  for (int k = 1; k <= 10; ++k)
    EXPECT_LT(g().indexOf(scene->piece(k).image), g().indexOf(scene->cover())) << k;
  drop(3, {200, 200});  // the cover lies over it; a placed piece never moves
  s->steps(5);
  // The exact snap position, not the 290 of the snap centre, shows that the press and drag left
  // the piece untouched.
  EXPECT_EQ(at(3).x, 291.25);
  EXPECT_EQ(sounds("boing2.wav"), boings);
  EXPECT_EQ(sounds("applause.wav"), 1);
}

}  // namespace
}  // namespace gp
