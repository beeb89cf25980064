// The font, script and direction to set text in for each language.
// Header-only so that the backends and the asset tool can use it without
// linking the game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "text/keys.h"

namespace gp::text {

enum class TextDirection { LeftToRight, RightToLeft };

struct FontFile {
  std::string_view path;
  int faceIndex = 0;  // face inside a .ttc collection
};

struct TextFont {
  std::string_view family;          // fontconfig family, e.g. "Noto Sans CJK JP"
  std::vector<FontFile> regular;    // candidates in order; the first installed one is used
  std::vector<FontFile> bold;
  std::string_view script;          // ISO 15924 tag for HarfBuzz: "Latn", "Cyrl", "Arab", "Hani", "Hang"
  TextDirection direction = TextDirection::LeftToRight;
  std::string_view languageTag;     // for shaping and regional glyphs: "ja", "ko", "zh-cn", "zh-tw", ...
};

namespace fontdetail {

inline constexpr std::string_view kCjkRegular[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/google-noto-cjk/NotoSansCJK-Regular.ttc"};
inline constexpr std::string_view kCjkBold[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Bold.ttc",
    "/usr/share/fonts/google-noto-cjk/NotoSansCJK-Bold.ttc"};

inline std::vector<FontFile> collection(const std::string_view (&paths)[3], int face) {
  std::vector<FontFile> files;
  for (std::string_view p : paths) files.push_back({p, face});
  return files;
}

inline TextFont latin(std::string_view script, std::string_view tag) {
  return {"Noto Sans",
          {{"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"},
           {"/usr/share/fonts/noto/NotoSans-Regular.ttf"},
           {"/usr/share/fonts/google-noto/NotoSans-Regular.ttf"},
           {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}},
          {{"/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"},
           {"/usr/share/fonts/noto/NotoSans-Bold.ttf"},
           {"/usr/share/fonts/google-noto/NotoSans-Bold.ttf"},
           {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}},
          script,
          TextDirection::LeftToRight,
          tag};
}

inline TextFont cjk(std::string_view family, int face, std::string_view script, std::string_view tag) {
  return {family, collection(kCjkRegular, face), collection(kCjkBold, face), script,
          TextDirection::LeftToRight, tag};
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
  if (language == "ja") return cjk("Noto Sans CJK JP", 0, "Hani", "ja");
  if (language == "ko") return cjk("Noto Sans CJK KR", 1, "Hang", "ko");
  if (language == "zh-Hans") return cjk("Noto Sans CJK SC", 2, "Hani", "zh-cn");
  if (language == "zh-Hant") return cjk("Noto Sans CJK TC", 3, "Hani", "zh-tw");
  if (language == "ru") return latin("Cyrl", "ru");
  if (language == "ar")
    return {"Noto Sans Arabic",
            {{"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"},
             {"/usr/share/fonts/noto/NotoSansArabic-Regular.ttf"},
             {"/usr/share/fonts/google-noto/NotoSansArabic-Regular.ttf"}},
            {{"/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf"},
             {"/usr/share/fonts/noto/NotoSansArabic-Bold.ttf"},
             {"/usr/share/fonts/google-noto/NotoSansArabic-Bold.ttf"}},
            "Arab",
            TextDirection::RightToLeft,
            "ar"};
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

// The first candidate present on this machine, or nullptr.
inline const FontFile* firstInstalled(const std::vector<FontFile>& candidates) {
  for (const FontFile& f : candidates) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::path(f.path), ec)) return &f;
  }
  return nullptr;
}

}  // namespace gp::text
