// Translation keys, localized picture prefixes and the supported language codes.
// Keys are the English wordings; code refers to them only through these names.
#pragma once

#include <array>
#include <string_view>

namespace gp::text {

// Texts the scenes look up.
inline constexpr std::string_view kHoldFor3Seconds = "Hold for 3 seconds";
inline constexpr std::string_view kHoldToRemoveNotices = "Hold to remove notices";
inline constexpr std::string_view kEnjoyingGravelpup = "Enjoying Gravelpup?";
inline constexpr std::string_view kPleaseSupportUs =
    "Please support us and encourage continued updates by rating it on the app store";
inline constexpr std::string_view kRateThisApp = "Rate This App";
inline constexpr std::string_view kRemindMeLater = "Remind Me Later";
inline constexpr std::string_view kNoThanks = "No, Thanks";
inline constexpr std::string_view kCreatedBy = "Created by:";
inline constexpr std::string_view kFullCreditsAt = "Full credits at:";
inline constexpr std::string_view kDedicatedTo = "Dedicated to:";
// The parents' settings in the parents' corner.
inline constexpr std::string_view kSoundSetting = "Sound";
inline constexpr std::string_view kEasyPlacingSetting = "Easy placing";
inline constexpr std::string_view kStayInGameSetting = "Stay in the game";
inline constexpr std::string_view kSwitchPlaySetting = "Switch play";
// Switch play's pace choices: seconds a scan step lasts.
inline constexpr std::array<std::string_view, 3> kSwitchPaceSteps{"1 s", "2 s", "3 s"};
inline constexpr std::string_view kLeaveTheGame = "Leave the game";

// The parents' corner credits: the maker, the credits page, the dedication.
inline constexpr std::string_view kCreatorName = "the Gravelpup team";
inline constexpr std::string_view kCreditsAddress = "gravelpup.example/credits";
inline constexpr std::string_view kDedication = "every little builder";

// The menu entry's and the software centre's name and summary (the build
// writes them into both, dist/linux/localize.cmake).
inline constexpr std::string_view kGameName = "Gravelpup";
inline constexpr std::string_view kGameSummary = "Shape puzzles with construction machines for small children";

// Texts set into the localized pictures.
inline constexpr std::string_view kParentsLabel = "Parents";
inline constexpr std::string_view kTryMeNotice = "Try our new app! More puzzles to play";
inline constexpr std::string_view kMoreAppsLabel = "More apps from us";
inline constexpr std::string_view kRateLabel = "Rate this app";
inline constexpr std::string_view kWebLabel = "Visit our website";
inline constexpr std::string_view kBackLabel = "Back";

// Localized picture prefixes.
inline constexpr std::string_view kParentsPrefix = "parents-";
inline constexpr std::string_view kTryMePrefix = "tryme6-";
inline constexpr std::string_view kMoreAppsPrefix = "moreapps2-";
inline constexpr std::string_view kRatePrefix = "rate-";
inline constexpr std::string_view kWebPrefix = "webtext-";
inline constexpr std::string_view kBackPrefix = "backtext-";

// A picture that carries words: prefix + language + ".png", `width` x `height`
// content units (the "@2x" twin is twice that in pixels).
struct LocalizedPicture {
  std::string_view prefix;
  std::string_view key;
  int width;
  int height;
  bool label;  // white outlined button label; otherwise dark notice text
};

inline constexpr std::array<LocalizedPicture, 6> kLocalizedPictures{{
    {kParentsPrefix, kParentsLabel, 128, 33, true},
    {kTryMePrefix, kTryMeNotice, 164, 73, false},
    {kMoreAppsPrefix, kMoreAppsLabel, 283, 33, true},
    {kRatePrefix, kRateLabel, 209, 29, true},
    {kWebPrefix, kWebLabel, 305, 33, true},
    {kBackPrefix, kBackLabel, 93, 34, true},
}};

// Every key of translations.json.
inline constexpr std::array<std::string_view, 29> kAllKeys{
    kHoldFor3Seconds, kHoldToRemoveNotices, kEnjoyingGravelpup, kPleaseSupportUs,   kRateThisApp,
    kRemindMeLater,   kNoThanks,            kCreatedBy,         kFullCreditsAt,     kDedicatedTo,
    kSoundSetting,    kEasyPlacingSetting,  kStayInGameSetting, kLeaveTheGame,      kCreatorName,
    kCreditsAddress,  kDedication,          kParentsLabel,      kTryMeNotice,       kMoreAppsLabel,
    kRateLabel,       kWebLabel,            kBackLabel,         kGameName,          kGameSummary,
    kSwitchPlaySetting, kSwitchPaceSteps[0], kSwitchPaceSteps[1], kSwitchPaceSteps[2]};

inline constexpr std::string_view kEnglish = "en";

// The supported language codes; every key has a text for each.
inline constexpr std::array<std::string_view, 17> kLanguageCodes{
    "en", "fr", "it", "de", "es", "pt", "zh-Hans", "zh-Hant", "ja",
    "ko", "sv", "da", "nl", "nb", "fi", "ru",      "ar"};

}  // namespace gp::text
