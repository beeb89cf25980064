// The frame's hooks for later puzzles, on a small puzzle made for the test: a
// companion picture on piece 1, the back button raised by the snaps of pieces
// 2 and 3, a show step that runs the bubbles itself, puzzle 13's back button,
// and objects put into the drawing order's slots.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "puzzle/frame.h"
#include "puzzles/puzzle1_layout.h"
#include "replay/replay.h"
#include "storage/temp_dir.h"

namespace gp {
namespace {

puzzle::FrameConfig hookConfig() {
  puzzle::FrameConfig c;
  c.pieces = std::span(puzzle1::kPieces).first(3);
  c.holes = puzzle1::kHoles;
  c.growStep = 0.2;
  c.shrinkStep = 0.1;
  c.showStepOwnsBubbles = true;
  c.raiseBackButtonFrom = 2;
  c.backButtonAttachDelayMs = 350;
  c.leaveDelayMs = 0;
  c.restoreBackButtonAfterLeave = true;
  return c;
}

class HookPuzzle : public puzzle::PuzzleScene {
 public:
  explicit HookPuzzle(appstate::AppState& app) : PuzzleScene(app, hookConfig()) {}
  Picture* companion = nullptr;
  Picture* underHoles = nullptr;
  Picture* onTop = nullptr;
  int showSteps = 0;
  int overlayOnTopAtShowStep = 0;

 protected:
  void buildShow() override {
    companion = newPicture({"sign.png", 42, 42, {0, 0}}, true);
    addCompanion(1, companion);
    underHoles = newPicture({"cover1.png", 385, 320, {290, 161}}, false);
    onTop = newPicture({"sun.png", 40, 40, {0, 0}}, false);
  }
  void arrange(puzzle::DrawingSlots& slots) override {
    slots.underHoles = {underHoles};
    slots.top.push_back(onTop);  // and so out of `show`, which keeps its default
  }
  void onAllPlaced() override {
    setBubbleFlag();
    setShowFlag();
  }
  void showStep() override {
    ++showSteps;
    if (group().child(group().size() - 1) == overlay()) ++overlayOnTopAtShowStep;
    bubbleStep();
    raiseOverlay();
    companion->toFront();  // so the overlay is not on top when the next frame begins
  }
};

// Puzzle 1 comes up as usual; then the test puzzle is asked for in its place.
class FrameHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch.emplace();
    dir = scratch->path();
    replay::Options o;
    o.scene = "puzzle1";
    o.settingsDir = dir.string();
    o.assetDir = GP_ASSET_DIR;
    s = std::make_unique<replay::Session>(o);
    s->steps(170);
    auto* first = dynamic_cast<puzzle::PuzzleScene*>(s->scenes().get("puzzle1"));
    ASSERT_NE(first, nullptr);
    app = &first->app();
    s->scenes().add("puzzlehooks", [this] { return std::make_unique<HookPuzzle>(*app); });
    s->engine().queueInput([this] { app->stagehand->changeScene("puzzlehooks"); });
    built = s->engine().frame() + 1;
    s->step();
    scene = dynamic_cast<HookPuzzle*>(s->scenes().get("puzzlehooks"));
    ASSERT_NE(scene, nullptr);
  }
  void TearDown() override {
    s.reset();
    scratch.reset();
  }
  void onScreen() {
    s->steps(int(built + 31 - s->engine().frame()));
    ASSERT_FALSE(s->scenes().isLoaded("puzzle1"));
  }
  Vec2 at(int k) { return {scene->piece(k).image->x, scene->piece(k).image->y}; }
  void drop(int k, Vec2 to) {
    const Vec2 p = at(k);
    s->down(p.x, p.y);
    s->step();
    s->move(to.x, to.y);
    s->step();
    s->up(to.x, to.y);
    s->step();
  }
  bool companionOnPiece() {
    const Picture& p = *scene->piece(1).image;
    const Picture& c = *scene->companion;
    return c.x == p.x && c.y == p.y && c.xScale == p.xScale && c.yScale == p.yScale;
  }

  std::optional<testing::TempDir> scratch;
  std::filesystem::path dir;
  std::unique_ptr<replay::Session> s;
  appstate::AppState* app = nullptr;
  HookPuzzle* scene = nullptr;
  int64_t built = 0;
};

