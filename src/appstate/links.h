// Every outward address of the game, in one table. All of them lie under the
// project's own placeholder domain and are opened only through the platform's
// URL service (Engine::openUrl), never through a shell.
#pragma once

#include <string_view>

#include "appstate/config.h"

namespace gp::appstate::links {

inline constexpr std::string_view kSite = "https://gravelpup.example/";

// This app's number in the Nook store, given to the Nook rate-app prompt.
inline constexpr std::string_view kNookProductNumber = "2940000000000";

// The store page of another app of the same maker (the title's promotion notice).
inline constexpr std::string_view kOtherAppGoogle = "https://gravelpup.example/store/google/other-app";
inline constexpr std::string_view kMakerSamsung = "https://gravelpup.example/store/samsung/seller";
inline constexpr std::string_view kMakerSearchWindows = "https://gravelpup.example/store/windows/search?maker";
inline constexpr std::string_view kMakerSearchAmazon = "https://gravelpup.example/store/amazon/search?brand";
inline constexpr std::string_view kOtherAppApple = "https://gravelpup.example/store/apple/other-app";

// This app's rating page, per store.
inline constexpr std::string_view kRateGoogle = "https://gravelpup.example/store/google/gravelpup";
inline constexpr std::string_view kRateSamsung = "https://gravelpup.example/store/samsung/gravelpup";
inline constexpr std::string_view kRateWindows = "https://gravelpup.example/store/windows/gravelpup/review";
inline constexpr std::string_view kRateAmazon = "https://gravelpup.example/store/amazon/gravelpup";
inline constexpr std::string_view kRateApple = "https://gravelpup.example/go/apple-gravelpup";

// The promotion notice's page; empty for the stores without one (Nook, other).
// The flags are tested in this order.
constexpr std::string_view promotionPage(const BuildFlags& f) {
  if (f.googleapp) return kOtherAppGoogle;
  if (f.samsungapp) return kMakerSamsung;
  if (f.windowsapp) return kMakerSearchWindows;
  if (f.amazonapp) return kMakerSearchAmazon;
  if (f.appleapp) return kOtherAppApple;
  return {};
}

// Where "Rate This App" leads.
struct RatingTarget {
  enum Kind { None, Page, NookPrompt } kind = None;
  std::string_view url;  // for Page
};

// The flags are tested in this order; an `otherapp` build rates nowhere.
constexpr RatingTarget ratingTarget(const BuildFlags& f) {
  if (f.googleapp) return {RatingTarget::Page, kRateGoogle};
  if (f.samsungapp) return {RatingTarget::Page, kRateSamsung};
  if (f.otherapp) return {};
  if (f.nookapp) return {RatingTarget::NookPrompt, {}};
  if (f.windowsapp) return {RatingTarget::Page, kRateWindows};
  if (f.amazonapp) return {RatingTarget::Page, kRateAmazon};
  if (f.appleapp) return {RatingTarget::Page, kRateApple};
  return {};
}

// --- the parents' corner ------------------------------------------------------

// The maker's page on a social network (the social-page button).
inline constexpr std::string_view kMakerSocialPage = "https://gravelpup.example/community";

// What a link button of the parents' corner does on a store target.
enum class LinkKind {
  None,            // the target has no such page: the button only clicks
  Url,             // open `target` through the platform's URL service
  NookRatePrompt,  // the Nook store's rate-app prompt for product `target`
};

struct Link {
  LinkKind kind = LinkKind::None;
  std::string_view target;
  constexpr bool operator==(const Link&) const = default;
};

namespace parents {

// "More apps": the store's listing of the maker's apps.
inline constexpr Link kGoogleMoreApps{LinkKind::Url, "https://gravelpup.example/store/google/search?maker"};
inline constexpr Link kSamsungMoreApps{LinkKind::Url, kMakerSamsung};
inline constexpr Link kWindowsMoreApps{LinkKind::Url, kMakerSearchWindows};
inline constexpr Link kAmazonMoreApps{LinkKind::Url, kMakerSearchAmazon};
inline constexpr Link kAppleMoreApps{LinkKind::Url, "https://gravelpup.example/go/apple-maker"};

// "Rate this app": this app's page (Windows: its review page).
inline constexpr Link kGoogleRate{LinkKind::Url, kRateGoogle};
inline constexpr Link kSamsungRate{LinkKind::Url, kRateSamsung};
inline constexpr Link kNookRate{LinkKind::NookRatePrompt, kNookProductNumber};
inline constexpr Link kAmazonRate{LinkKind::Url, kRateAmazon};
inline constexpr Link kWindowsRate{LinkKind::Url, kRateWindows};
inline constexpr Link kAppleRate{LinkKind::Url, kRateApple};

inline constexpr Link kWeb{LinkKind::Url, kSite};
inline constexpr Link kSocial{LinkKind::Url, kMakerSocialPage};

// The more-apps button: the first flag set of google, samsung, windows,
// amazon, apple decides; other targets have no such page.
constexpr Link moreApps(const BuildFlags& f) {
  if (f.googleapp) return kGoogleMoreApps;
  if (f.samsungapp) return kSamsungMoreApps;
  if (f.windowsapp) return kWindowsMoreApps;
  if (f.amazonapp) return kAmazonMoreApps;
  if (f.appleapp) return kAppleMoreApps;
  return {};
}

// The rate button: tested as google, samsung, other, nook, amazon, windows, apple.
constexpr Link rate(const BuildFlags& f) {
  if (f.googleapp) return kGoogleRate;
  if (f.samsungapp) return kSamsungRate;
  if (f.otherapp) return {};
  if (f.nookapp) return kNookRate;
  if (f.amazonapp) return kAmazonRate;
  if (f.windowsapp) return kWindowsRate;
  if (f.appleapp) return kAppleRate;
  return {};
}

}  // namespace parents

}  // namespace gp::appstate::links
