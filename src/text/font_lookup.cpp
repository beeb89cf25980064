/*
 * Finds an installed font for a text through fontconfig, which is opened at run time rather than
 * linked. lookupFont takes the ranked candidates for a family and language, decodes the text to
 * code points and counts how many of them each candidate has. The function table and the ranked
 * lists are built on first use and kept, so a font installed later is not seen for a pair already
 * ranked.
 */
#include "text/font_lookup.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace gp::text {
namespace {

// fontconfig is loaded on the first lookup (the first text), not at start;
// these are the calls made, looked up then.
#define GP_FC_CALLS(X)                                                                                     \
  X(FcInit) X(FcPatternCreate) X(FcPatternDestroy) X(FcPatternAddString) X(FcPatternAddInteger)           \
  X(FcPatternAddLangSet) X(FcPatternGetString) X(FcPatternGetCharSet) X(FcPatternGetInteger)              \
  X(FcLangSetCreate) X(FcLangSetAdd) X(FcLangSetDestroy) X(FcConfigSubstitute) X(FcDefaultSubstitute)     \
  X(FcFontSort) X(FcFontRenderPrepare) X(FcFontSetDestroy) X(FcCharSetCopy) X(FcCharSetDestroy)            \
  X(FcCharSetHasChar)
// One pointer per listed call, typed from the header's own declaration. A name added to
// GP_FC_CALLS gets both its field here and its dlsym lookup.
struct Fontconfig {
#define GP_FC_POINTER(name) decltype(&::name) name = nullptr;
  GP_FC_CALLS(GP_FC_POINTER)
#undef GP_FC_POINTER
};

constexpr const char* kFontconfigLibrary = "libfontconfig.so.1";

std::string& failure() {
  static std::string why;
  return why;
}

// The library, loaded and started once; null when it cannot be (lookups then
// find nothing, the known font paths are used, and failure() says why).
const Fontconfig* fontconfig() {
  // The initialiser runs once, so a failed load stays null and is not tried again.
  static const std::unique_ptr<Fontconfig> fc = []() -> std::unique_ptr<Fontconfig> {
    const std::string lead = std::string("font lookup needs ") + kFontconfigLibrary + " (package libfontconfig1), which ";
    void* lib = dlopen(kFontconfigLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* e = dlerror();
      failure() = lead + "cannot be loaded (" + (e ? e : "not found") + "); using the known font files";
      return nullptr;
    }
    auto f = std::make_unique<Fontconfig>();
    const char* missing = nullptr;
    auto find = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      // Keeps the first missing name for the message while the remaining lookups go on.
      if (!fn && !missing) missing = name;
    };
#define GP_FC_FIND(name) find(f->name, #name);
    GP_FC_CALLS(GP_FC_FIND)
#undef GP_FC_FIND
    if (missing) {
      failure() = lead + "lacks " + missing + " here; using the known font files";
      return nullptr;
    }
    if (f->FcInit() != FcTrue) {
      failure() = lead + "would not start; using the known font files";
      return nullptr;
    }
    // The library stays open because these pointers lead into it for the rest of the run.
    return f;
  }();
  return fc.get();
}

struct Candidate {
  std::string path, family;
  int index = 0;
  FcCharSet* chars = nullptr;  // owned: a reference taken from the pattern
};

// Releases the character sets its candidates own. A copied list would release them twice, so the
// cache holds each list by unique_ptr.
struct CandidateList {
  std::vector<Candidate> fonts;
  ~CandidateList() {
    for (Candidate& c : fonts)
      if (c.chars) fontconfig()->FcCharSetDestroy(c.chars);
  }
};

// Decodes UTF-8: the lead byte gives the length and top bits, and each following byte adds six
// bits. E3 81 82 starts as 3, becomes 0xC1, then 0x3042. Repeated characters stay in the list, so
// they count each time in lookupFont.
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
    // Spaces, control characters, zero-width characters and direction marks are dropped, so a font
    // without glyphs for them can still cover the text.
    if (cp > 0x20 && cp != 0x7F && cp != 0xA0 && !(cp >= 0x200B && cp <= 0x200F)) out.push_back(cp);
  }
  return out;
}

