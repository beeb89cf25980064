/*
 * Turns a font request and its text into a font file and face index. resolve asks lookup, which
 * scans the list that ranked keeps for the family and language; ranked builds each list once,
 * through a library loaded on the first call. Only when lookup returns nothing does resolve try
 * the fixed paths of knownFontFile. A bold request then swaps in a sibling file or asks for
 * synthesized bold.
 */
#include "backend/desktop/fontconfig_fonts.h"

#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

#include "backend/desktop/lazy_library.h"

namespace gp {

// The calls made into fontconfig, looked up when it is loaded.
#define GP_FC_CALLS(X)                                                                                     \
  X(FcInit) X(FcPatternCreate) X(FcPatternDestroy) X(FcPatternAddString) X(FcPatternAddInteger)           \
  X(FcPatternAddLangSet) X(FcPatternGetString) X(FcPatternGetCharSet) X(FcPatternGetInteger)              \
  X(FcLangSetCreate) X(FcLangSetAdd) X(FcLangSetDestroy) X(FcConfigSubstitute) X(FcDefaultSubstitute)     \
  X(FcFontSort) X(FcFontRenderPrepare) X(FcFontSetDestroy) X(FcCharSetCopy) X(FcCharSetDestroy)            \
  X(FcCharSetHasChar)
// One function pointer per listed call, null until library() binds them.
struct FontconfigFonts::Library {
  GP_FC_CALLS(GP_LAZY_POINTER)
};

namespace {

constexpr const char* kFontconfigLibrary = "libfontconfig.so.1";

struct Candidate {
  std::string path, family;
  int index = 0;
  FcCharSet* chars = nullptr;  // owned: a reference taken from the pattern
};

// Decodes UTF-8 into the code points a font has to cover. The lead byte gives the length and each
// continuation byte adds six bits: E3 81 82 starts as 3, becomes 0xC1, then 0x3042. A repeated
// character is listed each time, so it weighs more in lookup's count.
std::vector<std::uint32_t> codepoints(std::string_view utf8) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    std::uint32_t cp = b;
    std::size_t n = 1;
    if (b >= 0xF0) n = 4, cp = b & 0x07;
    else if (b >= 0xE0) n = 3, cp = b & 0x0F;
    else if (b >= 0xC0) n = 2, cp = b & 0x1F;
    // The test on i + k keeps a sequence cut off by the end of the text from reading past it.
    for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += n;
    // Space and the controls below it, DEL, the no-break space and U+200B to U+200F are left out,
    // so a font lacking them still counts as covering the text.
    if (cp > 0x20 && cp != 0x7F && cp != 0xA0 && !(cp >= 0x200B && cp <= 0x200F)) out.push_back(cp);
  }
  return out;
}

struct KnownFile {
  const char* path;
  int index;
};

constexpr KnownFile kLatin[] = {{"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0},
                                {"/usr/share/fonts/noto/NotoSans-Regular.ttf", 0},
                                {"/usr/share/fonts/google-noto/NotoSans-Regular.ttf", 0},
                                {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0}};
constexpr KnownFile kArabic[] = {{"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", 0},
                                 {"/usr/share/fonts/noto/NotoSansArabic-Regular.ttf", 0},
                                 {"/usr/share/fonts/google-noto/NotoSansArabic-Regular.ttf", 0}};
constexpr const char* kCjk[] = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
                                "/usr/share/fonts/google-noto-cjk/NotoSansCJK-Regular.ttc"};
// The faces of the CJK collection, in its order.
constexpr std::string_view kCjkFaces[] = {"Noto Sans CJK JP", "Noto Sans CJK KR", "Noto Sans CJK SC",
                                          "Noto Sans CJK TC"};

