// The title's three hold gates: the parents button and the notice's two holds,
// with one finger and with several.
#include <gtest/gtest.h>

#include "appstate/links.h"
#include "title/title_session.h"

namespace gp {
namespace {

using Gates = testing::TitleSession;

constexpr Vec2 kParents{420, 300};
constexpr Vec2 kPromo{290, 265};
constexpr Vec2 kCancel{54, 232};
constexpr double kSkyY = 30;

int sounds(testing::TitleSession& t, const std::string& file, int64_t since) {
  int n = 0;
  for (const auto& e : t.s->trace().named("sound"))
    if (e["file"] == file && e["frame"].get<int64_t>() >= since) ++n;
  return n;
}

// Holds the parents button for `frames` counted frames (the press frame is the first).
void holdParents(testing::TitleSession& t, int frames) {
  t.down(kParents.x, kParents.y);
  t.step(frames - 1);
}

TEST_F(Gates, ParentsOpenOnTheHundredAndFirstCountedFrame) {
  struct Case {
    int frames;
    bool opens;
  };
  for (const Case c : {Case{101, true}, Case{100, false}, Case{90, false}}) {
    SCOPED_TRACE(c.frames);
    freshLaunch();
    const int64_t pressed = frame() + 1;
    holdParents(*this, c.frames);
    EXPECT_EQ(title->parentsButton()->alpha, 0.5);
    EXPECT_EQ(title->parentsLabel()->alpha, 0.5);
    EXPECT_EQ(title->parentsHint()->alpha, 1);
    EXPECT_EQ(requested(pressed), c.opens ? "credits2" : "");
    EXPECT_EQ(title->left(), c.opens);
    if (c.opens) {
      // Left at once: the strip stored, the parade frozen, the press look kept.
      EXPECT_EQ(storedSettings()["puzzleplace"], 100);
      EXPECT_FALSE(title->parentsButton()->hasTouchHandler());
      EXPECT_FALSE(title->backdrop()->hasTouchHandler());
      EXPECT_EQ(title->parentsGate().count(), 0);
      continue;
    }
    up(kParents.x, kParents.y);
    EXPECT_EQ(title->parentsGate().count(), 0);
    EXPECT_EQ(title->parentsButton()->alpha, 1);
    step(200);
    EXPECT_EQ(requested(pressed), "");
    // The next press counts from 0 again.
    holdParents(*this, 100);
    EXPECT_EQ(requested(pressed), "");
    step();
    EXPECT_EQ(requested(pressed), "credits2");
  }
}

TEST_F(Gates, ParentsTapFlashesTheHintAndPlaysTheButtonOnly) {
  const int64_t since = frame() + 1;
  down(kParents.x, kParents.y);
  step(2);
  EXPECT_GT(title->parentsHint()->alpha, 0);
  up(kParents.x, kParents.y);
  step(15);
  EXPECT_EQ(title->parentsHint()->alpha, 0);
  EXPECT_EQ(sounds(*this, "button.wav", since), 1);
  step(150);
  EXPECT_EQ(requested(), "");
  EXPECT_EQ(P(), 100);
}

TEST_F(Gates, SlidingOffCancelsAndSlidingBackDoesNotRestart) {
  const int64_t pressed = frame() + 1;
  down(kParents.x, kParents.y);
  step(30);
  // The inside test uses the unscaled 139 x 50, edges included.
  move(kParents.x + 69.5, kParents.y + 25);
  EXPECT_TRUE(title->parentsGate().holding());
  EXPECT_EQ(title->parentsButton()->alpha, 0.5);
  move(kParents.x + 70, kParents.y);
  EXPECT_FALSE(title->parentsGate().holding());
  EXPECT_EQ(title->parentsGate().count(), 0);
  EXPECT_EQ(title->parentsButton()->alpha, 1);
  move(kParents.x, kParents.y);
  EXPECT_EQ(title->parentsButton()->alpha, 0.5);
  EXPECT_FALSE(title->parentsGate().holding());
  step(150);
  EXPECT_EQ(requested(pressed), "");
  up(kParents.x, kParents.y);
  EXPECT_EQ(title->parentsButton()->alpha, 1);
}

TEST_F(Gates, EveryHoldEndsWhenItsFingerGoesOrASecondFingerComes) {
  struct Case {
    const char* what;
    std::function<void(testing::TitleSession&, Vec2 gate)> during;  // runs 20 frames into the hold
  };
  const Case cases[] = {
      {"lift reported outside", [](auto& t, Vec2) { t.up(100, kSkyY); }},
      {"system cancel", [](auto& t, Vec2 g) { t.cancel(g.x, g.y); }},
      {"second finger on the sky", [](auto& t, Vec2) { t.down(200, kSkyY, 7); }},
      {"second finger on the same button", [](auto& t, Vec2 g) { t.down(g.x - 20, g.y, 7); }},
      {"second finger tapped and gone again", [](auto& t, Vec2) {
         t.down(200, kSkyY, 7);
         t.up(200, kSkyY, 7);
       }},
      {"second finger from the sky lifted on the same button", [](auto& t, Vec2 g) {
         t.down(200, kSkyY, 7);
         t.move(g.x, g.y, 7);
         t.up(g.x, g.y, 7);
       }},
  };
  struct Gate {
    const char* name;
    Vec2 at;
    const kit::HoldGate& (title::Title::*gate)() const;
  };
  const Gate gates[] = {{"parents", kParents, &title::Title::parentsGate},
                        {"promotion", kPromo, &title::Title::promotionGate},
                        {"removal", kCancel, &title::Title::removalGate}};
  for (const Gate& g : gates) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(g.name) + ": " + c.what);
      freshLaunch();
      const int64_t pressed = frame() + 1;
      down(g.at.x, g.at.y);
      step(19);
      c.during(*this, g.at);
      EXPECT_FALSE((title->*g.gate)().holding());
      EXPECT_EQ((title->*g.gate)().count(), 0);
      step(150);
      EXPECT_EQ(requested(pressed), "");
      EXPECT_TRUE(urls().empty());
      EXPECT_EQ(storedSettings()["adsactive6"], true);
      // Nothing is left stuck: a fresh one-finger hold still works.
      up(g.at.x, g.at.y);
      up(200, kSkyY, 7);
      EXPECT_EQ(engine().touchesDown(), 0u);
      down(g.at.x, g.at.y);
      step(100);
      up(g.at.x, g.at.y);
      if (g.gate == &title::Title::parentsGate) {
        EXPECT_EQ(requested(pressed), "credits2");
      }
      if (g.gate == &title::Title::promotionGate) {
        EXPECT_EQ(urls().size(), 1u);
      }
      if (g.gate == &title::Title::removalGate) {
        EXPECT_EQ(storedSettings()["adsactive6"], false);
      }
    }
  }
}

