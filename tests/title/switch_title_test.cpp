// Switch play on the title: the strip's thumbnails lit one after another,
// the strip scrolled to keep the lit one in view, a press opening it as a tap
// does, touches taking over, and the parents gate held by the switch.
#include <gtest/gtest.h>

#include "title/title_layout.h"
#include "title/title_session.h"

namespace gp {
namespace {

class SwitchTitle : public testing::TitleSession {
 public:
  void SetUp() override { launchSwitch(); }
  void launchSwitch(int pace = 0) {
    freshLaunch([pace](replay::Options& o) {
      o.switchPlay = true;
      o.switchPace = pace;
    });
  }
  const title::StripScan& scan() { return *title->scan(); }
  void press(const std::string& key, int frames = 1) {
    s->key(key, "down");
    step(frames);
    s->key(key, "up");
    step();
  }
  // The lit thumbnail lies wholly in the content space.
  bool litInView() {
    const double x = title->thumbnail(scan().highlighted())->x;
    return x - title::kThumbW / 2 >= 0 && x + title::kThumbW / 2 <= 480;
  }
  std::vector<int> scannedSince(int64_t since) {
    std::vector<int> r;
    for (const auto& e : s->trace().named("scan"))
      if (e["frame"].get<int64_t>() >= since && e["target"] == "thumbnail") r.push_back(e["index"]);
    return r;
  }
  void settle() { step(title::kScrollMaxFrames + 1); }
};

// The strip opened by one switch (the timer alone), by Tab, by the arrows
// and by a gamepad: the lit puzzle is requested and the title leaves as a tap
// makes it leave.
TEST_F(SwitchTitle, ThePressOpensTheLitPuzzle) {
  struct Case {
    const char* how;
    std::vector<std::string> keys;  // pressed in turn; none: the timer steps
    int waitPaces;
    const char* choose;
    int slot;
    const char* scene;
  };
  const std::vector<Case> cases = {
      {"timer", {}, 4, "space", 5, "puzzle5"},
      {"tab", {"tab", "tab", "tab", "tab"}, 3, "return", 5, "puzzle5"},  // no timer after a step by hand
      {"arrows", {"left", "left", "right"}, 2, "space", 13, "puzzle10"},   // back over the first wraps
      {"gamepad", {"pad-right", "pad-down", "pad-up", "pad-right"}, 2, "pad-a", 3, "puzzle3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    launchSwitch();
    ASSERT_NE(title->scan(), nullptr);
    EXPECT_EQ(scan().highlighted(), 1);
    EXPECT_EQ(scan().paceFrames(), 60);
    for (const std::string& k : c.keys) press(k);
    step(c.waitPaces * 60 - 5);
    settle();
    EXPECT_EQ(scan().highlighted(), c.slot);
    EXPECT_TRUE(litInView());
    const int64_t since = frame();
    press(c.choose);
    const auto chosen = s->trace().named("choose");
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0]["target"], "thumbnail");
    EXPECT_EQ(chosen[0]["index"], c.slot);
    EXPECT_TRUE(title->left());
    EXPECT_EQ(title->thumbnail(c.slot)->alpha, 0.5);  // as a tap leaves it
    EXPECT_EQ(storedSettings()["puzzleplace"], P());
    EXPECT_FALSE(title->scan()->highlight().outline()->visible);
    step(5);  // the tap's delay
    EXPECT_EQ(requested(since), c.scene);
    EXPECT_TRUE(scannedSince(since).empty());
    EXPECT_TRUE(runUntilScene(c.scene));
  }
}

// The timer steps once a pace with a tick each; the strip scrolls gently
// (over several frames, easing out) so the lit thumbnail is wholly in view,
// out to the far end and back to the first.
TEST_F(SwitchTitle, TheStripScrollsToKeepTheLitThumbnailInViewAndWraps) {
  launchSwitch(1);
  EXPECT_EQ(scan().paceFrames(), 30);
  while (scannedSince(frame()).empty()) step();  // in step with the timer
  const int64_t since = frame() + 1;
  const int first = scan().highlighted();
  std::vector<int> lit, want;
  for (int n = 0; n < 13; ++n) {
    want.push_back((first + n) % 13 + 1);
    const double before = P();
    step(30);
    lit.push_back(scan().highlighted());
    if (scan().scrolling()) {
      EXPECT_NE(P(), before);  // under way, not there at once
    }
    while (scan().scrolling()) step();
    EXPECT_TRUE(litInView()) << "slot " << scan().highlighted() << " at P " << P();
    EXPECT_GT(P(), title::kStripMin);
    EXPECT_LE(P(), title::kStripMax);
  }
  EXPECT_EQ(lit, want);
  EXPECT_EQ(scannedSince(since), lit);
  int ticks = 0;
  for (const auto& e : s->trace().named("sound"))
    if (e["file"] == "tick.wav" && e["frame"].get<int64_t>() >= since) ++ticks;
  EXPECT_EQ(ticks, 13);

  // The wrap back takes the longest scroll, still within a pace.
  while (scan().highlighted() != 13) step();
  settle();
  const double far = P();
  while (scan().highlighted() != 1) step();
  std::vector<double> path{P()};
  while (scan().scrolling()) {
    step();
    path.push_back(P());
  }
  EXPECT_GE(path.size(), 10u);
  EXPECT_LE(path.size(), size_t(title::kScrollMaxFrames + 1));
  for (size_t i = 1; i < path.size(); ++i) {
    EXPECT_GT(path[i], path[i - 1]);
    if (i >= 2) {
      EXPECT_LE(path[i] - path[i - 1], path[i - 1] - path[i - 2] + 1e-9);  // easing out
    }
  }
  EXPECT_LT(far, -1900);
  EXPECT_EQ(P(), title::kStripMax);  // back at the left end
}

// A finger on the strip takes over: the scan waits while it is down, and once
// it is lifted goes on from what is in view; a tap opens the tapped puzzle.
TEST_F(SwitchTitle, ATouchTakesOverMidScan) {
  press("right");
  press("right");
  press("right");
  settle();
  ASSERT_EQ(scan().highlighted(), 4);
  const double p = P();
  // Drag the strip on the sky back to its left end, slowly, for longer than a pace.
  down(60, 30, 2);
  for (int i = 1; i <= 75; ++i) move(60 + 4 * i, 30, 2);
  EXPECT_EQ(scan().highlighted(), 4);
  EXPECT_GT(P(), p);
  const int64_t lifted = frame();
  up(360, 30, 2);
  step();
  EXPECT_TRUE(litInView());
  EXPECT_EQ(scan().highlighted(), 1);
  EXPECT_EQ(scannedSince(lifted), std::vector<int>{1});

  // The timer goes on as well after a finger: press-and-drag on a thumbnail.
  launchSwitch();
  step(50);
  ASSERT_EQ(scan().highlighted(), 2);
  down(300, 140, 1);
  step(100);
  EXPECT_EQ(scan().highlighted(), 2);
  move(100, 140, 1);
  up(100, 140, 1);
  step(2);
  EXPECT_TRUE(litInView());
  const int now = scan().highlighted();
  step(60);
  EXPECT_EQ(scan().highlighted(), now % 13 + 1);

  // A tap on another thumbnail opens that one, not the lit one.
  const int64_t since = frame();
  const int other = scan().highlighted() == 1 ? 2 : 1;
  down(thumb(other).x, thumb(other).y, 3);
  up(thumb(other).x, thumb(other).y, 3);
  step(5);
  EXPECT_EQ(requested(since), "puzzle" + std::to_string(other));
  EXPECT_TRUE(s->trace().named("choose").empty());
}

// Holding the switch is the parents gate's hold, with the finger's feedback
// and timing; a shorter hold is a press (it opens the lit puzzle), so single
// presses never reach the parents' corner.
TEST_F(SwitchTitle, HoldingTheSwitchIsTheParentsHold) {
  struct Case {
    int frames;
    const char* scene;
  };
  for (const Case c : {Case{102, "credits2"}, Case{101, "credits2"}, Case{99, "puzzle1"}}) {
    SCOPED_TRACE(c.frames);
    launchSwitch();
    const int64_t since = frame() + 1;
    s->key("space", "down");
    step();
    EXPECT_EQ(title->parentsButton()->alpha, 0.5);
    EXPECT_EQ(title->parentsGate().count(), 1);
    step(89);
    EXPECT_EQ(scan().highlighted(), 1);  // the scan waits while the switch is down
    step(c.frames - 90);
    s->key("space", "up");
    step(5);
    EXPECT_EQ(requested(since), c.scene);
    EXPECT_EQ(s->trace().named("choose").size(), std::string(c.scene) == "credits2" ? 0u : 1u);
  }

  // Where the title shows no gate (a store without links), a hold is a press.
  freshLaunch([](replay::Options& o) {
    o.switchPlay = true;
    o.storeFlags = {"otherapp"};
  });
  const int64_t since = frame() + 1;
  press("space", 120);
  step(5);
  EXPECT_EQ(requested(since), "puzzle1");
}

// With an alert open (the rating prompt) the switch does nothing under it.
TEST_F(SwitchTitle, TheSwitchWaitsForAnOpenPrompt) {
  storeSettings({{"showratingspopup", true}, {"ratingData", "2"}});
  launch([](replay::Options& o) { o.switchPlay = true; });
  ASSERT_TRUE(engine().alertOpen());
  const int64_t since = frame();
  press("space");
  press("tab");
  EXPECT_EQ(requested(since), "");
  EXPECT_FALSE(title->left());
  answer(3);
  press("space");
  step(5);
  EXPECT_NE(requested(since), "");
}

}  // namespace
}  // namespace gp
