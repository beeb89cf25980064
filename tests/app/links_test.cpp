// The outward addresses: one table, every address ours, the store order kept.
#include "app/links.h"

#include <gtest/gtest.h>

#include <string>

namespace gp::app::links {
namespace {

// Flags with a single store set, the normal state of a build.
BuildFlags only(const std::string& store) { return BuildFlags::forStore(store, false); }

TEST(Links, PromotionAndRatingPagesPerStore) {
  struct Case {
    const char* store;
    std::string_view promotion;
    RatingTarget::Kind rating;
    std::string_view ratingUrl;
  };
  // An empty view means there is no page. The last two rows have no promotion, and their rating
  // targets differ only in kind: one asks in a prompt, the other does nothing.
  const Case cases[] = {
      {"googleapp", kOtherAppGoogle, RatingTarget::Page, kRateGoogle},
      {"samsungapp", kMakerSamsung, RatingTarget::Page, kRateSamsung},
      {"windowsapp", kMakerSearchWindows, RatingTarget::Page, kRateWindows},
      {"amazonapp", kMakerSearchAmazon, RatingTarget::Page, kRateAmazon},
      {"appleapp", kOtherAppApple, RatingTarget::Page, kRateApple},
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

// With several flags set, the order of the tests decides. For ratings `samsungapp` comes before
// `otherapp`, and `otherapp` before both `nookapp` and `windowsapp`; the promotion ignores the
// first two of these three and takes the Windows page.
TEST(Links, FlagsAreTestedInTheTablesOrder) {
  BuildFlags f;
  f.otherapp = f.nookapp = f.windowsapp = true;
  EXPECT_EQ(ratingTarget(f).kind, RatingTarget::None);  // otherapp before nookapp
  EXPECT_EQ(promotionPage(f), kMakerSearchWindows);     // windows before the rest
  f.samsungapp = true;
  EXPECT_EQ(ratingTarget(f).url, kRateSamsung);
}

TEST(Links, EveryAddressIsUnderOurOwnDomain) {
  for (std::string_view url : {kSite, kOtherAppGoogle, kMakerSamsung, kMakerSearchWindows, kMakerSearchAmazon,
                               kOtherAppApple, kRateGoogle, kRateSamsung, kRateWindows, kRateAmazon, kRateApple}) {
    EXPECT_TRUE(url.starts_with(kSite)) << url;
    // No address may hold a space, a quote or a character with a meaning to a shell.
    EXPECT_EQ(url.find_first_of(" \"'`;|&$<>\\"), std::string_view::npos) << url;
  }
}

}  // namespace
}  // namespace gp::app::links
