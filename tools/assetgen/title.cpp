// Title pictures: the strip's thumbnails, composed from each puzzle's finished
// picture as it stands when every piece is placed and framed as a picture card
// (a puzzle whose art is not made yet gets a provisional card with its number),
// and the parade's pictures and sheets, cut from assets/art/title/parade.svg
// through their placements.
#include <nlohmann/json.hpp>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "modules.h"
#include "pool.h"
#include "puzzleart.h"
#include "puzzles/puzzle7_layout.h"
#include "puzzles/catalog.h"
#include "sheets/catalog.h"
#include "title/title_layout.h"

namespace assetgen {

namespace {

namespace layout = gp::layout;
namespace tl = gp::title;

constexpr double kInk[3] = {0x2B / 255.0, 0x1D / 255.0, 0x14 / 255.0};

// The card inside the 168 x 143 thumbnail, in content units.
constexpr double kCardX = 1.5, kCardY = 1.5, kCardW = 163, kCardH = 137, kCardR = 14;
constexpr double kShadowDx = 2, kShadowDy = 3;
constexpr double kWinX = 8, kWinY = 8, kWinW = 150, kWinH = 124, kWinR = 8;

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void ink(cairo_t* cr, double alpha = 1) { cairo_set_source_rgba(cr, kInk[0], kInk[1], kInk[2], alpha); }

// The puzzle's finished picture (hole picture with every piece on its place),
// 385 x 320 units at 2 pixels a unit, from the built @2x outputs.
Surface finishedPicture(const PuzzleArt& pz, const fs::path& out) {
  constexpr int k = 2;
  Surface pic = makeSurface(static_cast<int>(layout::kHolesW * k), static_cast<int>(layout::kHolesH * k));
  cairo_t* cr = cairo_create(pic.get());
  auto draw = [&](const std::string& file, double x, double y, double w, double h) {
    Surface img = loadImage(out / twinName(file));
    cairo_save(cr);
    cairo_scale(cr, k, k);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / cairo_image_surface_get_width(img.get()), h / cairo_image_surface_get_height(img.get()));
    cairo_set_source_surface(cr, img.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  };
  const Box holes = pictureBox(*pz.holes);
  draw(pz.holes->file, holes.x, holes.y, holes.w, holes.h);
  for (const auto& p : pz.pieces) {
    const layout::Vec c = layout::toPicture(p.snapPos);
    draw(p.file, c.x - p.w / 2, c.y - p.h / 2, p.w, p.h);
  }
  cairo_destroy(cr);
  cairo_surface_flush(pic.get());
  return pic;
}

// A card at k pixels a unit; `window` paints the picture window (already clipped,
// in content units).
template <class Window>
Surface card(int k, Window window) {
  Surface s = makeSurface(static_cast<int>(tl::kThumbW * k), static_cast<int>(tl::kThumbH * k));
  cairo_t* cr = cairo_create(s.get());
  cairo_scale(cr, k, k);
  roundedRect(cr, kCardX + kShadowDx, kCardY + kShadowDy, kCardW, kCardH, kCardR);
  ink(cr, 0.3);
  cairo_fill(cr);
  roundedRect(cr, kCardX, kCardY, kCardW, kCardH, kCardR);
  cairo_set_source_rgb(cr, 1.0, 0.975, 0.91);
  cairo_fill_preserve(cr);
  ink(cr);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  // A soft highlight along the card's top edge.
  cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, kCardX + kCardR + 2, kCardY + 3.5);
  cairo_line_to(cr, kCardX + kCardW * 0.55, kCardY + 3.5);
  cairo_stroke(cr);

  cairo_save(cr);
  roundedRect(cr, kWinX, kWinY, kWinW, kWinH, kWinR);
  cairo_clip(cr);
  window(cr);
  cairo_restore(cr);
  roundedRect(cr, kWinX, kWinY, kWinW, kWinH, kWinR);
  ink(cr, 0.85);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s.get());
  return s;
}

Surface puzzleCard(cairo_surface_t* picture, int k) {
  return card(k, [&](cairo_t* cr) {
    const double pw = cairo_image_surface_get_width(picture), ph = cairo_image_surface_get_height(picture);
    const double scale = std::max(kWinW / layout::kHolesW, kWinH / layout::kHolesH);
    const double w = layout::kHolesW * scale, h = layout::kHolesH * scale;
    cairo_translate(cr, kWinX + (kWinW - w) / 2, kWinY + (kWinH - h) / 2);
    cairo_scale(cr, w / pw, h / ph);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
  });
}

