// Fonts through fontconfig: every shown text gets a face that has all its characters.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "backend/desktop/fontconfig_fonts.h"
#include "text/fonts.h"
#include "text/keys.h"
#include "text/language_codes.h"

namespace gp {
namespace {

constexpr const char* kInstall = " (scripts/setup-deps.sh installs fonts-noto-core and fonts-noto-cjk)";

// Every translated text, and the alert buttons above all, in the face the
// game asks for in its language: a face that lacks a character draws it blank.
TEST(FontLookup, EveryTranslatedTextIsCoveredInItsLanguage) {
  using namespace text;
  FontconfigFonts fonts;
  std::ifstream in(std::string(GP_SOURCE_DIR) + "/assets/translations.json");
  ASSERT_TRUE(in);
  const nlohmann::json table = nlohmann::json::parse(in);
  for (const auto& [key, byLanguage] : table.items())
    for (const auto& [language, value] : byLanguage.items()) {
      const std::string text = value.get<std::string>();
      const TextFont font = textFontFor(language, text);
      const auto found = fonts.lookup(font.family, font.languageTag, text);
      ASSERT_TRUE(found.has_value()) << "fontconfig offers no font at all" << kInstall;
      EXPECT_TRUE(found->coversAll) << language << " \"" << text << "\" in " << found->path;
    }
  // The exit prompt's buttons are fixed English words.
  for (const char* label : {"NO", "YES", "OK"}) {
    const auto found = fonts.lookup("Noto Sans", "en", label);
    ASSERT_TRUE(found.has_value()) << "fontconfig offers no font for " << label << kInstall;
    EXPECT_TRUE(found->coversAll) << label << " in " << found->path;
  }
}

TEST(FontLookup, FallsBackToTheBestCoveringFont) {
  FontconfigFonts fonts;
  // A family that is not installed still gets a face with the characters.
  const auto none = fonts.lookup("No Such Family For Gravelpup", "en", "Hello");
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->coversAll);

  // The preferred family lacks kana: a face that has them, not a blank.
  const auto kana = fonts.lookup("Noto Sans", "ja", "\xE3\x81\xAF\xE3\x81\x84");  // "hai"
  ASSERT_TRUE(kana.has_value());
  EXPECT_TRUE(kana->coversAll) << kana->path;
  const auto latin = fonts.lookup("Noto Sans", "en", "Hello");
  ASSERT_TRUE(latin.has_value()) << "fontconfig offers no font for Latin text" << kInstall;
  EXPECT_NE(kana->path, latin->path);

  // The preferred family itself when it has every character.
  EXPECT_EQ(latin->family, "Noto Sans") << "got " << latin->path << kInstall;

  // No face has a private-use character: the best one still comes back, marked.
  const auto pua = fonts.lookup("Noto Sans", "en", "A\xEE\x80\x80");
  ASSERT_TRUE(pua.has_value());
  EXPECT_FALSE(pua->coversAll);
}

}  // namespace
}  // namespace gp

namespace gp {
namespace {

// Without fontconfig the files the desktop keeps serve every language, bold
// included; a bold face is the regular one's sibling, or the regular one made bold.
TEST(FontLookup, KnownFilesServeEveryLanguageInBothWeights) {
  for (std::string_view code : gp::testing::kCodes) {
    SCOPED_TRACE(std::string(code));
    const auto face = knownFontFile(text::textFont(code).family);
    ASSERT_TRUE(face.has_value()) << "no file of " << text::textFont(code).family << " is installed" << kInstall;
    EXPECT_FALSE(boldSibling(face->file).empty()) << face->file;
  }
  for (const auto& [family, index] : {std::pair{"Noto Sans CJK KR", 1}, std::pair{"Noto Sans CJK TC", 3}}) {
    const auto face = knownFontFile(family);
    ASSERT_TRUE(face.has_value()) << "no file of " << family << " is installed" << kInstall;
    EXPECT_EQ(face->index, index) << family;
  }

  FontconfigFonts fonts;
  const FontFace regular = fonts.resolve({"Noto Sans", "en", "Latn", false}, "Hello");
  const FontFace bold = fonts.resolve({"Noto Sans", "en", "Latn", true}, "Hello");
  EXPECT_EQ(bold.file, boldSibling(regular.file));
  EXPECT_FALSE(bold.synthesizeBold);
}

}  // namespace
}  // namespace gp