// The installed fonts ranked for (family, lang), closest first; made once per pair.
const CandidateList* ranked(std::string_view family, std::string_view lang) {
  // Must run before the cache below is constructed. Statics are destroyed in reverse order, so the
  // function table is still there when the cached lists release their character sets at exit.
  const Fontconfig* const fc = fontconfig();
  static std::map<std::pair<std::string, std::string>, std::unique_ptr<CandidateList>> cache;
  if (!fc) return nullptr;
  auto& slot = cache[{std::string(family), std::string(lang)}];
  if (slot) return slot.get();
  // Stored before the search, so a pair that yields no fonts keeps an empty list and is not
  // searched again.
  slot = std::make_unique<CandidateList>();
  FcPattern* pat = fc->FcPatternCreate();
  fc->FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(std::string(family).c_str()));
  if (!lang.empty()) {
    FcLangSet* ls = fc->FcLangSetCreate();
    fc->FcLangSetAdd(ls, reinterpret_cast<const FcChar8*>(std::string(lang).c_str()));
    fc->FcPatternAddLangSet(pat, FC_LANG, ls);
    fc->FcLangSetDestroy(ls);
  }
  fc->FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_REGULAR);
  fc->FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
  // Both substitutions must come before the sort: they apply the configured rules and fill in the
  // properties left unset.
  fc->FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  fc->FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  // FcFalse turns trimming off. Trimming drops a font whose characters earlier fonts already
  // supply between them, yet that font may be the only single one covering a mixed text.
  FcFontSet* set = fc->FcFontSort(nullptr, pat, FcFalse, nullptr, &result);
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcPattern* font = fc->FcFontRenderPrepare(nullptr, pat, set->fonts[i]);
      if (!font) continue;
      FcChar8* file = nullptr;
      FcChar8* fam = nullptr;
      FcCharSet* cs = nullptr;
      int index = 0;
      if (fc->FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch &&
          fc->FcPatternGetCharSet(font, FC_CHARSET, 0, &cs) == FcResultMatch) {
        fc->FcPatternGetInteger(font, FC_INDEX, 0, &index);
        fc->FcPatternGetString(font, FC_FAMILY, 0, &fam);
        const std::string path = reinterpret_cast<const char*>(file);
        // Only faces SDL_ttf can open.
        const bool usable = path.ends_with(".ttf") || path.ends_with(".otf") || path.ends_with(".ttc") ||
                            path.ends_with(".otc") || path.ends_with(".TTF") || path.ends_with(".OTF");
        if (usable)
          slot->fonts.push_back({path, fam ? reinterpret_cast<const char*>(fam) : "", index, fc->FcCharSetCopy(cs)});
      }
      // file, fam and cs belong to this pattern. By now the strings are copied and the candidate
      // holds its own reference to the character set.
      fc->FcPatternDestroy(font);
    }
    fc->FcFontSetDestroy(set);
  }
  fc->FcPatternDestroy(pat);
  return slot.get();
}

}  // namespace

const std::string& fontLookupFailure() { return failure(); }

std::optional<FoundFont> lookupFont(std::string_view family, std::string_view lang, std::string_view utf8) {
  const CandidateList* list = ranked(family, lang);
  if (!list || list->fonts.empty()) return std::nullopt;
  const std::vector<std::uint32_t> need = codepoints(utf8);
  const Candidate* best = nullptr;
  size_t bestHas = 0;
  // The first full match wins. Otherwise the strict comparison keeps the closer-ranked font on a
  // tie: with 5 characters needed and counts 3, 4, 4, the second is returned. A text with nothing
  // to draw needs 0, so the first candidate matches at once.
  for (const Candidate& c : list->fonts) {
    size_t has = 0;
    for (std::uint32_t cp : need) has += fontconfig()->FcCharSetHasChar(c.chars, cp) ? 1 : 0;
    if (has == need.size()) return FoundFont{c.path, c.index, c.family, true};
    if (!best || has > bestHas) best = &c, bestHas = has;
  }
  return FoundFont{best->path, best->index, best->family, false};
}

}  // namespace gp::text