// Touches the gates never saw begin: a finger that went down elsewhere and is
// lifted on a gate, one that went down while the title faded in and stays,
// one that holds a gate while the title fades out. None opens anything, and
// a fresh hold still works afterwards.
TEST_F(Gates, NoGateOpensForATouchItNeverPressed) {
  struct Gate {
    const char* name;
    Vec2 at;
    std::function<void(Gates&)> opened;
  };
  const Gate gates[] = {
      {"parents", kParents, [](Gates& t) { EXPECT_EQ(t.requested(), "credits2"); }},
      {"promotion", kPromo, [](Gates& t) { EXPECT_EQ(t.urls().size(), 1u); }},
      {"removal", kCancel, [](Gates& t) { EXPECT_EQ(t.storedSettings()["adsactive6"], false); }},
  };
  for (const Gate& g : gates) {
    SCOPED_TRACE(g.name);
    // Down during the crossfade in (135 to 165), held on for 150 frames.
    s.reset();
    std::filesystem::remove(tmp / "settings.json");
    replay::Options o;
    o.settingsDir = tmp.path().string();
    o.assetDir = GP_ASSET_DIR;
    s = std::make_unique<replay::Session>(o);
    s->steps(150);
    retakeTitle();
    ASSERT_NE(title, nullptr);
    down(g.at.x, g.at.y);
    step(150);
    up(g.at.x, g.at.y);
    // Down on the sky, slid onto the gate, held there and lifted.
    down(200, kSkyY, 3);
    move(g.at.x, g.at.y, 3);
    step(120);
    up(g.at.x, g.at.y, 3);
    EXPECT_EQ(requested(), "");
    EXPECT_TRUE(urls().empty());
    EXPECT_EQ(storedSettings()["adsactive6"], true);
    EXPECT_EQ(engine().touchesDown(), 0u);
    // A fresh hold opens it.
    down(g.at.x, g.at.y);
    step(100);
    up(g.at.x, g.at.y);
    g.opened(*this);
  }
  // The parents hold done, the title fades out: a hold on the notice opens nothing.
  freshLaunch();
  down(kParents.x, kParents.y);
  step(100);
  ASSERT_EQ(requested(), "credits2");
  up(kParents.x, kParents.y);
  down(kPromo.x, kPromo.y);
  step(120);
  up(kPromo.x, kPromo.y);
  EXPECT_TRUE(urls().empty());
}