// Concrete grey with hazard stripes above and below and the puzzle's number.
Surface provisionalCard(int number, int k) {
  return card(k, [&](cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.79, 0.81, 0.82);
    cairo_paint(cr);
    for (double y : {kWinY, kWinY + kWinH - 16}) {
      cairo_save(cr);
      cairo_rectangle(cr, kWinX, y, kWinW, 16);
      cairo_clip(cr);
      cairo_set_source_rgb(cr, 0xF6 / 255.0, 0xB9 / 255.0, 0x1A / 255.0);
      cairo_paint(cr);
      ink(cr);
      for (double x = kWinX - 20; x < kWinX + kWinW + 20; x += 20) {
        cairo_move_to(cr, x, y + 16);
        cairo_line_to(cr, x + 10, y + 16);
        cairo_line_to(cr, x + 20, y);
        cairo_line_to(cr, x + 10, y);
        cairo_close_path(cr);
      }
      cairo_fill(cr);
      cairo_restore(cr);
      cairo_move_to(cr, kWinX, y + (y == kWinY ? 16 : 0));
      cairo_rel_line_to(cr, kWinW, 0);
      ink(cr);
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
    }
    PangoLayout* lay = pango_cairo_create_layout(cr);
    PangoFontDescription* fd = pango_font_description_from_string("Nunito,Noto Sans Heavy 60px");
    pango_font_description_set_weight(fd, PANGO_WEIGHT_HEAVY);
    pango_font_description_set_absolute_size(fd, 64 * PANGO_SCALE);
    pango_layout_set_font_description(lay, fd);
    pango_font_description_free(fd);
    pango_layout_set_text(lay, std::to_string(number).c_str(), -1);
    PangoRectangle inkBox, logical;
    pango_layout_get_extents(lay, &inkBox, &logical);
    const double iw = inkBox.width / double(PANGO_SCALE), ih = inkBox.height / double(PANGO_SCALE);
    const double ox = kWinX + kWinW / 2 - (inkBox.x / double(PANGO_SCALE) + iw / 2);
    const double oy = kWinY + kWinH / 2 - (inkBox.y / double(PANGO_SCALE) + ih / 2);
    cairo_move_to(cr, ox, oy);
    pango_cairo_layout_path(cr, lay);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    ink(cr);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    g_object_unref(lay);
  });
}

const PuzzleArt* artOf(int number) {
  const std::string name = "puzzle" + std::to_string(number);
  for (const auto& pz : puzzleArt())
    if (name == pz.name) return &pz;
  return nullptr;
}

// Thumbnail n (from 1); returns the line to print, if any.
std::string buildThumbnail(int n, const fs::path& out) {
  const fs::path file = out / ("puz" + std::to_string(n) + ".png");
  const PuzzleArt* pz = artOf(n);
  if (pz) {
    Surface pic = finishedPicture(*pz, out);
    for (int k : {1, 2}) savePng(puzzleCard(pic.get(), k).get(), k == 1 ? file : twinName(file));
    return "";
  }
  for (int k : {1, 2}) savePng(provisionalCard(n, k).get(), k == 1 ? file : twinName(file));
  return "title: " + file.filename().string() + " is provisional (no art for puzzle " + std::to_string(n) + " yet)\n";
}

// ---- the parade ----

// A vehicle of parade.svg: its body centre there, and the parts cut through
// their placements around it.
struct Vehicle {
  const char* name;
  layout::Vec origin;
  const tl::ParadePicture* body;
  std::vector<const tl::ParadePicture*> pictures;  // the body first
  std::vector<const tl::ParadeSprite*> sprites;
};

const std::vector<Vehicle>& vehicles() {
  static const std::vector<Vehicle> list{
      {"bulldozer", {120, 90}, &tl::kDozerBody, {&tl::kDozerBody, &tl::kDozerEye}, {&tl::kDozerTracks}},
      {"mixer", {120, 240}, &tl::kMixerBody,
       {&tl::kMixerBody, &tl::kMixerLinesA, &tl::kMixerLinesB, &tl::kMixerWheelsA, &tl::kMixerWheelsB}, {}},
      {"dump truck", {330, 100}, &tl::kDumpBody, {&tl::kDumpBody}, {}},
  };
  return list;
}

// Where a part at content position `start` lies in parade.svg.
layout::Vec inArt(const Vehicle& v, layout::Vec start) {
  return {v.origin.x + start.x - v.body->start.x, v.origin.y + start.y - v.body->start.y};
}

bool isTwin(const std::string& file) { return fs::path(file).stem().string().ends_with("@2x"); }

void cutPicture(const ArtDoc& doc, const Vehicle& v, const tl::ParadePicture& p, const fs::path& out) {
  const layout::Vec c = inArt(v, p.start);
  const double w = p.w * std::abs(p.xScale), h = p.h * std::abs(p.yScale);
  const Box region{c.x - w / 2, c.y - h / 2, w, h};
  const std::string what = std::string("parade ") + v.name + " picture " + p.file;
  auto cut = [&](int k) {
    Surface s = doc.renderInside(elementId(p.file), region, static_cast<int>(std::lround(p.w * k)),
                                 static_cast<int>(std::lround(p.h * k)), what);
    return p.xScale < 0 ? flipped(s.get()) : std::move(s);
  };
  if (isTwin(p.file)) {
    // Requested by its "@2x" name at p.w x p.h: the file itself is the double-resolution picture.
    savePng(cut(2).get(), out / p.file);
    return;
  }
  savePng(cut(1).get(), out / p.file);
  savePng(cut(2).get(), out / twinName(p.file));
}

