// The parents' corner: the credit passes and the rollers' wraps frame by
// frame, the back button's arming and the back key, the link buttons, the
// social button, and what leaving takes away.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "appstate/links.h"
#include "parents/credits2_layout.h"
#include "parents/credits_session.h"
#include "text/keys.h"

namespace gp {
namespace {

using testing::CreditsRun;
using testing::CreditsSession;
using testing::withFlags;

// Frame by frame from the first step: the lines each text brings in and when,
// the frames in which the right-going text waits for the vibratory roller,
// the first wrap of every roller part, and the texts at rest for good.
TEST(Credits2, TextsMakeTheirPassesAndRollersWrapOnTheirFrames) {
  CreditsSession c(CreditsRun{});
  ASSERT_NE(c.scene, nullptr);
  parents::Credits2& sc = *c.scene;
  EXPECT_EQ(sc.leftText()->name, "Created by:");
  EXPECT_EQ(sc.rightText()->name, "The Gravelpup team");

  std::map<int64_t, std::string> leftLines, rightLines;
  std::vector<int64_t> rightWaits;
  std::map<std::string, int64_t> firstWrap;
  struct Part {
    const char* name;
    DisplayObject* obj;
  };
  const Part parts[] = {{"vibratory body", sc.vibratoryBody()}, {"vibratory tyres", sc.vibratoryTyres()},
                        {"roller body", sc.rollerBody()},       {"drum", sc.rollerDrum()},
                        {"roller tyres", sc.rollerTyres()}};
  c.toStep(1);  // the first step may run in the frame of the build
  EXPECT_EQ(sc.leftText()->x, 417 - 1.5);
  EXPECT_EQ(sc.rightText()->x, -29 + 1.5);
  EXPECT_EQ(sc.vibratoryBody()->x, -210 + 1.5);
  EXPECT_EQ(sc.rollerBody()->x, 575 - 1.5);
  for (int64_t n = 2; n <= 2400; ++n) {
    std::map<std::string, double> before;
    for (const Part& p : parts) before[p.name] = p.obj->x;
    const std::string l = sc.leftText()->name, r = sc.rightText()->name;
    const double rx = sc.rightText()->x;
    const int rp = sc.rightPasses();
    c.toStep(n);
    if (sc.leftText()->name != l) leftLines[n] = sc.leftText()->name;
    if (sc.rightText()->name != r) rightLines[n] = sc.rightText()->name;
    if (rp < parents::kPasses && sc.rightText()->x == rx) rightWaits.push_back(n);
    for (const Part& p : parts)
      if (std::abs(p.obj->x - before[p.name]) > 2 && !firstWrap.count(p.name)) firstWrap[p.name] = n;
  }
  EXPECT_EQ(leftLines, (std::map<int64_t, std::string>{{412, "Full credits at:"}, {1299, "Dedicated to:"}}));
  EXPECT_EQ(rightLines,
            (std::map<int64_t, std::string>{{554, "gravelpup.example/credits"}, {1331, "Every little builder"}}));
  EXPECT_EQ(rightWaits, (std::vector<int64_t>{541, 1387, 2234}));
  EXPECT_EQ(firstWrap, (std::map<std::string, int64_t>{{"vibratory body", 541},
                                                       {"vibratory tyres", 591},
                                                       {"roller body", 451},
                                                       {"drum", 467},
                                                       {"roller tyres", 465}}));
  // Both texts rest outside the screen, however long it is shown.
  const double lx = sc.leftText()->x, rx = sc.rightText()->x;
  EXPECT_LT(lx, -200);
  EXPECT_GT(rx, 800);
  c.toStep(4000);
  EXPECT_EQ(sc.leftText()->x, lx);
  EXPECT_EQ(sc.rightText()->x, rx);
  EXPECT_EQ(sc.leftPasses(), parents::kPasses);
  EXPECT_EQ(sc.rightPasses(), parents::kPasses);
}

// The back button takes touches only from 350 ms after the build; the back
// key is heard at once (and, seen during the crossfade in, leaves as soon as
// that is over rather than being lost).
TEST(Credits2, BackButtonArmsAfter350msWhileTheBackKeyWorksAtOnce) {
  CreditsSession c(CreditsRun{});
  Engine& e = c.engine();
  EXPECT_FALSE(c.scene->backButton()->hasTouchHandler());
  while (e.now() - c.builtAt * 1000.0 / kFps < 350 - 1e-9) {
    EXPECT_FALSE(c.scene->backButtonArmed()) << "frame " << e.frame();
    c.s->step();
  }
  EXPECT_TRUE(c.scene->backButtonArmed());
  EXPECT_TRUE(c.scene->backButton()->hasTouchHandler());

  CreditsSession k(CreditsRun{});
  k.s->key("back", "down");
  k.s->step();
  k.s->key("back", "up");
  for (int i = 0; i < 40 && !k.scene->left(); ++i) k.s->step();
  EXPECT_TRUE(k.scene->left());
  for (int i = 0; i < 40 && !k.scenes().isLoaded("title"); ++i) k.s->step();
  EXPECT_TRUE(k.scenes().isLoaded("title"));
}

// What each button opens on every store target, in the order the flags are
// tested.
TEST(Credits2, LinkTargetsFollowTheStoreFlags) {
  using appstate::BuildFlags;
  using appstate::links::Link;
  using appstate::links::LinkKind;
  namespace lp = appstate::links::parents;
  auto url = [](std::string_view path) { return Link{LinkKind::Url, path}; };
  struct Case {
    const char* store;
    Link moreApps, rate;
  };
  const Case cases[] = {
      {"googleapp", url("https://gravelpup.example/store/google/search?maker"),
       url("https://gravelpup.example/store/google/gravelpup")},
      {"samsungapp", url("https://gravelpup.example/store/samsung/seller"),
       url("https://gravelpup.example/store/samsung/gravelpup")},
      {"windowsapp", url("https://gravelpup.example/store/windows/search?maker"),
       url("https://gravelpup.example/store/windows/gravelpup/review")},
      {"amazonapp", url("https://gravelpup.example/store/amazon/search?brand"),
       url("https://gravelpup.example/store/amazon/gravelpup")},
      {"appleapp", url("https://gravelpup.example/go/apple-maker"), url("https://gravelpup.example/go/apple-gravelpup")},
      {"nookapp", {}, {LinkKind::NookRatePrompt, "2940000000000"}},
      {"otherapp", {}, {}},
  };
  for (const Case& c : cases) {
    const BuildFlags f = BuildFlags::forStore(c.store, false);
    EXPECT_EQ(lp::moreApps(f), c.moreApps) << c.store;
    EXPECT_EQ(lp::rate(f), c.rate) << c.store;
  }
  EXPECT_EQ(lp::kWeb, url("https://gravelpup.example/"));
  EXPECT_EQ(lp::kSocial, url("https://gravelpup.example/community"));
  // The first flag set decides, in each button's own order.
  BuildFlags both;
  both.otherapp = both.amazonapp = true;
  EXPECT_EQ(lp::rate(both), Link{});
  EXPECT_EQ(lp::moreApps(both), cases[3].moreApps);
  both.otherapp = false;
  both.nookapp = both.windowsapp = true;
  EXPECT_EQ(lp::rate(both), cases[5].rate);
  EXPECT_EQ(lp::moreApps(both), cases[2].moreApps);
}

// Tapping each button on a few targets: what reaches the platform.
TEST(Credits2, ButtonsOpenTheirPagesThroughThePlatform) {
  const layout::Vec rate = parents::kRateButton.pos, more = parents::kMoreAppsButton.pos,
                    web = parents::kWebButton.pos, social = parents::kSocialButton.pos;
  {
    CreditsSession c(withFlags({"googleapp", "googleplus"}));
    c.onScreen();
    for (layout::Vec p : {rate, more, web, social}) c.tap(p.x, p.y);
    EXPECT_EQ(c.s->platform().urls, (std::vector<std::string>{"https://gravelpup.example/store/google/gravelpup",
                                                              "https://gravelpup.example/store/google/search?maker",
                                                              "https://gravelpup.example/",
                                                              "https://gravelpup.example/community"}));
    EXPECT_EQ(c.events("url").size(), 4u);
    EXPECT_EQ(c.events("sound", c.builtAt).size(), 4u);  // a click each
    EXPECT_FALSE(c.scene->left());
  }
  {
    CreditsSession c(withFlags({"nookapp"}));
    c.onScreen();
    for (layout::Vec p : {rate, more}) c.tap(p.x, p.y);
    EXPECT_TRUE(c.s->platform().urls.empty());
    EXPECT_EQ(c.s->platform().nookPrompts, (std::vector<std::string>{"2940000000000"}));
    EXPECT_EQ(c.events("sound", c.builtAt).size(), 2u);  // more apps only clicks
  }
  {
    CreditsSession c(withFlags({"otherapp"}));
    c.onScreen();
    EXPECT_EQ(c.scene->webButton()->alpha, 0);
    for (layout::Vec p : {rate, more, web}) c.tap(p.x, p.y);
    EXPECT_TRUE(c.s->platform().urls.empty());
    EXPECT_EQ(c.events("sound", c.builtAt).size(), 2u);  // the invisible web button takes no touch
  }
}

// Presses that end outside, releases that no press began on the button,
// cancels and two fingers: nothing opens by accident, nothing stays pressed.
TEST(Credits2, OnlyAReleaseInsideAfterAPressOpensAPage) {
  CreditsSession c(CreditsRun{});
  c.onScreen();
  Picture& rate = *c.scene->rateButton();
  const layout::Vec p = parents::kRateButton.pos;
  // Pressed, dragged off, released off.
  c.s->down(p.x, p.y);
  c.s->step();
  EXPECT_EQ(rate.alpha, parents::kPressedAlpha);
  c.s->move(p.x, p.y + 40);
  c.s->step();
  EXPECT_EQ(rate.alpha, 1);
  c.s->up(p.x, p.y + 40);
  c.s->step();
  // Pressed and released off in one jump; then cancelled on the button.
  c.s->down(p.x, p.y);
  c.s->step();
  c.s->up(p.x + 200, p.y);
  c.s->step();
  EXPECT_EQ(rate.alpha, 1);
  c.s->down(p.x, p.y);
  c.s->step();
  c.s->apply({0, "cancel", p.x, p.y, 0, {}, {}, 0});
  c.s->step();
  EXPECT_EQ(rate.alpha, 1);
  // A finger pressed on the sky and lifted on the button.
  c.s->down(p.x, 150);
  c.s->step();
  c.s->up(p.x, p.y);
  c.s->step();
  EXPECT_TRUE(c.s->platform().urls.empty());
  // Edges count: a press and release on the picture's own edge opens it.
  c.tap(p.x + parents::kRateButton.w / 2, p.y + parents::kRateButton.h / 2);
  EXPECT_EQ(c.s->platform().urls.size(), 1u);
  EXPECT_EQ(rate.alpha, 1);
  // Two fingers: the first owns the press; the second's lift changes nothing.
  c.s->down(p.x, p.y, 1);
  c.s->step();
  c.s->down(p.x + 20, p.y, 2);
  c.s->step();
  c.s->up(p.x + 20, p.y, 2);
  c.s->step();
  EXPECT_EQ(c.s->platform().urls.size(), 1u);
  EXPECT_EQ(rate.alpha, parents::kPressedAlpha);
  c.s->up(p.x, p.y, 1);
  c.s->step();
  EXPECT_EQ(c.s->platform().urls.size(), 2u);
  EXPECT_EQ(rate.alpha, 1);
}

// Every button of the screen under several fingers and touches it never saw
// begin: each play acts at most once, nothing stays pressed, and a plain tap
// afterwards still acts.
TEST(Credits2, ButtonsUnderSeveralFingersActAtMostOnceAndStayUsable) {
  struct Button {
    const char* name;
    Vec2 at;
    Picture* (parents::Credits2::*pic)() const;
    std::function<int(CreditsSession&)> acted;
  };
  auto pages = [](CreditsSession& c) { return int(c.s->platform().urls.size()); };
  const Button buttons[] = {
      {"rate", {parents::kRateButton.pos.x, parents::kRateButton.pos.y}, &parents::Credits2::rateButton, pages},
      {"more apps", {parents::kMoreAppsButton.pos.x, parents::kMoreAppsButton.pos.y},
       &parents::Credits2::moreAppsButton, pages},
      {"web", {parents::kWebButton.pos.x, parents::kWebButton.pos.y}, &parents::Credits2::webButton, pages},
      {"back", {parents::kBackButton.pos.x, parents::kBackButton.pos.y}, &parents::Credits2::backButton,
       [](CreditsSession& c) { return c.scene->left() ? 1 : 0; }},
  };
  struct Play {
    const char* name;
    std::function<void(CreditsSession&, Vec2)> play;
    int most;  // acts at most this often
  };
  auto step = [](CreditsSession& c) { c.s->step(); };
  const Play plays[] = {
      {"two fingers down, both lifted inside",
       [&](CreditsSession& c, Vec2 a) {
         c.s->down(a.x, a.y, 1), step(c);
         c.s->down(a.x + 4, a.y, 2), step(c);
         c.s->up(a.x, a.y, 1), c.s->up(a.x + 4, a.y, 2), step(c);
       },
       1},
      {"two fingers, the second lifted outside, the first inside",
       [&](CreditsSession& c, Vec2 a) {
         c.s->down(a.x, a.y, 1), step(c);
         c.s->down(a.x, a.y, 2), step(c);
         c.s->move(a.x, a.y + 90, 2), step(c);
         c.s->up(a.x, a.y + 90, 2), step(c);
         c.s->move(a.x + 2, a.y, 1), step(c);
         c.s->up(a.x + 2, a.y, 1), step(c);
       },
       1},
      {"cancelled mid-drag",
       [&](CreditsSession& c, Vec2 a) {
         c.s->down(a.x, a.y, 1), step(c);
         c.s->move(a.x + 3, a.y, 1), step(c);
         c.s->apply({0, "cancel", a.x + 3, a.y, 1, {}, {}, 0}), step(c);
       },
       0},
      {"a finger from elsewhere lifted inside while another holds it",
       [&](CreditsSession& c, Vec2 a) {
         c.s->down(a.x, a.y, 1), step(c);
         c.s->down(240, 200, 2), step(c);
         c.s->move(a.x, a.y, 2), step(c);
         c.s->up(a.x, a.y, 2), step(c);
         c.s->move(a.x, a.y + 90, 1), step(c);
         c.s->up(a.x, a.y + 90, 1), step(c);
       },
       0},
  };
  for (const Button& b : buttons) {
    for (const Play& p : plays) {
      SCOPED_TRACE(std::string(b.name) + ": " + p.name);
      CreditsSession c(CreditsRun{});
      // Pressed while the screen fades in, lifted inside once it is in: never pressed.
      c.s->down(b.at.x, b.at.y, 5), step(c);
      c.onScreen();
      c.s->up(b.at.x, b.at.y, 5), step(c);
      EXPECT_EQ(b.acted(c), 0);
      p.play(c, b.at);
      EXPECT_LE(b.acted(c), p.most);
      EXPECT_EQ(c.engine().touchesDown(), 0u);
      if (b.acted(c) > 0) continue;  // the back button has left
      EXPECT_EQ((c.scene->*b.pic)()->alpha, 1);
      c.tap(b.at.x, b.at.y);
      EXPECT_EQ(b.acted(c), 1);
    }
  }
}

// Without `googleplus` the social button is invisible and a touch there
// reaches what lies below it.
TEST(Credits2, HiddenSocialButtonLetsTouchesThrough) {
  CreditsSession c(CreditsRun{});
  c.onScreen();
  EXPECT_EQ(c.scene->socialButton()->alpha, 0);
  EXPECT_FALSE(c.scene->socialButton()->hasTouchHandler());
  int below = 0;
  c.scene->background()->setTouchHandler([&below](const TouchEvent&) {
    ++below;
    return true;
  });
  c.tap(parents::kSocialButton.pos.x, parents::kSocialButton.pos.y);
  EXPECT_EQ(below, 2);
  EXPECT_TRUE(c.s->platform().urls.empty());

  CreditsSession g(withFlags({"appleapp", "googleplus"}));  // needs googleapp too
  EXPECT_EQ(g.scene->socialButton()->alpha, 0);
  EXPECT_FALSE(g.scene->socialButton()->hasTouchHandler());
}

// Leaving by the button or the key: every object, emitter, sound, listener
// and handler of the screen goes; the title follows. What is left is what a
// title reached straight from the start-up has.
TEST(Credits2, LeavingTakesEverythingAway) {
  CreditsSession plain(CreditsRun{}, "title");
  plain.s->steps(60);
  for (bool byKey : {false, true}) {
    CreditsSession c(withFlags({"googleapp", "googleplus"}));
    Engine& e = c.engine();
    c.onScreen();
    c.toStep(400);  // rockets have gone up by now
    if (byKey) {
      c.s->key("back", "down");
      c.s->step();
    } else {
      c.tap(parents::kBackButton.pos.x, parents::kBackButton.pos.y);
    }
    ASSERT_TRUE(c.scene->left()) << (byKey ? "key" : "button");
    EXPECT_EQ(c.events("stopsounds", e.frame() - 2).size(), 1u);
    for (int i = 0; i < 60; ++i) c.s->step();
    ASSERT_TRUE(c.scenes().isLoaded("title"));
    ASSERT_FALSE(c.scenes().isLoaded("credits2"));
    const nlohmann::json tree = e.dumpTree();
    for (const char* name : {"creditsback2.png", "gplus.png", "greyblock.png", "Launcher", "Explosion1",
                             "toggleon.png", "Created by:", "vibratorybodysm.png"})
      EXPECT_EQ(replay::findInDump(tree, name), nullptr) << name;
    EXPECT_EQ(e.loadedSoundCount(), plain.engine().loadedSoundCount()) << (byKey ? "key" : "button");
    EXPECT_EQ(e.frameListenerCount(), plain.engine().frameListenerCount()) << (byKey ? "key" : "button");
    EXPECT_EQ(e.keyListenerCount(), plain.engine().keyListenerCount()) << (byKey ? "key" : "button");
  }
}

// The checked-in tour (tests/replays/credits2_tour.txt): three pages opened,
// six saves of the switches ending where they began, and the title at the end.
TEST(Credits2, CheckedInTourOpensEachLinkFlipsEachSwitchAndLeaves) {
  std::ifstream in(std::string(GP_SOURCE_DIR) + "/tests/replays/credits2_tour.txt");
  std::vector<replay::ScriptEvent> script;
  std::string error;
  ASSERT_TRUE(in && replay::parseScript(in, script, error)) << error;
  CreditsSession c(CreditsRun{});
  size_t next = 0;
  for (int64_t f = c.engine().frame() + 1; f <= 500; ++f) {
    while (next < script.size() && script[next].frame <= f) c.s->apply(script[next++]);
    c.s->step();
  }
  for (const auto& e : c.events("error")) ADD_FAILURE() << "frame " << e["frame"] << ": " << e["message"];
  const auto urls = c.events("url");
  ASSERT_EQ(urls.size(), 3u);
  EXPECT_EQ(urls[0]["url"], "https://gravelpup.example/store/google/gravelpup");
  EXPECT_EQ(urls[1]["url"], "https://gravelpup.example/store/google/search?maker");
  EXPECT_EQ(urls[2]["url"], "https://gravelpup.example/");
  const auto saves = c.events("settings", c.builtAt + 1);
  ASSERT_EQ(saves.size(), 6u);
  const char* keys[] = {"soundon", "soundon", "easyplacing", "easyplacing", "kioskmode", "kioskmode"};
  const bool values[] = {false, true, true, false, true, false};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(saves[i]["values"][keys[i]], values[i]) << i;
  EXPECT_EQ(c.events("kiosk").size(), 2u);
  EXPECT_TRUE(c.scenes().isLoaded("title"));
  EXPECT_FALSE(c.scenes().isLoaded("credits2"));
}

}  // namespace
}  // namespace gp
