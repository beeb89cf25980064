/*
 * Reduces a device's locale details to a language code that has texts. chooseLanguageCode settles
 * the Chinese script but can return an unsupported code, such as plain "zh", so its result needs
 * verifyTextLang, which narrows the string in place.
 */
#include "text/language.h"

#include <array>

namespace gp::text {

namespace {

// Codes accepted as they are; the two Portuguese forms are folded to "pt" after.
constexpr std::array<std::string_view, 18> kAccepted{
    "fr", "it", "de", "es", "pt", "pt-PT", "pt-BR", "zh-Hans", "zh-Hant",
    "ja", "ko", "sv", "da", "nl", "nb",    "fi",    "ru",      "ar"};

}  // namespace

std::string chooseLanguageCode(std::string_view platformName, std::string_view localeIdentifier,
                               std::string_view languageCode) {
  std::string code(languageCode);
  if (platformName == "Android") {
    if (localeIdentifier == "zh_CN") code = "zh-Hans";
    else if (localeIdentifier == "zh_TW") code = "zh-Hant";
  }
  if (code == "zh" && localeIdentifier.size() > 3) {
    // Skips "zh" and its separator: "zh_Hant_TW" gives "Hant".
    const std::string_view script = localeIdentifier.substr(3, 4);
    if (script == "Hans") code = "zh-Hans";
    else if (script == "Hant") code = "zh-Hant";
  }
  return code;
}

void verifyTextLang(std::string& language) {
  bool accepted = false;
  for (std::string_view code : kAccepted) accepted = accepted || language == code;
  // "en" is not in kAccepted; it arrives at itself through this fallback.
  if (!accepted) language = "en";
  if (language == "pt-PT" || language == "pt-BR") language = "pt";
}

std::string languageCodeOf(std::string_view localeIdentifier) {
  // Without an underscore find returns npos and the whole string is kept: "en_GB" gives "en", "fr"
  // stays "fr".
  return std::string(localeIdentifier.substr(0, localeIdentifier.find('_')));
}

}  // namespace gp::text
