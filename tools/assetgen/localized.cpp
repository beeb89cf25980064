// Localized text pictures: every picture of kLocalizedPictures in every
// language, set in type with Pango from assets/translations.json, at 1x and @2x.
// Also copies translations.json into the output folder for the game.
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "modules.h"
#include "render.h"
#include "text/fonts.h"
#include "text/keys.h"
#include "text/language.h"

namespace assetgen {

namespace {

using gp::text::LocalizedPicture;

// Preferred rounded bold faces for Latin and Cyrillic, used when installed and
// covering the text; otherwise the language's own face (Noto Sans Bold, ...).
constexpr const char* kRoundedFamilies[] = {"Nunito", "M PLUS Rounded 1c", "Varela Round", "Quicksand",
                                            "Comfortaa"};

constexpr double kOutlineR = 0x2B / 255.0, kOutlineG = 0x1D / 255.0, kOutlineB = 0x14 / 255.0;

struct GObjectDeleter {
  void operator()(gpointer p) const { g_object_unref(p); }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectDeleter>;

struct FontDescDeleter {
  void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
struct CairoDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Style of one family of pictures, in units of the font size.
struct Style {
  bool label;          // white fill with a dark outline and a drop; else dark text
  double maxSizeLine;  // largest font size as a fraction of the picture's height per line
  double pad;          // free margin on every side, in content units
  double outline;      // outline stroke width / font size
  double drop;         // downward drop of the outline / font size
  double padX = 0;     // free margin left and right when larger than `pad`
};

Style styleFor(const LocalizedPicture& p) {
  // The parents label covers most of its button's face (96 of 105 units on
  // screen): long words keep clear of the face's rounded ends.
  if (p.prefix == gp::text::kParentsPrefix) return {true, 0.66, 1.5, 0.17, 0.07, 6.0};
  if (p.label) return {true, 0.66, 1.5, 0.17, 0.07};
  return {false, 0.58, 3.0, 0.0, 0.0};
}

nlohmann::json readTranslations(const fs::path& file) {
  const std::string bytes = readFile(file);
  nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, false);
  if (doc.is_discarded() || !doc.is_object())
    throw BuildError(file.string() + ": not a JSON object of translations");
  return doc;
}

std::string textOf(const nlohmann::json& doc, std::string_view key, std::string_view code,
                   const fs::path& file) {
  const std::string k(key), c(code);
  auto entry = doc.find(k);
  if (entry == doc.end() || !entry->is_object())
    throw BuildError(file.string() + ": missing translation entry \"" + k + "\"");
  auto text = entry->find(c);
  if (text == entry->end() || !text->is_string() || text->get<std::string>().empty())
    throw BuildError(file.string() + ": entry \"" + k + "\" has no \"" + c + "\" text");
  return text->get<std::string>();
}

bool familyInstalled(const char* name) {
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoFontFamily** families = nullptr;
  int n = 0;
  pango_font_map_list_families(map, &families, &n);
  bool found = false;
  for (int i = 0; i < n && !found; ++i) found = g_ascii_strcasecmp(pango_font_family_get_name(families[i]), name) == 0;
  g_free(families);
  return found;
}

// True when the face `family` (bold) itself has a glyph for every character of the text.
bool covers(const std::string& family, const std::string& text) {
  PangoFontMap* map = pango_cairo_font_map_get_default();
  GPtr<PangoContext> context(pango_font_map_create_context(map));
  std::unique_ptr<PangoFontDescription, FontDescDeleter> desc(pango_font_description_new());
  pango_font_description_set_family(desc.get(), family.c_str());
  pango_font_description_set_weight(desc.get(), PANGO_WEIGHT_BOLD);
  pango_font_description_set_absolute_size(desc.get(), 20 * PANGO_SCALE);
  GPtr<PangoFont> font(pango_font_map_load_font(map, context.get(), desc.get()));
  if (!font) return false;
  std::unique_ptr<PangoFontDescription, FontDescDeleter> got(pango_font_describe(font.get()));
  if (g_ascii_strcasecmp(pango_font_description_get_family(got.get()), family.c_str()) != 0) return false;
  for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) {
    const gunichar ch = g_utf8_get_char(p);
    if (ch != '\n' && !pango_font_has_char(font.get(), ch)) return false;
  }
  return true;
}

std::string familyFor(std::string_view code, const std::string& text, const std::string& name) {
  const gp::text::TextFont font = gp::text::textFont(code);
  if (font.script == "Latn" || font.script == "Cyrl")
    for (const char* rounded : kRoundedFamilies)
      if (familyInstalled(rounded) && covers(rounded, text)) return rounded;
  const std::string family(font.family);
  if (!covers(family, text))
    throw BuildError(name + ": no installed bold face of \"" + family + "\" covers the " + std::string(code) +
                     " text \"" + text + "\"");
  return family;
}

// The text laid out at font size `size`, in the units of the cairo context.
struct Layout {
  GPtr<PangoLayout> layout;
  PangoRectangle ink{};  // in units, relative to the layout's origin
};

Layout makeLayout(cairo_t* cr, const std::string& text, const std::string& family, std::string_view code,
                  double size) {
  Layout l;
  l.layout.reset(pango_cairo_create_layout(cr));
  PangoContext* context = pango_layout_get_context(l.layout.get());
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  const std::string tag(gp::text::textFont(code).languageTag);
  pango_context_set_language(context, pango_language_from_string(tag.c_str()));
  pango_layout_context_changed(l.layout.get());

  std::unique_ptr<PangoFontDescription, FontDescDeleter> desc(pango_font_description_new());
  pango_font_description_set_family(desc.get(), family.c_str());
  pango_font_description_set_weight(desc.get(), PANGO_WEIGHT_BOLD);
  pango_font_description_set_absolute_size(desc.get(), size * PANGO_SCALE);
  pango_layout_set_font_description(l.layout.get(), desc.get());

  PangoAttrList* attrs = pango_attr_list_new();
  pango_attr_list_insert(attrs, pango_attr_language_new(pango_language_from_string(tag.c_str())));
  pango_layout_set_attributes(l.layout.get(), attrs);
  pango_attr_list_unref(attrs);

  pango_layout_set_alignment(l.layout.get(), PANGO_ALIGN_CENTER);
  pango_layout_set_auto_dir(l.layout.get(), TRUE);
  pango_layout_set_text(l.layout.get(), text.c_str(), -1);

  PangoRectangle ink, logical;
  pango_layout_get_extents(l.layout.get(), &ink, &logical);
  l.ink = ink;
  return l;
}

// Every run of the layout must use `family`: a fallback face means the wrong script.
void checkRuns(PangoLayout* layout, const std::string& family, const std::string& name) {
  if (int unknown = pango_layout_get_unknown_glyphs_count(layout); unknown > 0)
    throw BuildError(name + ": " + std::to_string(unknown) + " characters have no glyph");
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  std::string wrong;
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
    if (!run) continue;
    std::unique_ptr<PangoFontDescription, FontDescDeleter> desc(pango_font_describe(run->item->analysis.font));
    const char* used = pango_font_description_get_family(desc.get());
    if (g_ascii_strcasecmp(used, family.c_str()) != 0) wrong = used;
  } while (pango_layout_iter_next_run(iter));
  pango_layout_iter_free(iter);
  if (!wrong.empty()) throw BuildError(name + ": text falls back to the face \"" + wrong + "\" instead of \"" + family + "\"");
}

// Draws `text` centred in a w x h content-unit picture at `scale` pixels per unit.
// The font size is fitted in content units, so 1x and @2x match.
Surface renderPicture(const LocalizedPicture& pic, std::string_view code, const std::string& text,
                      const std::string& family, int scale, const std::string& name) {
  const Style st = styleFor(pic);
  const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  Surface surface = makeSurface(pic.width * scale, pic.height * scale);
  std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
  cairo_scale(cr.get(), scale, scale);

  const double availW = pic.width - 2 * std::max(st.pad, st.padX);
  const double availH = pic.height - 2 * st.pad;
  double size = st.maxSizeLine * pic.height / lines;
  Layout l;
  double inkW = 0, inkH = 0;
  for (int attempt = 0;; ++attempt) {
    l = makeLayout(cr.get(), text, family, code, size);
    inkW = l.ink.width / double(PANGO_SCALE) + st.outline * size;
    inkH = l.ink.height / double(PANGO_SCALE) + st.outline * size + st.drop * size;
    const double fit = std::min(availW / inkW, availH / inkH);
    if (fit >= 1.0) break;
    if (attempt == 30) throw BuildError(name + ": text does not fit");
    size *= fit * 0.995;
  }
  if (size < 6.0) throw BuildError(name + ": text would be shrunk below 6 units to fit");
  checkRuns(l.layout.get(), family, name);

  // Centre the ink box (outline and drop included) in the picture.
  const double inkX = l.ink.x / double(PANGO_SCALE), inkY = l.ink.y / double(PANGO_SCALE);
  const double ox = pic.width / 2.0 - (inkX + l.ink.width / double(PANGO_SCALE) / 2.0);
  const double oy = pic.height / 2.0 - (inkY + l.ink.height / double(PANGO_SCALE) / 2.0) - st.drop * size / 2.0;

  cairo_t* c = cr.get();
  cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  if (st.label) {
    const double width = st.outline * size;
    // The drop: the outlined shape again, a little lower.
    cairo_move_to(c, ox, oy + st.drop * size);
    pango_cairo_update_layout(c, l.layout.get());
    pango_cairo_layout_path(c, l.layout.get());
    cairo_set_source_rgb(c, kOutlineR, kOutlineG, kOutlineB);
    cairo_set_line_width(c, width);
    cairo_stroke_preserve(c);
    cairo_fill(c);
    // Outline, then the white face with a faint warm shade towards the bottom.
    cairo_move_to(c, ox, oy);
    pango_cairo_layout_path(c, l.layout.get());
    cairo_set_source_rgb(c, kOutlineR, kOutlineG, kOutlineB);
    cairo_stroke_preserve(c);
    cairo_pattern_t* face = cairo_pattern_create_linear(0, oy + inkY, 0, oy + inkY + l.ink.height / double(PANGO_SCALE));
    cairo_pattern_add_color_stop_rgb(face, 0.0, 1.0, 1.0, 1.0);
    cairo_pattern_add_color_stop_rgb(face, 1.0, 1.0, 0.93, 0.80);
    cairo_set_source(c, face);
    cairo_fill(c);
    cairo_pattern_destroy(face);
  } else {
    cairo_move_to(c, ox, oy);
    pango_cairo_update_layout(c, l.layout.get());
    cairo_set_source_rgb(c, kOutlineR, kOutlineG, kOutlineB);
    pango_cairo_show_layout(c, l.layout.get());
  }
  cairo_surface_flush(surface.get());
  if (cairo_status(c) != CAIRO_STATUS_SUCCESS)
    throw BuildError(name + ": cairo: " + cairo_status_to_string(cairo_status(c)));
  if (isEmpty(surface.get())) throw BuildError(name + ": rendered nothing");
  return surface;
}

}  // namespace

void buildLocalized(const fs::path& src, const fs::path& out) {
  const fs::path file = src / "translations.json";
  const nlohmann::json doc = readTranslations(file);

  for (const LocalizedPicture& pic : gp::text::kLocalizedPictures) {
    for (std::string_view code : gp::text::kLanguageCodes) {
      const std::string text = textOf(doc, pic.key, code, file);
      const std::string name = gp::text::localizedPicture(pic.prefix, code);
      const std::string family = familyFor(code, text, name);
      const fs::path target = out / name;
      savePng(renderPicture(pic, code, text, family, 1, name).get(), target);
      savePng(renderPicture(pic, code, text, family, 2, name).get(), twinName(target));
    }
  }
  writeIfChanged(out / "translations.json", readFile(file));
}

}  // namespace assetgen
