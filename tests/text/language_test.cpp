#include "text/language.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "text/keys.h"
#include "text/language_codes.h"

namespace gp::text {
namespace {

struct LanguageCase {
  const char* platform;
  const char* identifier;
  const char* code;
  const char* expected;
};

// Start-up's choice: chooseLanguageCode, then verifyTextLang.
std::string choose(const LanguageCase& c) {
  std::string language = chooseLanguageCode(c.platform, c.identifier, c.code);
  verifyTextLang(language);
  return language;
}

TEST(LanguageChoice, TableOfDeviceReports) {
  const LanguageCase cases[] = {
      // Android's two Chinese identifiers decide whatever the code says.
      {"Android", "zh_CN", "zh", "zh-Hans"},
      {"Android", "zh_TW", "zh", "zh-Hant"},
      {"Android", "zh_CN", "en", "zh-Hans"},
      {"Android", "zh_HK", "zh", "en"},
      {"Android", "zh_cn", "zh", "en"},
      // Elsewhere "zh_CN" is only a region: plain "zh" stays unresolved.
      {"iPhone OS", "zh_CN", "zh", "en"},
      {"iPhone OS", "zh_TW", "zh", "en"},
      // Script at characters 4 to 7 of the identifier.
      {"iPhone OS", "zh-Hans_CN", "zh", "zh-Hans"},
      {"iPhone OS", "zh-Hant_TW", "zh", "zh-Hant"},
      {"Linux", "zh_Hant_HK", "zh", "zh-Hant"},
      {"Android", "zh-Hant_TW", "zh", "zh-Hant"},
      {"iPhone OS", "zh-hant_TW", "zh", "en"},
      {"iPhone OS", "zh-Han", "zh", "en"},
      {"iPhone OS", "zh", "zh", "en"},
      {"iPhone OS", "", "zh", "en"},
      // The script rule applies to "zh" only.
      {"iPhone OS", "ja-Hans", "ja", "ja"},
      {"iPhone OS", "zh-Hant_TW", "zh-Hant", "zh-Hant"},
      // Portuguese forms fold to "pt".
      {"iPhone OS", "pt_PT", "pt", "pt"},
      {"iPhone OS", "pt-PT", "pt-PT", "pt"},
      {"iPhone OS", "pt-BR", "pt-BR", "pt"},
      {"Android", "pt_BR", "pt_BR", "en"},
      // Norwegian: Bokmål only.
      {"Android", "nb_NO", "nb", "nb"},
      {"Android", "no_NO", "no", "en"},
      {"iPhone OS", "nn_NO", "nn", "en"},
      // Region parts other than Portuguese, letter case, nothing at all.
      {"iPhone OS", "fr_CA", "fr-CA", "en"},
      {"iPhone OS", "en_GB", "en-GB", "en"},
      {"iPhone OS", "fr_FR", "FR", "en"},
      {"iPhone OS", "de_DE", "De", "en"},
      {"iPhone OS", "zh-Hans_CN", "zh-hans", "en"},
      {"Android", "", "", "en"},
      {"Android", "xx_YY", "tlh", "en"},
  };
  for (const LanguageCase& c : cases)
    EXPECT_EQ(choose(c), c.expected) << c.platform << " / " << c.identifier << " / " << c.code;
}

TEST(LanguageChoice, EverySupportedCodeIsKept) {
  EXPECT_EQ(std::set<std::string_view>(kLanguageCodes.begin(), kLanguageCodes.end()),
            std::set<std::string_view>(gp::testing::kCodes.begin(), gp::testing::kCodes.end()));
  for (std::string_view code : gp::testing::kCodes) {
    std::string language(code);
    verifyTextLang(language);
    EXPECT_EQ(language, code);
  }
}

TEST(LanguageChoice, LanguageCodeOfIdentifier) {
  const std::pair<const char*, const char*> cases[] = {
      {"de_DE", "de"}, {"zh-Hant_TW", "zh-Hant"}, {"fr_CA", "fr"}, {"fr-CA", "fr-CA"},
      {"nb", "nb"},    {"", ""},                  {"_US", ""},     {"zh_Hant_TW", "zh"},
  };
  for (const auto& [identifier, code] : cases) EXPECT_EQ(languageCodeOf(identifier), code) << identifier;

  // A backend that knows only the identifier still resolves Chinese scripts.
  std::string language = chooseLanguageCode("Linux", "zh_Hant_TW", languageCodeOf("zh_Hant_TW"));
  verifyTextLang(language);
  EXPECT_EQ(language, "zh-Hant");
}

TEST(LanguageChoice, LocalizedPictureName) {
  EXPECT_EQ(localizedPicture(kParentsPrefix, "de"), "parents-de.png");
  EXPECT_EQ(localizedPicture(kTryMePrefix, "zh-Hant"), "tryme6-zh-Hant.png");
}

}  // namespace
}  // namespace gp::text
