// Contact sheets for review: every picture under `out` (but review/) on a
// checkerboard with its name and size, grouped into families, at most
// kMaxCells pictures a sheet. "@2x" twins are checked against their 1x
// picture and noted in its label instead of being shown twice.
#include <pango/pangocairo.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "modules.h"
#include "pool.h"
#include "puzzleart.h"
#include "render.h"
#include "puzzles/catalog.h"
#include "sheets/catalog.h"
#include "title/title_layout.h"

namespace assetgen {

namespace {

constexpr int kMaxCells = 40;
// Width is fixed and height grows with the rows. A cell is capped at 1500 - 2 * 24 = 1452 pixels,
// so it fits a row on its own.
constexpr int kSheetWidth = 1500;
constexpr int kMargin = 24;
constexpr int kGap = 18;
constexpr double kMaxThumbW = 700, kMaxThumbH = 400;
// buildReview also recognises its own old sheets by this prefix. Sheets already written under
// another prefix would no longer be cleared.
constexpr const char* kSheetPrefix = "contact_";

struct Picture {
  fs::path path;     // absolute
  std::string rel;   // relative to out, '/' separated
  std::string name;  // file name
  // Set only when the "@2x" file lies in the same folder under the same name and extension.
  std::optional<fs::path> twin;
  // The family decides which contact sheet a picture goes to. The subfamily is the run that plan
  // tries to keep together on one sheet.
  std::string family, subfamily;
};

struct Sheet {
  std::string name;  // file name inside review/
  std::string title;
  // These point into the vector collect returned, so it must outlive the sheets and must not be
  // resized or sorted after plan.
  std::vector<const Picture*> pictures;
};

bool isPicture(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// The length test keeps a file called just "@2x.png" from counting as a twin, since its 1x name
// would be empty.
bool isTwinName(const std::string& stem) { return stem.size() > 3 && stem.ends_with("@2x"); }

// Orders "puz2" before "puz10".
bool naturalLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    // Two digit runs are compared as whole numbers; anything else, including a digit against a
    // letter, is compared character by character.
    if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
      size_t i2 = i, j2 = j;
      while (i2 < a.size() && std::isdigit(static_cast<unsigned char>(a[i2]))) ++i2;
      while (j2 < b.size() && std::isdigit(static_cast<unsigned char>(b[j2]))) ++j2;
      std::string na = a.substr(i, i2 - i), nb = b.substr(j, j2 - j);
      // A run of nothing but zeros makes find_first_not_of return npos, which min turns into the
      // run's length, so "00" becomes empty and equals "0".
      na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
      nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
      // With leading zeros gone the longer run is the larger number: "2" (1 digit) sorts before
      // "10" (2 digits). No conversion to an integer means a long run cannot overflow.
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      // Equal numbers skip both runs, whose lengths may differ: "007" and "7" move on by 3 and by
      // 1.
      i = i2;
      j = j2;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  // One name has run out, so the one with less left comes first: "puz" before "puz2".
  return a.size() - i < b.size() - j;
}

std::string sanitize(const std::string& s) {
  std::string r;
  for (char c : s) r += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
  return r.empty() ? "misc" : r;
}

// "name@2x.png" -> "name.png".
std::string baseName(const std::string& file) {
  fs::path p(file);
  std::string stem = p.stem().string();
  if (isTwinName(stem)) stem.resize(stem.size() - 3);
  return stem + p.extension().string();
}

// Families by origin: our plain pictures by the first folder of their SVG
// source, every puzzle's pictures and sheet atlases by puzzle, other atlases
// as "sheets". Keys are 1x file names.
std::map<std::string, std::string> knownFamilies(const fs::path& src) {
  std::map<std::string, std::string> fam;
  // Later assignments overwrite earlier ones, so the order of the blocks below is a ranking:
  // sheets, puzzles, title, thumbnails, then pictures.json, which wins over them all.
  for (const auto& sheet : gp::sheets::kSheets) fam[baseName(sheet.atlas)] = "sheets";
  for (const auto& pz : puzzleArt()) {
    auto add = [&](const char* file) {
      if (file) fam[baseName(file)] = pz.name;
    };
    for (const auto& piece : pz.pieces) add(piece.file);
    if (pz.holes) add(pz.holes->file);
    for (const auto* c : pz.covers) add(c->file);
    for (const auto* sh : pz.shows) add(sh->file);
    for (const auto* sh : pz.laterShows) add(sh->file);
    for (const auto* sh : pz.mirroredShows) add(sh->file);
    for (const auto* sh : pz.exports) add(sh->file);
    // Moves the atlas from "sheets" to this puzzle. An atlas used by several puzzles ends up with
    // the last of them in the list.
    for (const auto* sp : pz.sprites)
      for (const auto& sheet : gp::sheets::kSheets)
        if (std::string_view(sheet.name) == sp->sheet) add(sheet.atlas);
    for (const auto* sp : pz.mirroredSprites)
      for (const auto& sheet : gp::sheets::kSheets)
        if (std::string_view(sheet.name) == sp->sheet) add(sheet.atlas);
  }
  // The title's parade pictures and sheet, and the strip's thumbnails.
  namespace tl = gp::title;
  for (const tl::ParadePicture* p : {&tl::kDozerBody, &tl::kDozerEye, &tl::kMixerBody, &tl::kMixerLinesA,
                                     &tl::kMixerLinesB, &tl::kMixerWheelsA, &tl::kMixerWheelsB, &tl::kDumpBody})
    fam[baseName(p->file)] = "title";
  if (const auto* sheet = gp::sheets::findSheetSpec(tl::kDozerTracks.sheet)) fam[baseName(sheet->atlas)] = "title";
  for (const auto& e : gp::puzzles::kCatalog) fam["puz" + std::to_string(e.number) + ".png"] = "thumbnails";
  fs::path manifest = src / "art" / "pictures.json";
  std::error_code ec;
  // The manifest is optional: without it the families gathered so far are the answer.
  if (!fs::is_regular_file(manifest, ec)) return fam;
  try {
    auto doc = nlohmann::json::parse(readFile(manifest));
    for (const auto& p : doc.at("pictures")) {
      std::string source = p.at("source").get<std::string>();
      // "birds/crow.svg" gives "birds". Without a slash find returns npos and the whole source
      // string becomes the family.
      fam[p.at("file").get<std::string>()] = source.substr(0, source.find('/'));
    }
  } catch (const nlohmann::json::exception& e) {
    // JSON syntax errors, missing keys and wrong types all arrive here and leave as a BuildError
    // that names the manifest.
    throw BuildError(manifest.string() + ": " + e.what());
  }
  return fam;
}

// The first rule that fits wins: a subfolder, then a known file name, then a language suffix, then
// the leading letters. `manifest` is the full map from knownFamilies, not only the entries of
// pictures.json.
void assignFamily(Picture& p, const std::map<std::string, std::string>& manifest) {
  // "menu-de.png" and "menu-zh-Hant.png" both match and share the subfamily "menu".
  // "menu-house.png" does not, as "house" is longer than three letters, and falls through to the
  // leading letters. Being static, the pattern is compiled once.
  static const std::regex localized(R"(^([a-z0-9]+)-([a-z]{2,3}(-[A-Za-z]+)?)\.png$)");
  std::smatch m;
  auto slash = p.rel.find('/');
  if (slash != std::string::npos) {
    p.family = p.rel.substr(0, slash);
    p.subfamily = p.family;
  } else if (auto it = manifest.find(baseName(p.name)); it != manifest.end()) {
    p.family = it->second;
    p.subfamily = p.family;
  } else if (std::regex_match(p.name, m, localized)) {
    p.family = "localized";
    p.subfamily = m[1].str();
  } else {
    // Leading letters of the name: "puz3piece2.png" -> "puz".
    std::string lead;
    for (char c : p.name) {
      if (!std::isalpha(static_cast<unsigned char>(c))) break;
      lead += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    p.family = lead.empty() ? "misc" : lead;
    p.subfamily = p.family;
  }
}

// Works in two passes, because a twin and its 1x picture may be listed in either order: relSet
// must hold every path before either is looked up.
std::vector<Picture> collect(const fs::path& src, const fs::path& out) {
  std::vector<Picture> all;
  std::set<std::string> relSet;
  const fs::path review = out / "review";
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(out, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) throw BuildError(out.string() + ": cannot list: " + ec.message());
    // Contact sheets from an earlier run must not become pictures of the next one. The paths
    // compare equal because both are built from the same `out`.
    if (it->is_directory() && it->path() == review) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || !isPicture(it->path())) continue;
    Picture p;
    p.path = it->path();
    // The generic form has '/' on every platform, which the relSet lookups and the folder test in
    // assignFamily depend on.
    p.rel = fs::relative(it->path(), out).generic_string();
    p.name = it->path().filename().string();
    relSet.insert(p.rel);
    all.push_back(std::move(p));
  }
  auto manifest = knownFamilies(src);
  std::vector<Picture> shown;
  for (auto& p : all) {
    fs::path rp(p.rel);
    std::string stem = rp.stem().string();
    if (isTwinName(stem)) {
      fs::path base = rp.parent_path() / (stem.substr(0, stem.size() - 3) + rp.extension().string());
      // A twin without a 1x picture is not skipped; it gets a cell of its own.
      if (relSet.count(base.generic_string())) continue;  // shown with its 1x picture
    } else {
      fs::path twin = twinName(rp);
      if (relSet.count(twin.generic_string())) p.twin = out / twin;
    }
    assignFamily(p, manifest);
    shown.push_back(std::move(p));
  }
  // Tiny families of unrelated names go together.
  std::map<std::string, int> counts;
  // Counted once, before any family is changed below, so moving pictures to "misc" does not affect
  // the decision for the rest.
  for (const auto& p : shown) counts[p.family]++;
  // A family of one or two pictures is folded into "misc" only if its name came from the leading
  // letters; known, localized and subfolder pictures keep theirs.
  for (auto& p : shown)
    if (counts[p.family] < 3 && !manifest.count(baseName(p.name)) && p.rel.find('/') == std::string::npos &&
        p.family != "localized")
      p.family = p.subfamily = "misc";
  // plan compares a picture only with the group before it, so members of a subfamily have to be
  // neighbours here.
  std::sort(shown.begin(), shown.end(), [](const Picture& a, const Picture& b) {
    if (a.family != b.family) return naturalLess(a.family, b.family);
    return naturalLess(a.rel, b.rel);
  });
  return shown;
}

std::vector<Sheet> plan(const std::vector<Picture>& pics) {
  // Per family, whole subfamilies are packed into sheets of at most kMaxCells.
  std::map<std::string, std::vector<std::vector<const Picture*>>> fams;
  for (const auto& p : pics) {
    auto& subs = fams[p.family];
    // Starts a new group whenever the subfamily differs from that of the last group; groups are
    // never empty, so front() is valid.
    if (subs.empty() || subs.back().front()->subfamily != p.subfamily) subs.emplace_back();
    subs.back().push_back(&p);
  }
  std::vector<Sheet> sheets;
  for (auto& [family, subs] : fams) {
    std::vector<std::vector<const Picture*>> chunks(1);
    for (auto& sub : subs) {
      // A subfamily that would overflow the current sheet starts a new one: 30 cells placed and 15
      // to come make 45, over 40, so the 15 move on together.
      if (!chunks.back().empty() && chunks.back().size() + sub.size() > kMaxCells) chunks.emplace_back();
      for (const Picture* p : sub) {
        // Splits only a subfamily larger than a sheet: 90 pictures become 40, 40 and 10, and the
        // next subfamily may join the last 10.
        if (chunks.back().size() == kMaxCells) chunks.emplace_back();
        chunks.back().push_back(p);
      }
    }
    for (size_t i = 0; i < chunks.size(); ++i) {
      Sheet s;
      // The number appears only when a family needs several sheets, so growing from one to two
      // changes "contact_puz.png" to "contact_puz_1.png" and leaves the old file for buildReview
      // to remove.
      s.name = kSheetPrefix + sanitize(family) + (chunks.size() > 1 ? "_" + std::to_string(i + 1) : "") + ".png";
      s.title = family + (chunks.size() > 1 ? "  (" + std::to_string(i + 1) + "/" + std::to_string(chunks.size()) + ")" : "");
      s.pictures = std::move(chunks[i]);
      sheets.push_back(std::move(s));
    }
  }
  return sheets;
}

// Width and height of a picture; PNG from its header, anything else decoded.
std::pair<int, int> pictureSize(const fs::path& p) {
  if (p.extension() == ".png") {
    std::ifstream in(p, std::ios::binary);
    // 24 bytes reach just far enough: 8 of signature, 8 of chunk length and type, then width at
    // offset 16 and height at 20.
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    if (in && h[1] == 'P' && h[2] == 'N' && h[3] == 'G') {
      // PNG stores integers with the high byte first: 0, 0, 1, 44 is 1 * 256 + 44 = 300.
      auto be = [&](int o) { return int(h[o]) << 24 | int(h[o + 1]) << 16 | int(h[o + 2]) << 8 | int(h[o + 3]); };
      return {be(16), be(20)};
    }
    throw BuildError(p.string() + ": not a PNG file");
  }
  Surface s = loadImage(p);
  return {cairo_image_surface_get_width(s.get()), cairo_image_surface_get_height(s.get())};
}

Surface loadPicture(const fs::path& p) {
  if (p.extension() == ".png") {
    Surface s(cairo_image_surface_create_from_png(p.string().c_str()));
    // cairo reports a failed read through the surface's status, not a null pointer, so the status
    // has to be checked before use.
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
      throw BuildError(p.string() + ": cannot read PNG: " + cairo_status_to_string(cairo_surface_status(s.get())));
    return s;
  }
  return loadImage(p);
}

struct Cell {
  const Picture* pic = nullptr;
  // twinImg stays null unless the picture is enlarged and its twin has exactly twice the size.
  Surface img, twinImg;
  double scale = 1;
  // Includes 6 pixels of padding on each side and the label under the picture.
  int w = 0, h = 0;  // cell size
  std::string line1, line2;
  bool problem = false;
};

// Owns one reference to the layout and drops it in the destructor. Copying is deleted because a
// copy would drop the same reference twice.
struct PangoText {
  PangoLayout* layout;
  explicit PangoText(cairo_t* cr, const std::string& text, const char* font) {
    layout = pango_cairo_create_layout(cr);
    PangoFontDescription* fd = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout, fd);
    // The layout keeps its own copy of the description, so this one can be freed at once.
    pango_font_description_free(fd);
    pango_layout_set_text(layout, text.c_str(), -1);
  }
  ~PangoText() { g_object_unref(layout); }
  PangoText(const PangoText&) = delete;
  PangoText& operator=(const PangoText&) = delete;
  std::pair<int, int> size() const {
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    return {w, h};
  }
};

