// Choosing the language code from what the device reports, and the names
// of localized pictures.
#pragma once

#include <string>
#include <string_view>

namespace gp::text {

struct LanguageName {
  std::string_view code;  // as `language` holds it
  std::string_view name;  // in the language itself
};

// The game's seventeen languages.
inline constexpr LanguageName kLanguages[] = {
    {"en", "English"},          {"fr", "Français"},   {"it", "Italiano"}, {"de", "Deutsch"},
    {"es", "Español"},          {"pt", "Português"},  {"zh-Hans", "简体中文"}, {"zh-Hant", "繁體中文"},
    {"ja", "日本語"},            {"ko", "한국어"},        {"sv", "Svenska"},  {"da", "Dansk"},
    {"nl", "Nederlands"},       {"nb", "Norsk bokmål"}, {"fi", "Suomi"},  {"ru", "Русский"},
    {"ar", "العربية"},
};

// The code taken from the device: on "Android" the identifiers "zh_CN" and
// "zh_TW" give "zh-Hans" and "zh-Hant"; elsewhere the language code as
// reported. A plain "zh" is resolved by characters 4 to 7 of the identifier
// ("Hans" or "Hant"). The result is not yet folded onto the supported set.
std::string chooseLanguageCode(std::string_view platformName, std::string_view localeIdentifier,
                               std::string_view languageCode);

// Folds `language` onto the supported codes: anything unsupported becomes
// "en", "pt-PT" and "pt-BR" become "pt". Comparison is case-sensitive.
void verifyTextLang(std::string& language);

// The part of a locale identifier before its first '_' ("de_DE" -> "de",
// "zh-Hant_TW" -> "zh-Hant"); the whole identifier when it has none.
std::string languageCodeOf(std::string_view localeIdentifier);

// prefix + language + ".png", e.g. ("parents-", "de") -> "parents-de.png".
// Inline: the asset tool names its outputs with it too.
inline std::string localizedPicture(std::string_view prefix, std::string_view language) {
  std::string name;
  name.reserve(prefix.size() + language.size() + 4);
  name.append(prefix).append(language).append(".png");
  return name;
}

}  // namespace gp::text