TEST_F(Gates, PromotionHoldOpensTheOtherAppOnceAndATapOpensNothing) {
  const int64_t since = frame() + 1;
  down(kPromo.x, kPromo.y);
  up(kPromo.x, kPromo.y);
  EXPECT_EQ(sounds(*this, "button.wav", since), 1);
  step(20);
  EXPECT_TRUE(urls().empty());
  EXPECT_EQ(title->noticeHint()->alpha, 0);

  down(kPromo.x, kPromo.y);
  EXPECT_EQ(title->promotion()->alpha, 0.5);
  step(99);
  EXPECT_TRUE(urls().empty());
  step();
  EXPECT_EQ(urls(), (std::vector<std::string>{"https://gravelpup.example/store/google/other-app"}));
  EXPECT_EQ(title->promotion()->alpha, 1);
  EXPECT_FALSE(title->promotionGate().counterHooked());
  step(250);  // the finger stays down
  up(kPromo.x, kPromo.y);
  EXPECT_EQ(urls().size(), 1u);
  EXPECT_TRUE(title->noticesOn());
  EXPECT_FALSE(title->left());
}

TEST_F(Gates, PromotionPagePerStore) {
  struct Case {
    const char* store;
    std::string_view url;  // empty: none
  };
  for (const Case c : {Case{"samsungapp", "https://gravelpup.example/store/samsung/seller"}, Case{"windowsapp", "https://gravelpup.example/store/windows/search?maker"},
                       Case{"amazonapp", "https://gravelpup.example/store/amazon/search?brand"}, Case{"appleapp", "https://gravelpup.example/store/apple/other-app"},
                       Case{"nookapp", {}}}) {
    SCOPED_TRACE(c.store);
    freshLaunch([&](replay::Options& o) { o.storeFlags = {c.store}; });
    down(kPromo.x, kPromo.y);
    step(100);
    up(kPromo.x, kPromo.y);
    EXPECT_EQ(urls().size(), c.url.empty() ? 0u : 1u);
    if (!c.url.empty() && !urls().empty()) {
      EXPECT_EQ(urls()[0], c.url);
    }
  }
}

TEST_F(Gates, RemovalHoldTakesTheNoticeAwayForGood) {
  // Lifted after 100 frames: the notice stays.
  down(kCancel.x, kCancel.y);
  step(99);
  up(kCancel.x, kCancel.y);
  EXPECT_TRUE(title->noticesOn());
  EXPECT_EQ(title->cancelButton()->alpha, 1);

  down(kCancel.x, kCancel.y);
  EXPECT_EQ(title->cancelButton()->alpha, 0.5);
  step(100);
  EXPECT_FALSE(title->noticesOn());
  EXPECT_EQ(storedSettings()["adsactive6"], false);
  step(20);
  for (DisplayObject* o : std::initializer_list<DisplayObject*>{title->promotion(), title->noticeText(),
                                                               title->cancelButton(), title->removalHint(),
                                                               title->hintBar()})
    EXPECT_EQ(o->alpha, 0) << o->name;
  EXPECT_TRUE(title->removalGate().counterHooked());  // runs on while the finger stays
  move(kCancel.x + 40, kCancel.y);
  up(kCancel.x + 40, kCancel.y);
  EXPECT_EQ(title->cancelButton()->alpha, 0);

  // The next launch has no notice, and touching where it was drags the strip.
  launch();
  EXPECT_FALSE(title->noticesOn());
  step(30);
  EXPECT_EQ(title->promotion()->alpha, 0);
  drag(kPromo.x, kPromo.y, kPromo.x - 80);
  EXPECT_EQ(P(), 0);
  EXPECT_TRUE(urls().empty());
}

TEST_F(Gates, AStoreWithoutLinksHasNoParentsButtonAndNoNotice) {
  freshLaunch([](replay::Options& o) { o.storeFlags = {"otherapp"}; });
  EXPECT_FALSE(title->parentsButton()->visible);
  EXPECT_FALSE(title->parentsLabel()->visible);
  EXPECT_FALSE(title->noticesOn());
  const int64_t since = frame() + 1;
  holdParents(*this, 120);
  up(kParents.x, kParents.y);
  EXPECT_EQ(requested(since), "");
  EXPECT_EQ(sounds(*this, "button.wav", since), 0);
  EXPECT_EQ(title->promotion()->alpha, 0);
  down(kPromo.x, kPromo.y);
  step(120);
  up(kPromo.x, kPromo.y);
  EXPECT_TRUE(urls().empty());
}

TEST(LocalizerSizer, ShrinksOnlyWhatIsTooWide) {
  for (const auto& [w, max, scale] : {std::tuple{200.0, 160.0, 0.8}, {160.0, 160.0, 1.0}, {90.0, 159.0, 1.0}}) {
    Rect r(w, 20, {0, 0, 0, 1});
    title::localizerSizer(r, max);
    EXPECT_DOUBLE_EQ(r.xScale, scale) << w;
    EXPECT_DOUBLE_EQ(r.yScale, scale) << w;
  }
}

}  // namespace
}  // namespace gp
