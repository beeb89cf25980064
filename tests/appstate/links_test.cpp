// The outward addresses: one table, every address ours, the store order kept.
#include "appstate/links.h"

#include <gtest/gtest.h>

#include <string>

namespace gp::appstate::links {
namespace {

BuildFlags only(const std::string& store) { return BuildFlags::forStore(store, false); }

// The kind and the address are checked together, since a store can have a rating target without a
// page: nookapp asks through a prompt and otherapp has none, and both give an empty address.
TEST(Links, PromotionAndRatingPagesPerStore) {
  struct Case {
    const char* store;
    std::string_view promotion;
    RatingTarget::Kind rating;
    std::string_view ratingUrl;
  };
  const Case cases[] = {
      {"googleapp", "https://gravelpup.example/store/google/other-app", RatingTarget::Page,
       "https://gravelpup.example/store/google/gravelpup"},
      {"samsungapp", "https://gravelpup.example/store/samsung/seller", RatingTarget::Page,
       "https://gravelpup.example/store/samsung/gravelpup"},
      {"windowsapp", "https://gravelpup.example/store/windows/search?maker", RatingTarget::Page,
       "https://gravelpup.example/store/windows/gravelpup/review"},
      {"amazonapp", "https://gravelpup.example/store/amazon/search?brand", RatingTarget::Page,
       "https://gravelpup.example/store/amazon/gravelpup"},
      {"appleapp", "https://gravelpup.example/store/apple/other-app", RatingTarget::Page,
       "https://gravelpup.example/go/apple-gravelpup"},
      {"nookapp", {}, RatingTarget::NookPrompt, {}},
      {"otherapp", {}, RatingTarget::None, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(promotionPage(only(c.store)), c.promotion) << c.store;
    const RatingTarget r = ratingTarget(only(c.store));
    EXPECT_EQ(r.kind, c.rating) << c.store;
    EXPECT_EQ(r.url, c.ratingUrl) << c.store;
  }
}

// Several flags are set at once to show which one wins. The rating is None although windowsapp is
// set, so otherapp comes before both of the others. The promotion is the Windows page, as otherapp
// and nookapp have none of their own. Adding samsungapp then moves the rating to Samsung, so that
// flag is tested before otherapp.
TEST(Links, FlagsAreTestedInTheTablesOrder) {
  BuildFlags f;
  f.otherapp = f.nookapp = f.windowsapp = true;
  EXPECT_EQ(ratingTarget(f).kind, RatingTarget::None);  // otherapp before nookapp
  EXPECT_EQ(promotionPage(f), "https://gravelpup.example/store/windows/search?maker");  // windows before the rest
  f.samsungapp = true;
  EXPECT_EQ(ratingTarget(f).url, "https://gravelpup.example/store/samsung/gravelpup");
}

TEST(Links, EveryAddressIsUnderOurOwnDomain) {
  // Written out by hand, so a new address is covered only once it is added here.
  for (std::string_view url : {kSite, kOtherAppGoogle, kMakerSamsung, kMakerSearchWindows, kMakerSearchAmazon,
                               kOtherAppApple, kRateGoogle, kRateSamsung, kRateWindows, kRateAmazon, kRateApple,
                               parents::kGoogleMoreApps.target, parents::kAppleMoreApps.target, kMakerSocialPage}) {
    // The prefix ends in a slash, so a longer host name that merely begins the same way fails.
    EXPECT_TRUE(url.starts_with("https://gravelpup.example/")) << url;
    // Rules out spaces, quotes and characters with a meaning to a shell.
    EXPECT_EQ(url.find_first_of(" \"'`;|&$<>\\"), std::string_view::npos) << url;
  }
}

}  // namespace
}  // namespace gp::appstate::links
