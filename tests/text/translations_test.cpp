/*
 * Checks the shipped translation table, the loader's handling of bad input, the lookup's fallbacks
 * and the choice of fonts. Tests on the RealTable fixture each load the real JSON afresh and
 * compare it with the key list, the language codes and the font rules. The load and lookup tests
 * build a table of their own, mostly from short JSON texts, so they don't depend on the shipped
 * wording.
 */
#include "text/translations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "text/fonts.h"
#include "text/keys.h"
#include "storage/temp_dir.h"
#include "text/language_codes.h"

namespace gp::text {
namespace {

const std::filesystem::path kTranslationsFile = std::filesystem::path(GP_SOURCE_DIR) / "assets/translations.json";

class RealTable : public ::testing::Test {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so no test goes on to judge a table
  // that didn't load.
  void SetUp() override {
    LoadResult r = table.loadFile(kTranslationsFile);
    ASSERT_TRUE(r.ok) << r.error;
  }
  Translations table;
};

// Comparing whole sets catches both directions: a missing key or language fails, and so does an
// extra one.
TEST_F(RealTable, HasExactlyTheKnownKeysEachInAllLanguages) {
  std::set<std::string, std::less<>> expectedKeys(kAllKeys.begin(), kAllKeys.end());
  std::set<std::string, std::less<>> keys;
  for (const auto& [key, texts] : table.table()) keys.insert(key);
  EXPECT_EQ(keys, expectedKeys);

  const std::set<std::string, std::less<>> codes(gp::testing::kCodes.begin(), gp::testing::kCodes.end());
  for (const auto& [key, texts] : table.table()) {
    std::set<std::string, std::less<>> present;
    for (const auto& [code, text] : texts) {
      present.insert(code);
      EXPECT_FALSE(text.empty()) << key << " / " << code;
    }
    EXPECT_EQ(present, codes) << key;
  }
}

TEST_F(RealTable, PictureTextsHaveTheirLineCount) {
  for (const LocalizedPicture& picture : kLocalizedPictures) {
    // A picture marked as a label has one line of text; the others have two, hence exactly one
    // line break in every language.
    const std::ptrdiff_t breaks = picture.label ? 0 : 1;
    for (std::string_view code : gp::testing::kCodes) {
      const std::string text = table.lookup(picture.key, code);
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), breaks)
          << picture.prefix << code;
    }
  }
}

// The Arabic font covers no Latin letters: a text in Arabic script must not
// mix them in, or the game's text renderer would draw empty boxes.
TEST_F(RealTable, ArabicTextsStayInTheArabicFont) {
  const std::string_view allowedAscii = " !,-.0123456789:";
  for (const auto& [key, texts] : table.table()) {
    const std::string& text = texts.at("ar");
    // The font depends on the text as well as the language, so an Arabic entry may come out
    // left-to-right. Such entries may hold Latin letters and are skipped.
    if (textFontFor("ar", text).direction != TextDirection::RightToLeft) continue;
    for (char c : text) {
      // Bytes from 0x80 up belong to multi-byte UTF-8 characters. The cast is needed because plain
      // char may be signed, which would make them negative and let them pass as ASCII.
      if (static_cast<unsigned char>(c) < 0x80 && c != '\n') {
        EXPECT_NE(allowedAscii.find(c), std::string_view::npos) << key << ": '" << c << "'";
      }
    }
  }
  EXPECT_EQ(textFontFor("ar", table.lookup(kCreditsAddress, "ar")).direction, TextDirection::LeftToRight);
}

// Each case first loads a good table, so the final empty() shows that a failed load also drops the
// earlier content. The number case has a valid "en" before the bad "de": nothing of a half-good
// entry may stay.
TEST(TranslationsLoad, FaultsGiveAMessageAndAnEmptyTable) {
  const std::pair<const char*, const char*> cases[] = {
      {"garbage", "this is { not json"},
      {"empty file", ""},
      {"root is an array", R"(["Hold for 3 seconds"])"},
      {"entry is a string", R"({"Back": "Back"})"},
      {"text is a number", R"({"Back": {"en": "Back", "de": 3}})"},
      {"text is null", R"({"Back": {"en": null}})"},
  };
  for (const auto& [what, json] : cases) {
    Translations t;
    ASSERT_TRUE(t.loadText(R"({"Back": {"en": "Back"}})").ok);
    LoadResult r = t.loadText(json, "fixture.json");
    EXPECT_FALSE(r.ok) << what;
    EXPECT_NE(r.error.find("fixture.json"), std::string::npos) << what << ": " << r.error;
    EXPECT_TRUE(t.empty()) << what;
  }
}

TEST(TranslationsLoad, MissingFile) {
  Translations t;
  const gp::testing::TempDir dir;
  const std::filesystem::path missing = dir / "no-such-dir/translations.json";
  LoadResult r = t.loadFile(missing);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find(missing.string()), std::string::npos) << r.error;
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(t.lookup("Back", "de"), "Back");
}

TEST(TranslationsLookup, FallsBackToEnglishThenToTheKey) {
  Translations t;
  ASSERT_TRUE(t.loadText(R"({
    "Back": {"en": "Go back", "de": "Zurück", "fr": ""},
    "Only German": {"de": "Nur Deutsch"}
  })").ok);
  EXPECT_EQ(t.lookup("Back", "de"), "Zurück");
  EXPECT_EQ(t.lookup("Back", "fr"), "Go back");        // empty text
  EXPECT_EQ(t.lookup("Back", "ja"), "Go back");        // no entry for the language
  EXPECT_EQ(t.lookup("Back", "DE"), "Go back");        // codes are case-sensitive
  // Without an English text the key itself is returned, not the German one.
  EXPECT_EQ(t.lookup("Only German", "ja"), "Only German");
  EXPECT_EQ(t.lookup("Unknown key", "de"), "Unknown key");
}

TEST(TextFonts, ScriptsAndDirections) {
  EXPECT_EQ(textFont("ar").direction, TextDirection::RightToLeft);
  EXPECT_EQ(textFont("ar").script, "Arab");
  EXPECT_EQ(textFont("ru").script, "Cyrl");
  EXPECT_EQ(textFont("zh-Hant").family, "Noto Sans CJK TC");
}

}  // namespace
}  // namespace gp::text
