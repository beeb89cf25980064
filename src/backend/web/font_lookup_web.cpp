// Font resolution in a page: the face is the browser's web font of the family
// (the page loads a subset of it, made for the game's texts, before the first
// text); the family name stands where a desktop puts a font file.
#include "text/font_lookup.h"

namespace gp::text {

std::optional<FoundFont> lookupFont(std::string_view family, std::string_view, std::string_view) {
  FoundFont f;
  f.path = std::string(family);
  f.family = std::string(family);
  return f;
}

const std::string& fontLookupFailure() {
  static const std::string none;
  return none;
}

}  // namespace gp::text
