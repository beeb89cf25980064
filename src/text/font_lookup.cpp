#include "text/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace gp::text {
namespace {

struct Candidate {
  std::string path, family;
  int index = 0;
  FcCharSet* chars = nullptr;  // owned: a reference taken from the pattern
};

struct CandidateList {
  std::vector<Candidate> fonts;
  ~CandidateList() {
    for (Candidate& c : fonts)
      if (c.chars) FcCharSetDestroy(c.chars);
  }
};

std::vector<std::uint32_t> codepoints(std::string_view utf8) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    std::uint32_t cp = b;
    std::size_t n = 1;
    if (b >= 0xF0) n = 4, cp = b & 0x07;
    else if (b >= 0xE0) n = 3, cp = b & 0x0F;
    else if (b >= 0xC0) n = 2, cp = b & 0x1F;
    for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += n;
    if (cp > 0x20 && cp != 0x7F && cp != 0xA0 && !(cp >= 0x200B && cp <= 0x200F)) out.push_back(cp);
  }
  return out;
}

// The installed fonts ranked for (family, lang), closest first; made once per pair.
const CandidateList* ranked(std::string_view family, std::string_view lang) {
  static const bool ready = FcInit() == FcTrue;
  static std::map<std::pair<std::string, std::string>, std::unique_ptr<CandidateList>> cache;
  if (!ready) return nullptr;
  auto& slot = cache[{std::string(family), std::string(lang)}];
  if (slot) return slot.get();
  slot = std::make_unique<CandidateList>();
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(std::string(family).c_str()));
  if (!lang.empty()) {
    FcLangSet* ls = FcLangSetCreate();
    FcLangSetAdd(ls, reinterpret_cast<const FcChar8*>(std::string(lang).c_str()));
    FcPatternAddLangSet(pat, FC_LANG, ls);
    FcLangSetDestroy(ls);
  }
  FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcFontSet* set = FcFontSort(nullptr, pat, FcFalse, nullptr, &result);
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcPattern* font = FcFontRenderPrepare(nullptr, pat, set->fonts[i]);
      if (!font) continue;
      FcChar8* file = nullptr;
      FcChar8* fam = nullptr;
      FcCharSet* cs = nullptr;
      int index = 0;
      if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch &&
          FcPatternGetCharSet(font, FC_CHARSET, 0, &cs) == FcResultMatch) {
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        FcPatternGetString(font, FC_FAMILY, 0, &fam);
        const std::string path = reinterpret_cast<const char*>(file);
        // Only faces SDL_ttf can open.
        const bool usable = path.ends_with(".ttf") || path.ends_with(".otf") || path.ends_with(".ttc") ||
                            path.ends_with(".otc") || path.ends_with(".TTF") || path.ends_with(".OTF");
        if (usable)
          slot->fonts.push_back({path, fam ? reinterpret_cast<const char*>(fam) : "", index, FcCharSetCopy(cs)});
      }
      FcPatternDestroy(font);
    }
    FcFontSetDestroy(set);
  }
  FcPatternDestroy(pat);
  return slot.get();
}

}  // namespace

std::optional<FoundFont> lookupFont(std::string_view family, std::string_view lang, std::string_view utf8) {
  const CandidateList* list = ranked(family, lang);
  if (!list || list->fonts.empty()) return std::nullopt;
  const std::vector<std::uint32_t> need = codepoints(utf8);
  const Candidate* best = nullptr;
  size_t bestHas = 0;
  for (const Candidate& c : list->fonts) {
    size_t has = 0;
    for (std::uint32_t cp : need) has += FcCharSetHasChar(c.chars, cp) ? 1 : 0;
    if (has == need.size()) return FoundFont{c.path, c.index, c.family, true};
    if (!best || has > bestHas) best = &c, bestHas = has;
  }
  return FoundFont{best->path, best->index, best->family, false};
}

}  // namespace gp::text