constexpr const char* kNameFont = "DejaVu Sans Bold 11";
constexpr const char* kInfoFont = "DejaVu Sans 10";
constexpr const char* kTitleFont = "DejaVu Sans Bold 20";
// Room for both label lines: they start 4 and 21 pixels below the picture, and the cell ends 42
// below it, leaving 21 for the second line.
constexpr int kLabelH = 36;

void checker(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  // Squares at the right and bottom edges overrun the rectangle; the clip trims them, and the
  // restore at the end lifts it again.
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0.63, 0.65, 0.68);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.50, 0.52, 0.55);
  const double sq = 8;
  // Starting each row at 0 or 1 in turn offsets the squares, which gives the checker pattern.
  for (int j = 0; j * sq < h; ++j)
    for (int i = (j & 1); i * sq < w; i += 2) cairo_rectangle(cr, x + i * sq, y + j * sq, sq, sq);
  cairo_fill(cr);
  cairo_restore(cr);
}

void drawText(cairo_t* cr, const std::string& text, const char* font, double x, double y, double r, double g,
              double b) {
  PangoText t(cr, text, font);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, t.layout);
}

// Measures all cells first, then flows them into rows, then draws, since the surface can only be
// created once the rows give its height.
std::string buildSheet(const Sheet& sheet, std::vector<std::string>& warnings) {
  // Measure with a scratch context.
  Surface scratch = makeSurface(1, 1);
  cairo_t* mcr = cairo_create(scratch.get());
  std::vector<Cell> cells;
  for (const Picture* p : sheet.pictures) {
    Cell c;
    c.pic = p;
    c.img = loadPicture(p->path);
    int w = cairo_image_surface_get_width(c.img.get()), h = cairo_image_surface_get_height(c.img.get());
    // Shrinks to fit but never enlarges: 1400×600 gives min(1, 0.5, 0.67) = 0.5.
    c.scale = std::min({1.0, kMaxThumbW / w, kMaxThumbH / h});
    // Small pictures are enlarged instead: 32×32 is shown at 3 times its size, 64×64 at twice.
    if (w <= 64 && h <= 64) c.scale = (w <= 32 && h <= 32) ? 3 : 2;
    c.line1 = p->rel;
    c.line2 = std::to_string(w) + "×" + std::to_string(h);
    if (c.scale != 1) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "  shown ×%g", std::round(c.scale * 100) / 100);
      c.line2 += buf;
    }
    if (isEmpty(c.img.get())) {
      c.line2 += "  EMPTY";
      c.problem = true;
    }
    if (p->twin) {
      auto [tw, th] = pictureSize(*p->twin);
      if (tw == 2 * w && th == 2 * h) {
        c.line2 += "  + @2x ✓";
        // The twin's extra pixels help only when enlarging, so otherwise its header is enough and
        // it is not decoded.
        if (c.scale > 1) {
          c.twinImg = loadPicture(*p->twin);
          c.line2 += " (shown)";
        }
      } else {
        c.line2 += "  @2x is " + std::to_string(tw) + "×" + std::to_string(th) + "!";
        c.problem = true;
        warnings.push_back(p->twin->string() + " is " + std::to_string(tw) + "x" + std::to_string(th) +
                           ", not twice " + std::to_string(w) + "x" + std::to_string(h));
      }
    } else if (!isTwinName(p->path.stem().string())) {
      c.line2 += "  (no @2x)";
    }
    int tw = static_cast<int>(std::ceil(w * c.scale)), th = static_cast<int>(std::ceil(h * c.scale));
    PangoText t1(mcr, c.line1, kNameFont), t2(mcr, c.line2, kInfoFont);
    // As wide as the picture or the longer label line, at least 60, plus 12 of padding.
    c.w = std::min(kSheetWidth - 2 * kMargin, std::max({tw, t1.size().first, t2.size().first, 60}) + 12);
    c.h = th + 12 + kLabelH;
    cells.push_back(std::move(c));
  }
  cairo_destroy(mcr);

  // Flow cells into rows.
  struct Placed {
    size_t cell;
    int x, y;
  };
  std::vector<Placed> placed;
  // The first row starts at 24 + 44 = 68, below the title.
  int x = kMargin, y = kMargin + 44, rowH = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    // The first cell of a row never wraps, so no row stays empty. With widths 700, 700 and 100 the
    // third would start at 1460 and end past 1476, so it opens a new row.
    if (x > kMargin && x + cells[i].w > kSheetWidth - kMargin) {
      x = kMargin;
      y += rowH + kGap;
      rowH = 0;
    }
    placed.push_back({i, x, y});
    x += cells[i].w + kGap;
    rowH = std::max(rowH, cells[i].h);
  }
  // y is still the top of the last row, whose height has not been added yet.
  int height = y + rowH + kMargin;

  Surface s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSheetWidth, height));
  cairo_t* cr = cairo_create(s.get());
  cairo_set_source_rgb(cr, 0.96, 0.945, 0.92);
  cairo_paint(cr);
  drawText(cr, sheet.title + "  —  " + std::to_string(cells.size()) + " pictures", kTitleFont, kMargin, kMargin - 4,
           0.17, 0.11, 0.08);
  for (const auto& pl : placed) {
    Cell& c = cells[pl.cell];
    int w = cairo_image_surface_get_width(c.img.get()), h = cairo_image_surface_get_height(c.img.get());
    double tw = w * c.scale, th = h * c.scale;
    double ix = pl.x + 6, iy = pl.y + 6;
    checker(cr, ix, iy, std::ceil(tw), std::ceil(th));
    // Enlarged small pictures are shown from their @2x twin.
    cairo_surface_t* shown = c.twinImg ? c.twinImg.get() : c.img.get();
    // A twin has twice the pixels, so half the scale covers the same area: a 20×20 picture at 3 is
    // drawn from its 40×40 twin at 1.5, both 60 wide.
    double k = c.twinImg ? c.scale / 2 : c.scale;
    cairo_save(cr);
    cairo_translate(cr, ix, iy);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, shown, 0, 0);
    // The filter belongs to the source pattern, so it has to be set after the source. At 1:1
    // nearest copies pixels unsmoothed.
    cairo_pattern_set_filter(cairo_get_source(cr), k == 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    // thin frame around the picture's own rectangle
    cairo_set_source_rgba(cr, 0.17, 0.11, 0.08, 0.35);
    cairo_set_line_width(cr, 1);
    // The half-pixel offset puts the one-pixel line exactly on a pixel row or column, just outside
    // the picture.
    cairo_rectangle(cr, ix - 0.5, iy - 0.5, std::ceil(tw) + 1, std::ceil(th) + 1);
    cairo_stroke(cr);
    double ly = iy + std::ceil(th) + 4;
    drawText(cr, c.line1, kNameFont, ix, ly, 0.17, 0.11, 0.08);
    if (c.problem) drawText(cr, c.line2, kInfoFont, ix, ly + 17, 0.8, 0.1, 0.05);
    else drawText(cr, c.line2, kInfoFont, ix, ly + 17, 0.35, 0.32, 0.3);
  }
  cairo_destroy(cr);
  return encodePng(s.get(), sheet.name);
}

}  // namespace

