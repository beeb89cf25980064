// Fonts found the desktop way: fontconfig by family and language, and for
// each text a face that has every one of its characters; without fontconfig,
// the font files the desktop is known to keep.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/font_resolver.h"

namespace gp {

struct FoundFont {
  std::string path;
  int faceIndex = 0;
  std::string family;
  bool coversAll = true;  // false: no installed font has every character; this one has the most
};

class FontconfigFonts : public FontResolver {
 public:
  // `report` hears, once, why fontconfig cannot be used (it is loaded at the
  // first lookup); the known font files serve then.
  explicit FontconfigFonts(std::function<void(const std::string&)> report = {});
  ~FontconfigFonts() override;
  FontconfigFonts(const FontconfigFonts&) = delete;
  FontconfigFonts& operator=(const FontconfigFonts&) = delete;
  void setReport(std::function<void(const std::string&)> report) { report_ = std::move(report); }

  FontFace resolve(const FontRequest& request, std::string_view utf8) override;

  // fontconfig's choice for `family` in `lang` (a fontconfig language tag
  // such as "en", "ja", "zh-tw") when it has every character of `utf8`;
  // otherwise the best-ranked font that has them all, or failing that the one
  // that has the most. Nothing when fontconfig offers no font at all.
  std::optional<FoundFont> lookup(std::string_view family, std::string_view lang, std::string_view utf8);

 private:
  struct Library;
  struct CandidateList;
  const Library* library();
  const CandidateList* ranked(std::string_view family, std::string_view lang);

  std::function<void(const std::string&)> report_;
  std::unique_ptr<Library> fc_;
  bool tried_ = false;
  std::map<std::pair<std::string, std::string>, std::unique_ptr<CandidateList>> ranked_;
};

// The first installed file of the ones the desktop keeps for `family` (the
// Latin face for a family it does not know); nothing when none is there.
std::optional<FontFace> knownFontFile(std::string_view family);

// A regular face's bold sibling ("X-Regular.ttf" -> "X-Bold.ttf", the file
// itself when it is bold already), or "" when there is none.
std::string boldSibling(const std::string& file);

}  // namespace gp
