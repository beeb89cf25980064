// The font, script and direction to set text in for each language.
// Header-only so that the backends and the asset tool can use it without
// linking the game.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/keys.h"

namespace gp::text {

enum class TextDirection { LeftToRight, RightToLeft };

struct TextFont {
  std::string_view family;          // e.g. "Noto Sans CJK JP"; the platform finds its face
  std::string_view script;          // ISO 15924 tag for shaping: "Latn", "Cyrl", "Arab", "Hani", "Hang"
  TextDirection direction = TextDirection::LeftToRight;
  std::string_view languageTag;     // for shaping and regional glyphs: "ja", "ko", "zh-cn", "zh-tw", ...
};

namespace fontdetail {

inline TextFont latin(std::string_view script, std::string_view tag) {
  return {"Noto Sans", script, TextDirection::LeftToRight, tag};
}

inline TextFont cjk(std::string_view family, std::string_view script, std::string_view tag) {
  return {family, script, TextDirection::LeftToRight, tag};
}

// True when the UTF-8 text holds a letter of the Arabic blocks.
inline bool hasArabic(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    std::uint32_t cp = b;
    std::size_t n = 1;
    if (b >= 0xF0) {
      n = 4;
      cp = b & 0x07;
    } else if (b >= 0xE0) {
      n = 3;
      cp = b & 0x0F;
    } else if (b >= 0xC0) {
      n = 2;
      cp = b & 0x1F;
    }
    for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += n;
    if ((cp >= 0x0600 && cp <= 0x08FF) || (cp >= 0xFB50 && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF))
      return true;
  }
  return false;
}

}  // namespace fontdetail

// The font for a supported language code; anything else gets the Latin font.
inline TextFont textFont(std::string_view language) {
  using namespace fontdetail;
  if (language == "ja") return cjk("Noto Sans CJK JP", "Hani", "ja");
  if (language == "ko") return cjk("Noto Sans CJK KR", "Hang", "ko");
  if (language == "zh-Hans") return cjk("Noto Sans CJK SC", "Hani", "zh-cn");
  if (language == "zh-Hant") return cjk("Noto Sans CJK TC", "Hani", "zh-tw");
  if (language == "ru") return latin("Cyrl", "ru");
  if (language == "ar") return {"Noto Sans Arabic", "Arab", TextDirection::RightToLeft, "ar"};
  for (std::string_view code : kLanguageCodes)
    if (code == language) return latin("Latn", code);
  return latin("Latn", kEnglish);
}

// The font for one text: as textFont, except that a text without any Arabic
// letter (a web address, say) is set left to right in the Latin font even
// when the language is Arabic, whose font has no Latin letters.
inline TextFont textFontFor(std::string_view language, std::string_view utf8) {
  TextFont font = textFont(language);
  if (font.direction == TextDirection::RightToLeft && !fontdetail::hasArabic(utf8))
    font = fontdetail::latin("Latn", kEnglish);
  return font;
}

}  // namespace gp::text