TEST_F(FrameHooks, SlotsPlaceThePuzzlesObjectsBetweenTheFramesOwn) {
  const Group& g = scene->group();
  std::vector<DisplayObject*> order;
  for (size_t i = 0; i < g.size(); ++i) order.push_back(g.child(i));
  EXPECT_EQ(order, (std::vector<DisplayObject*>{scene->backdrop(), scene->underHoles, scene->holes(),
                                                scene->overlay(), scene->backButton(), scene->backLabel(),
                                                scene->piece(1).image, scene->piece(2).image,
                                                scene->piece(3).image, scene->companion,
                                                scene->effects().sparkleEmitter(),
                                                scene->effects().splatEmitter(), scene->onTop}));
  EXPECT_TRUE(s->trace().named("error").empty());  // nothing left out of the order
}

TEST_F(FrameHooks, CompanionTravelsScalesAndSnapsWithItsPiece) {
  onScreen();
  const Group& g = scene->group();
  EXPECT_TRUE(companionOnPiece());
  s->down(42, 38);
  s->step();
  EXPECT_EQ(g.child(g.size() - 1), scene->companion);  // raised right above the piece
  EXPECT_EQ(g.child(g.size() - 2), scene->piece(1).image);
  s->move(150, 150);
  s->step();
  EXPECT_TRUE(companionOnPiece());
  s->up(150, 150);
  for (int f = 0; f < 12; ++f) {  // shrinking and gliding back
    s->step();
    EXPECT_TRUE(companionOnPiece()) << "frame " << f;
  }
  EXPECT_EQ(scene->piece(1).image->xScale, 0.6);
  drop(1, {328, 234});
  ASSERT_TRUE(scene->piece(1).placed);
  EXPECT_EQ(scene->companion->x, 328);
  EXPECT_TRUE(companionOnPiece());
}

TEST_F(FrameHooks, LaterPiecesRaiseTheBackButtonOnSnapping) {
  onScreen();
  const Group& g = scene->group();
  drop(2, {256, 105});
  EXPECT_EQ(g.child(g.size() - 1), scene->backLabel());
  EXPECT_EQ(g.child(g.size() - 2), scene->backButton());
  EXPECT_GT(g.indexOf(scene->backButton()), g.indexOf(scene->piece(2).image));
  drop(1, {328, 234});  // piece 1 leaves the button where it is
  EXPECT_LT(g.indexOf(scene->backLabel()), g.indexOf(scene->piece(1).image));
}

TEST_F(FrameHooks, ShowStepThatOwnsTheBubblesRunsThemAlone) {
  onScreen();
  drop(1, {328, 234});
  drop(2, {256, 105});
  drop(3, {189, 207});
  ASSERT_TRUE(scene->showFlag());
  size_t seen = scene->bubbles().size();
  for (int f = 0; f < 300; ++f) {
    s->step();
    for (; seen < scene->bubbles().size(); ++seen)
      EXPECT_EQ(scene->bubbles()[seen].image->y, 360 - scene->bubbles()[seen].speed);  // one bubble step a frame
  }
  EXPECT_GT(seen, 0u);
  EXPECT_EQ(scene->showSteps, 301);
  EXPECT_EQ(scene->overlayOnTopAtShowStep, 0);  // the frame did not raise the overlay itself
}

TEST_F(FrameHooks, BackButtonWaits350MsThenLeavesWithoutDelay) {
  s->steps(int(built + 10 - s->engine().frame()));
  EXPECT_FALSE(scene->backButton()->hasTouchHandler());
  s->step();
  EXPECT_TRUE(scene->backButton()->hasTouchHandler());
  onScreen();
  // A second title request must be possible: give the manager one to go to.
  s->scenes().add("title", [this] { return std::make_unique<HookPuzzle>(*app); });
  s->down(443, 301);
  s->step();
  EXPECT_EQ(scene->backButton()->alpha, 0.5);
  s->up(443, 301);
  s->step();
  EXPECT_TRUE(scene->left());
  EXPECT_TRUE(s->scenes().isLoaded("title"));  // asked for in the frame of the release
  EXPECT_EQ(scene->backButton()->alpha, 1);
  EXPECT_EQ(scene->backLabel()->alpha, 1);
}

}  // namespace
}  // namespace gp
