// The rating prompt: when it is due, what each answer stores and opens, the
// iOS review prompt, and the exit prompt of the back key on the title.
#include <gtest/gtest.h>

#include "appstate/links.h"
#include "title/rating.h"
#include "title/title_session.h"

namespace gp {
namespace {

using Rating = testing::TitleSession;
using nlohmann::json;

// Counts rating prompts over the session's whole trace, picked by title so that other alerts, such
// as the exit prompt, don't count.
int prompts(testing::TitleSession& t) {
  int n = 0;
  for (const auto& e : t.s->trace().named("alert")) n += e["title"] == "Enjoying Gravelpup?";
  return n;
}

// "10.3.1" is cut to "10.3" and gives 10.3, but "9.3.5" is cut to "9.3.", which is no number and
// gives 0. An exponent is read, hexadecimal is not.
TEST(RatingVersion, FirstFourCharactersMakeTheNumber) {
  struct Case {
    const char* version;
    double number;
  };
  for (const Case c : {Case{"10.3.1", 10.3}, Case{"12.1", 12.1}, Case{"9.3.5", 0}, Case{"", 0}, Case{"10", 10},
                       Case{"17.0.2", 17.0}, Case{"beta", 0}, Case{"1e9", 1e9}, Case{"0x1A", 0}}) {
    EXPECT_EQ(title::versionNumber(c.version), c.number) << c.version;
  }
  EXPECT_TRUE(title::isIos("iPhone OS"));
  EXPECT_TRUE(title::isIos("ios"));
  EXPECT_FALSE(title::isIos("Android"));
}

// Settings carry over from launch to launch. Answer 2 on launch 3 keeps launch 4 quiet; the prompt
// on launch 5 gets no answer, so launch 6 asks again.
TEST_F(Rating, RemindMeLaterOnLaunchThreeAsksAgainOnLaunchFive) {
  // SetUp was launch 1.
  std::vector<int> asked;
  for (int n = 2; n <= 6; ++n) {
    launch();
    if (prompts(*this)) asked.push_back(n);
    if (n == 3) answer(2);
  }
  EXPECT_EQ(asked, (std::vector<int>{3, 5, 6}));
}

// Buttons 1 and 3 both store "10" and end the asking, but only 1 opens a page. Button 2 sets the
// value back to "1". A dismissal leaves "2", so the prompt remains due.
TEST_F(Rating, EachAnswerStoresItsStateAndOnlyRatingOpensAPage) {
  struct Case {
    int button;  // 0: dismissed without a button
    const char* ratingData;
    bool stillDue;
    std::string_view url;
  };
  for (const Case c : {Case{1, "10", false, "https://gravelpup.example/store/google/gravelpup"}, Case{2, "1", false, {}},
                       Case{3, "10", false, {}}, Case{0, "2", true, {}}}) {
    SCOPED_TRACE(c.button);
    // A stored "2" makes the prompt due on the very next launch, without playing through the
    // earlier ones.
    storeSettings({{"ratingData", "2"}});
    launch();
    ASSERT_EQ(prompts(*this), 1);
    // The title runs on behind the alert.
    auto bodies = [this] {
      const title::ParadeParts& p = title->parade().parts();
      return std::vector<double>{p.dozerBody->x, p.mixerBody->x, p.dumpBody->x, p.jackBody->x};
    };
    // The vectors differ as soon as one of the four bodies has moved, which is enough to show that
    // frames still run.
    const auto before = bodies();
    step(5);
    EXPECT_NE(bodies(), before);
    answer(c.button);
    const json stored = storedSettings();
    EXPECT_EQ(stored["ratingData"], c.ratingData);
    EXPECT_EQ(stored["showratingspopup"], c.stillDue);
    EXPECT_EQ(urls(), c.url.empty() ? std::vector<std::string>{} : std::vector<std::string>{std::string(c.url)});

    // Back from a puzzle: the prompt comes again only while it is due.
    down(title->thumbnail(1)->x, 140);
    up(title->thumbnail(1)->x, 140);
    ASSERT_TRUE(runUntilScene("puzzle1"));
    down(443, 301);
    up(443, 301);
    ASSERT_TRUE(runUntilScene("title"));
    // The trace still holds the prompt from the launch, so 2 means it was shown once more and 1
    // means it was not.
    EXPECT_EQ(prompts(*this), c.stillDue ? 2 : 1);
  }
}

// Whatever the store, answer 1 stores "10". The "nookapp" flag opens no page but leaves a review
// event with a product number; "otherapp" does neither.
TEST_F(Rating, RateThisAppPerStore) {
  struct Case {
    const char* store;
    std::string_view url;
    bool nookPrompt;
  };
  for (const Case c : {Case{"samsungapp", "https://gravelpup.example/store/samsung/gravelpup", false},
                       Case{"windowsapp", "https://gravelpup.example/store/windows/gravelpup/review", false},
                       Case{"amazonapp", "https://gravelpup.example/store/amazon/gravelpup", false}, Case{"appleapp", "https://gravelpup.example/go/apple-gravelpup", false},
                       Case{"nookapp", {}, true}, Case{"otherapp", {}, false}}) {
    SCOPED_TRACE(c.store);
    storeSettings({{"ratingData", "2"}});
    launch([&](replay::Options& o) { o.storeFlags = {c.store}; });
    ASSERT_EQ(prompts(*this), 1);
    answer(1);
    EXPECT_EQ(urls(), c.url.empty() ? std::vector<std::string>{} : std::vector<std::string>{std::string(c.url)});
    const auto reviews = s->trace().named("review");
    ASSERT_EQ(reviews.size(), c.nookPrompt ? 1u : 0u);
    if (c.nookPrompt) {
      EXPECT_EQ(reviews[0]["product"], "2940000000000");
    }
    EXPECT_EQ(storedSettings()["ratingData"], "10");
  }
}

// Both platform and version decide: "10.2" is below the limit, "9.3.5" reads as 0, and Android
// keeps the alert even at 12.1. The review prompt stores "10" at once, as no answer comes back
// from it, while the alert leaves "2" until it is answered.
TEST_F(Rating, IosFrom10Point3UsesTheReviewPromptInstead) {
  struct Case {
    const char* platform;
    const char* version;
    bool review;
  };
  for (const Case c : {Case{"iPhone OS", "10.3", true}, Case{"iPhone OS", "10.3.1", true},
                       Case{"iPhone OS", "9.3.5", false}, Case{"iPhone OS", "10.2", false},
                       Case{"Android", "12.1", false}}) {
    SCOPED_TRACE(std::string(c.platform) + " " + c.version);
    storeSettings({{"ratingData", "2"}});
    // The lambda changes the options of this launch only, so each case names its own platform and
    // version.
    launch([&](replay::Options& o) {
      o.platform = c.platform;
      o.version = c.version;
    });
    EXPECT_EQ(events("review"), c.review ? 1 : 0);
    EXPECT_EQ(prompts(*this), c.review ? 0 : 1);
    EXPECT_EQ(storedSettings()["ratingData"], c.review ? "10" : "2");
    EXPECT_EQ(storedSettings()["showratingspopup"], !c.review);
  }
}

// Answers count from 1 in the order of the buttons: 1 is NO and keeps the app running, 2 is YES
// and requests the exit.
TEST_F(Rating, BackKeyOnTheTitleAsksWhetherToLeave) {
  s->key("back", "down");
  step();
  const auto alerts = s->trace().named("alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]["title"], "Exit App");
  EXPECT_EQ(alerts[0]["buttons"], json({"NO", "YES"}));
  answer(1);
  EXPECT_FALSE(engine().exitRequested());
  // P() can reach 0 only if the strip follows the finger, so this shows that the closed alert no
  // longer holds back touches.
  drag(300, 30, 220);  // the title goes on
  EXPECT_EQ(P(), 0);
  s->key("back", "down");
  step();
  answer(2);
  EXPECT_TRUE(engine().exitRequested());
}

// A web page cannot close itself: the back key on the title does nothing.
TEST_F(Rating, BackKeyOnTheTitleOfAPageDoesNothing) {
  launch([](replay::Options& o) { o.platform = "Web"; });
  s->key("back", "down");
  step();
  // No alert and no exit request: the key must neither ask nor leave straight away.
  EXPECT_TRUE(s->trace().named("alert").empty());
  EXPECT_FALSE(engine().alertOpen());
  EXPECT_FALSE(engine().exitRequested());
  drag(300, 30, 220);  // the title goes on
  EXPECT_EQ(P(), 0);
}

}  // namespace
}  // namespace gp