bool installed(const char* path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// Owns one character set reference per candidate. Copying is deleted because two lists would
// release the same references.
struct FontconfigFonts::CandidateList {
  explicit CandidateList(const Library& fc) : fc(fc) {}
  ~CandidateList() {
    for (Candidate& c : fonts)
      if (c.chars) fc.FcCharSetDestroy(c.chars);
  }
  CandidateList(const CandidateList&) = delete;
  CandidateList& operator=(const CandidateList&) = delete;
  // Refers to the Library in fc_, which is declared before ranked_ and is therefore destroyed
  // after these lists, whose destructors still call into it.
  const Library& fc;
  std::vector<Candidate> fonts;
};

FontconfigFonts::FontconfigFonts(std::function<void(const std::string&)> report) : report_(std::move(report)) {}

FontconfigFonts::~FontconfigFonts() = default;

// The library, loaded and started at the first lookup; null when it cannot
// be (said once through the report).
const FontconfigFonts::Library* FontconfigFonts::library() {
  // One attempt per object: after a failure fc_ stays null, and later calls return null without a
  // second report.
  if (tried_) return fc_.get();
  tried_ = true;
  auto f = std::make_unique<Library>();
  std::string why = bindLibrary(kFontconfigLibrary, [&](LibraryCalls& lib) {
    Library& calls = *f;
    GP_FC_CALLS(GP_LAZY_BIND)
  });
  // FcInit may be called only when binding succeeded; otherwise its pointer may be null or point
  // into a closed library.
  if (why.empty() && f->FcInit() != FcTrue) why = "would not start";
  if (!why.empty()) {
    if (report_)
      report_(std::string("font lookup needs ") + kFontconfigLibrary + " (package libfontconfig1), which " + why +
              "; using the known font files");
    return nullptr;
  }
  fc_ = std::move(f);
  return fc_.get();
}

// The installed fonts ranked for (family, lang), closest first; made once per pair.
const FontconfigFonts::CandidateList* FontconfigFonts::ranked(std::string_view family, std::string_view lang) {
  const Library* const fc = library();
  if (!fc) return nullptr;
  // A new pair gets a null slot here. A filled slot is returned even if its list is empty, so a
  // sort that found nothing is not repeated.
  auto& slot = ranked_[{std::string(family), std::string(lang)}];
  if (slot) return slot.get();
  slot = std::make_unique<CandidateList>(*fc);
  FcPattern* pat = fc->FcPatternCreate();
  fc->FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(std::string(family).c_str()));
  if (!lang.empty()) {
    FcLangSet* ls = fc->FcLangSetCreate();
    fc->FcLangSetAdd(ls, reinterpret_cast<const FcChar8*>(std::string(lang).c_str()));
    fc->FcPatternAddLangSet(pat, FC_LANG, ls);
    // The pattern keeps its own copy of the language set, so this one is released here.
    fc->FcLangSetDestroy(ls);
  }
  fc->FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_REGULAR);
  fc->FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
  // fontconfig expects both substitutions before a sort: the first applies the configured rules,
  // the second fills in what the pattern leaves unset.
  fc->FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  fc->FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  // FcFalse turns trimming off, so fonts that add no characters beyond earlier ones stay in the
  // list; lookup needs them, as it judges each font alone.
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
        // Only faces the text library can open.
        const bool usable = path.ends_with(".ttf") || path.ends_with(".otf") || path.ends_with(".ttc") ||
                            path.ends_with(".otc") || path.ends_with(".TTF") || path.ends_with(".OTF");
        // The strings and cs belong to font, which is destroyed below, so the strings are copied
        // and the character set gets a reference of its own.
        if (usable)
          slot->fonts.push_back({path, fam ? reinterpret_cast<const char*>(fam) : "", index, fc->FcCharSetCopy(cs)});
      }
      fc->FcPatternDestroy(font);
    }
    fc->FcFontSetDestroy(set);
  }
  fc->FcPatternDestroy(pat);
  return slot.get();
}

std::optional<FoundFont> FontconfigFonts::lookup(std::string_view family, std::string_view lang,
                                                 std::string_view utf8) {
  const CandidateList* list = ranked(family, lang);
  if (!list || list->fonts.empty()) return std::nullopt;
  const std::vector<std::uint32_t> need = codepoints(utf8);
  const Candidate* best = nullptr;
  size_t bestHas = 0;
  // The first font with every character wins, so rank decides among full matches. Otherwise the
  // highest count wins and a tie keeps the earlier font: with three characters needed and counts
  // 1, 2, 2, the second font is returned with coversAll false. If nothing is needed, 0 == 0 picks
  // the first font.
  for (const Candidate& c : list->fonts) {
    size_t has = 0;
    for (std::uint32_t cp : need) has += list->fc.FcCharSetHasChar(c.chars, cp) ? 1 : 0;
    if (has == need.size()) return FoundFont{c.path, c.index, c.family, true};
    if (!best || has > bestHas) best = &c, bestHas = has;
  }
  return FoundFont{best->path, best->index, best->family, false};
}

FontFace FontconfigFonts::resolve(const FontRequest& request, std::string_view utf8) {
  // fontconfig's face for the family and language that has every character;
  // the known files only when fontconfig has no fonts at all (or is missing).
  FontFace face;
  // A font that covers only part of the text is accepted here too; coversAll is not consulted.
  if (auto found = lookup(request.family, request.language, utf8)) {
    face.file = found->path;
    face.index = found->faceIndex;
  } else if (auto known = knownFontFile(request.family)) {
    face = *known;
  } else {
    // With no font found either way, the caller gets a default FontFace.
    return {};
  }
  // Only the file changes; the face index carries over to the bold file. A file already named bold
  // comes back unchanged and is not synthesized.
  if (request.bold) {
    const std::string bold = boldSibling(face.file);
    if (bold.empty()) face.synthesizeBold = true;
    else face.file = bold;
  }
  return face;
}

// For a CJK family the position in kCjkFaces is the face index, so "Noto Sans CJK SC" gives 2. If
// no collection is installed the result is empty, without trying the Latin files.
std::optional<FontFace> knownFontFile(std::string_view family) {
  for (size_t face = 0; face < std::size(kCjkFaces); ++face)
    if (family == kCjkFaces[face]) {
      for (const char* path : kCjk)
        if (installed(path)) return FontFace{path, int(face)};
      return std::nullopt;
    }
  for (const KnownFile& f : family == "Noto Sans Arabic" ? std::span<const KnownFile>(kArabic) : std::span<const KnownFile>(kLatin))
    if (installed(f.path)) return FontFace{f.path, f.index};
  return std::nullopt;
}

// Works on the file name alone, so a folder called "Regular" is left as it is. DejaVuSans.ttf has
// no "Regular" to replace and gives "", which makes resolve synthesize the bold.
std::string boldSibling(const std::string& file) {
  namespace fs = std::filesystem;
  fs::path p(file);
  std::string name = p.filename().string();
  if (name.find("Bold") != std::string::npos) return file;
  const size_t at = name.rfind("Regular");
  if (at == std::string::npos) return "";
  // 7 is the length of "Regular"; rfind chose its last occurrence.
  name.replace(at, 7, "Bold");
  fs::path bold = p.parent_path() / name;
  std::error_code ec;
  return fs::exists(bold, ec) ? bold.string() : "";
}

}  // namespace gp