void cutSprite(const ArtDoc& doc, const Vehicle& v, const tl::ParadeSprite& sp, const fs::path& out) {
  const auto* sheet = gp::sheets::findSheetSpec(sp.sheet);
  if (!sheet) throw BuildError(std::string("parade: unknown sheet ") + sp.sheet);
  // buildSheet takes content positions of the puzzle picture space; parade.svg's
  // units are that picture's units.
  const layout::Vec c = inArt(v, sp.start);
  const layout::Vec origin = layout::toPicture({0, 0});
  layout::SpriteSpec place{sp.sheet, sp.sheet, {c.x - origin.x, c.y - origin.y}, {0.5, 0.5}, std::abs(sp.xScale), 1};
  buildSheet(doc, *sheet, place, out, sp.xScale < 0);
}

// The title shows `jacks` (the single-resolution half of puzzle 7's `jacks@2x`)
// centred below its own jackhammer body. Same atlas, same frame pictures; only the
// offsets change, so that each frame lands on the title's body exactly where it
// lands on puzzle 7's.
void placeTitleJacks(const fs::path& out) {
  namespace p7 = gp::puzzle7;
  const auto* one = gp::sheets::findSheetSpec(tl::kJackHammer.sheet);
  const auto* two = gp::sheets::findSheetSpec(p7::kHammer.sheet);
  const fs::path file2 = out / "sheets" / (std::string(two->name) + ".json");
  nlohmann::json src;
  try {
    src = nlohmann::json::parse(readFile(file2));
  } catch (const nlohmann::json::exception& e) {
    throw BuildError(file2.string() + ": " + e.what());
  }
  const double s7 = p7::kHammer.scale, b7 = p7::kBody.scale;
  const double left7 = p7::kHammer.pos.x - p7::kHammer.anchor.x * two->canvasW * s7;
  const double top7 = p7::kHammer.pos.y - p7::kHammer.anchor.y * two->canvasH * s7;
  const double sT = tl::kJackHammer.xScale, bT = tl::kJackBody.xScale;
  const double leftT = tl::kJackHammer.start.x - 0.5 * one->canvasW * sT;
  const double topT = tl::kJackHammer.start.y - 0.5 * one->canvasH * sT;

  nlohmann::ordered_json j;
  j["name"] = one->name;
  j["atlas"] = one->atlas;
  j["atlasWidth"] = one->atlasW;
  j["atlasHeight"] = one->atlasH;
  j["frames"] = nlohmann::ordered_json::array();
  for (const auto& f : src.at("frames")) {
    auto half = [&](const char* key) {
      const int v = f.at(key).get<int>();
      if (v % 2) throw BuildError(file2.string() + ": odd " + key + " in frame " + f.at("name").get<std::string>());
      return v / 2;
    };
    // Frame corner in puzzle 7 -> relative to its body -> on the title's body -> title canvas.
    const double bx = (left7 + f.at("offsetX").get<int>() * s7 - p7::kBody.pos.x) / b7;
    const double by = (top7 + f.at("offsetY").get<int>() * s7 - p7::kBody.pos.y) / b7;
    const int ox = static_cast<int>(std::lround((tl::kJackBody.start.x + bx * bT - leftT) / sT));
    const int oy = static_cast<int>(std::lround((tl::kJackBody.start.y + by * bT - topT) / sT));
    const int w = half("width"), h = half("height");
    if (ox < 0 || oy < 0 || ox + w > one->canvasW || oy + h > one->canvasH)
      throw BuildError("sheet jacks: frame " + f.at("name").get<std::string>() + " leaves the title's canvas");
    nlohmann::ordered_json e;
    e["name"] = f.at("name");
    e["x"] = half("x");
    e["y"] = half("y");
    e["width"] = w;
    e["height"] = h;
    e["offsetX"] = ox;
    e["offsetY"] = oy;
    e["canvasWidth"] = one->canvasW;
    e["canvasHeight"] = one->canvasH;
    j["frames"].push_back(std::move(e));
  }
  writeIfChanged(out / "sheets" / (std::string(one->name) + ".json"), j.dump() + "\n");
}

void buildParade(const fs::path& src, const fs::path& out) {
  ArtDoc doc(src / "art" / "title" / "parade.svg");
  for (const auto& v : vehicles()) {
    for (const auto* p : v.pictures) cutPicture(doc, v, *p, out);
    for (const auto* sp : v.sprites) cutSprite(doc, v, *sp, out);
  }
  placeTitleJacks(out);
}

}  // namespace

void buildTitle(const fs::path& src, const fs::path& out) {
  // The thumbnails and the parade side by side (the parade reads one SVG, cut by one thread).
  const size_t thumbs = gp::puzzles::kCatalog.size();
  std::vector<std::string> lines(thumbs);
  forEach(thumbs + 1, [&](size_t i) {
    if (i < thumbs) lines[i] = buildThumbnail(gp::puzzles::kCatalog[i].number, out);
    else buildParade(src, out);
  });
  for (const auto& l : lines) std::fputs(l.c_str(), stdout);
}

}  // namespace assetgen