// Collects the pictures, plans the sheets, draws and writes them, then reports warnings and clears
// stale sheets. The cleanup comes last because it needs the names of this run's sheets.
void buildReview(const fs::path& src, const fs::path& out) {
  const fs::path review = out / "review";
  std::vector<Picture> pics = collect(src, out);
  std::vector<Sheet> sheets = plan(pics);

  // One slot per sheet, sized before the calls start: each call touches only its own, so no lock
  // is needed, and warnings print in sheet order whatever order the calls finish in.
  std::vector<std::vector<std::string>> warnings(sheets.size());
  forEach(sheets.size(), [&](size_t i) { writeIfChanged(review / sheets[i].name, buildSheet(sheets[i], warnings[i])); });
  std::set<std::string> written;
  for (const auto& sheet : sheets) written.insert(sheet.name);
  for (const auto& list : warnings)
    for (const auto& w : list) std::fprintf(stderr, "assetgen: warning: %s\n", w.c_str());

  // Drop contact sheets of families that no longer exist.
  std::error_code ec;
  if (fs::is_directory(review, ec))
    for (const auto& e : fs::directory_iterator(review, ec)) {
      std::string n = e.path().filename().string();
      // Both the prefix and the extension must match, so other files kept in review/ are left
      // alone.
      if (n.starts_with(kSheetPrefix) && n.ends_with(".png") && !written.count(n)) fs::remove(e.path(), ec);
    }
}

}  // namespace assetgen
