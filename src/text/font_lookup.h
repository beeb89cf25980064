// Fonts found the desktop way: fontconfig by family and language, and for
// each text a face that has every one of its characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gp::text {

struct FoundFont {
  std::string path;
  int faceIndex = 0;
  std::string family;
  bool coversAll = true;  // false: no installed font has every character; this one has the most
};

// fontconfig's choice for `family` in `lang` (an fontconfig language tag such
// as "en", "ja", "zh-tw") when it has every character of `utf8`; otherwise the
// best-ranked font that has them all, or failing that the one that has the
// most. Nothing when fontconfig offers no font at all.
std::optional<FoundFont> lookupFont(std::string_view family, std::string_view lang, std::string_view utf8);

// Why lookups find nothing because fontconfig cannot be used (it is loaded at
// the first lookup); empty when it can, or before the first lookup.
const std::string& fontLookupFailure();

}  // namespace gp::text
