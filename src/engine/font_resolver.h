// A platform's fonts: what a text asks for (family, language, script,
// weight) turned into a face the platform's renderer can open.
#pragma once

#include <string>
#include <string_view>

namespace gp {

struct FontRequest {
  std::string family;    // "Noto Sans", "Noto Sans CJK JP"
  std::string language;  // for the face's regional glyphs: "en", "ja", "zh-tw"
  std::string script;    // ISO 15924: "Latn", "Arab", "Hani"; empty: any
  bool bold = false;
};

struct FontFace {
  std::string file;             // what the renderer opens (a path on the desktop); empty: none found
  int index = 0;                // face inside a collection
  bool synthesizeBold = false;  // bold was asked for and there is no bold face: embolden this one
};

class FontResolver {
 public:
  virtual ~FontResolver() = default;
  // The face to set `utf8` in: the family's own when it has every character
  // of the text, else the closest face that has them all, else the one that
  // has the most; an empty file when the platform offers no font at all. The
  // same request and text give the same face for the resolver's life.
  virtual FontFace resolve(const FontRequest& request, std::string_view utf8) = 0;
};

}  // namespace gp
