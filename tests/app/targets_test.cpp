// The free target (the desktop's default: no notice, no rating prompt, no
// store or social links) across every screen, and kiosk mode, in which
// nothing opens an address on any target.
#include <gtest/gtest.h>

#include <set>

#include "appstate/links.h"
#include "parents/credits_session.h"
#include "parents/credits2_layout.h"
#include "puzzles/catalog.h"
#include "title/title_session.h"

namespace gp {
namespace {

using nlohmann::json;

// The store's pictures on either screen, in English.
const std::set<std::string> kStorePictures{"puz2set.jpg", "tryme6-en.png", "cancelbutton.png",
                                           "rate-en.png", "moreapps2-en.png", "gplus.png"};

// Walks the dump depth first. A multiset keeps repeats, so count() gives how often a picture
// occurs in the tree. A node without a string name adds nothing, but its children are still
// visited.
void collectNames(const json& node, std::multiset<std::string>& out) {
  if (node.contains("name") && node["name"].is_string()) out.insert(node["name"].get<std::string>());
  if (node.contains("children"))
    for (const json& c : node["children"]) collectNames(c, out);
}

// Names the direct children in the group's order and goes no deeper. Objects are skipped by
// pointer, so another child with the same name stays in the list.
std::vector<std::string> childNames(const Group& g, const std::set<const DisplayObject*>& skip = {}) {
  std::vector<std::string> names;
  for (size_t i = 0; i < g.size(); ++i)
    if (!skip.count(g.child(i))) names.push_back(g.child(i)->name);
  return names;
}

TEST(FreeTarget, EveryScreenIsBuiltWithoutTheStoresParts) {
  std::vector<std::string> scenes{"title", "credits2"};
  for (const auto& p : puzzles::kCatalog) scenes.emplace_back(p.scene());
  for (const std::string& scene : scenes) {
    SCOPED_TRACE(scene);
    replay::Options o;
    o.storeFlags = {"freeapp"};
    o.scene = scene;
    o.assetDir = GP_ASSET_DIR;
    replay::Session s(o);
    s.steps(175);
    const auto changes = s.trace().named("scene");
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back()["name"], scene);
    // The streamed text is only evaluated when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(s.trace().named("error").empty()) << s.trace().named("error").front().dump();
    EXPECT_TRUE(s.trace().named("alert").empty());
    std::multiset<std::string> names;
    collectNames(s.dump(), names);
    for (const std::string& n : kStorePictures) EXPECT_EQ(names.count(n), 0u) << n;
    if (scene == "credits2") {
      // The website text stays, which also shows that the names searched above really were
      // collected.
      EXPECT_EQ(names.count("webtext-en.png"), 1u);
    }
  }
}

using FreeTitle = testing::TitleSession;

// The title draws what a store build draws, in the same order, less the
// notice: its picture, text and cancel button, the hint bar and both hints.
TEST_F(FreeTitle, DrawsInTheStoreOrderWithoutTheNotice) {
  freshLaunch();  // googleapp, the replay tool's default
  ASSERT_NE(title->promotion(), nullptr);
  const std::vector<std::string> store =
      childNames(title->group(), {title->promotion(), title->noticeText(), title->cancelButton(), title->hintBar(),
                                  title->noticeHint(), title->removalHint()});
  // The six skipped parts must all have been children of this group: a null one, or one placed
  // elsewhere, would break the sum.
  EXPECT_EQ(store.size() + 6, title->group().size());

  // The names were copied as strings first, since this launch replaces the title they came from.
  freshLaunch([](replay::Options& o) { o.storeFlags = {"freeapp"}; });
  for (const DisplayObject* o : std::initializer_list<const DisplayObject*>{
           title->promotion(), title->noticeText(), title->cancelButton(), title->hintBar(), title->noticeHint(),
           title->removalHint()})
    EXPECT_EQ(o, nullptr);
  EXPECT_FALSE(title->noticesOn());
  const std::vector<std::string> free = childNames(title->group());
  EXPECT_EQ(free, store);
  ASSERT_GE(free.size(), 3u);
  EXPECT_EQ(free[0], title->backdrop()->name);
  EXPECT_TRUE(title->parentsButton()->visible);  // the parents' corner stays
  // Where the notice would be, a drag moves the strip.
  const double before = P();
  // The same spot where the kiosk test below holds the notice. Here the drag reaches the strip,
  // and P() falls.
  drag(290, 265, 210);
  EXPECT_LT(P(), before);
}

TEST_F(FreeTitle, NeverAsksForARating) {
  int alerts = 0;
  for (int launchNo = 1; launchNo <= 4; ++launchNo) {
    // Only the first launch starts afresh. The later ones must keep the settings, or the counter
    // could not reach 10 on launch 2.
    if (launchNo == 1) freshLaunch([](replay::Options& o) { o.storeFlags = {"freeapp"}; });
    else launch([](replay::Options& o) { o.storeFlags = {"freeapp"}; });
    alerts += int(s->trace().named("alert").size());
    if (launchNo == 2) {
      EXPECT_EQ(storedSettings()["ratingData"], "10");
    }
  }
  // A box from a store build that left the prompt due.
  storeSettings({{"ratingData", "2"}, {"showratingspopup", true}});
  // This is launch and not freshLaunch, so that the box stored above is the one the game reads.
  launch([](replay::Options& o) { o.storeFlags = {"freeapp"}; });
  alerts += int(s->trace().named("alert").size());
  EXPECT_EQ(alerts, 0);
  EXPECT_TRUE(s->trace().named("review").empty());
}

TEST(FreeCorner, KeepsOnlyTheWebsiteLink) {
  // The second set adds googleplus, which must not bring in the social button on the free target.
  for (const auto& flags : {std::vector<std::string>{"freeapp"}, {"freeapp", "googleplus"}}) {
    testing::CreditsSession c(testing::withFlags(flags));
    c.onScreen();
    EXPECT_EQ(c.scene->rateButton(), nullptr);
    EXPECT_EQ(c.scene->moreAppsButton(), nullptr);
    EXPECT_EQ(c.scene->socialButton(), nullptr);
    ASSERT_NE(c.scene->webButton(), nullptr);
    EXPECT_EQ(c.scene->webButton()->alpha, 1);
    // Taps the bare places where the three buttons would be, taken from the layout table.
    for (layout::Vec p : {parents::kRateButton.pos, parents::kMoreAppsButton.pos, parents::kSocialButton.pos})
      c.tap(p.x, p.y);
    EXPECT_TRUE(c.s->platform().urls.empty());
    EXPECT_TRUE(c.events("sound", c.builtAt).empty());  // nothing there to click
    // Comes last, because the checks above need the address list still empty.
    c.tap(parents::kWebButton.pos.x, parents::kWebButton.pos.y);
    EXPECT_EQ(c.s->platform().urls, (std::vector<std::string>{std::string(appstate::links::kSite)}));
  }
}

TEST(Kiosk, TheEngineOpensNoAddressAndShowsNoStorePrompt) {
  RecordingPlatform platform;
  replay::Trace trace;
  EngineServices services;
  services.platform = &platform;
  Engine engine(services);
  engine.setTrace(&trace);
  // The same three calls run with kiosk mode on and then off. On, each is refused and traced; off,
  // each reaches the platform once. A count of 1 and not 2 also shows that the refused calls were
  // dropped and not kept for later.
  auto everyWayOut = [&engine] {
    engine.openUrl("https://gravelpup.example/");
    engine.showReviewPrompt();
    engine.showNookRatePrompt("1");
  };
  engine.setKioskMode(true);
  everyWayOut();
  EXPECT_TRUE(platform.urls.empty());
  EXPECT_EQ(platform.reviewPrompts, 0);
  EXPECT_TRUE(platform.nookPrompts.empty());
  EXPECT_EQ(trace.named("refused").size(), 3u);
  EXPECT_TRUE(trace.named("url").empty());
  EXPECT_TRUE(trace.named("review").empty());
  engine.setKioskMode(false);
  everyWayOut();
  EXPECT_EQ(platform.urls.size(), 1u);
  EXPECT_EQ(platform.reviewPrompts, 1);
  EXPECT_EQ(platform.nookPrompts.size(), 1u);
}

using KioskTitle = testing::TitleSession;

// On every store target: the notice's hold opens nothing and a due rating
// prompt is not shown (nor the iOS review prompt in its place).
TEST_F(KioskTitle, NoticeHoldAndRatingPromptLeadNowhere) {
  struct Case {
    const char* store;
    const char* platform;
    const char* version;
  };
  // The system review prompt came with iOS 10.3, so 12.1 and 9.3.5 lie on either side of it.
  for (const Case c : {Case{"googleapp", "Android", "13"}, {"samsungapp", "Android", "13"},
                       {"amazonapp", "Android", "13"}, {"appleapp", "iPhone OS", "12.1"},
                       {"appleapp", "iPhone OS", "9.3.5"}}) {
    SCOPED_TRACE(std::string(c.store) + " " + c.version);
    // At 2 a launch on a prompting store asks for a rating, so a silent launch here is due to
    // kiosk mode.
    storeSettings({{"ratingData", "2"}});
    launch([&c](replay::Options& o) {
      o.storeFlags = {c.store};
      o.platform = c.platform;
      o.version = c.version;
      o.kiosk = true;
    });
    EXPECT_TRUE(s->trace().named("alert").empty());
    EXPECT_TRUE(s->trace().named("review").empty());
    // Without the notice on screen the hold below would press nothing, and the empty address list
    // would prove little.
    ASSERT_TRUE(title->noticesOn());
    step(30);
    down(290, 265);
    // 130 frames at 30 a second hold for about 4.3 seconds.
    step(130);
    up(290, 265);
    EXPECT_TRUE(s->platform().urls.empty());
    // One refusal shows that the hold did run its course and was stopped at the engine.
    EXPECT_EQ(s->trace().named("refused").size(), 1u);
    EXPECT_TRUE(scenes().isLoaded("title"));
  }
}

TEST(KioskCorner, NoLinkOpensOnAnyTarget) {
  for (const auto& flags : {std::vector<std::string>{"googleapp", "googleplus"}, {"nookapp"}, {"appleapp"},
                            {"freeapp"}}) {
    SCOPED_TRACE(flags.front());
    testing::CreditsRun run = testing::withFlags(flags);
    run.kiosk = true;
    testing::CreditsSession c(run);
    c.onScreen();
    // All four places are tapped on each target, whether or not it has a button there, so the
    // refusals are not counted exactly.
    for (layout::Vec p : {parents::kRateButton.pos, parents::kMoreAppsButton.pos, parents::kWebButton.pos,
                          parents::kSocialButton.pos})
      c.tap(p.x, p.y);
    EXPECT_TRUE(c.s->platform().urls.empty());
    EXPECT_TRUE(c.s->platform().nookPrompts.empty());
    EXPECT_FALSE(c.events("refused").empty());  // the web button at least was pressed
    EXPECT_FALSE(c.scene->left());
  }
}

}  // namespace
}  // namespace gp
