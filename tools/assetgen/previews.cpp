// Composition previews of the puzzles' completion shows, drawn from the built
// outputs the way the game places them: the placed puzzle, the show's first
// frame, their difference over the replaced pieces, and every sheet frame.
#include <nlohmann/json.hpp>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "modules.h"
#include "pool.h"
#include "puzzleart.h"
#include "puzzles/puzzle9_layout.h"
#include "text/keys.h"
#include "text/language.h"
#include "puzzles/catalog.h"
#include "title/title_layout.h"

namespace assetgen {

namespace {

namespace layout = gp::layout;

// Content coordinates are multiplied by this in the drawing functions, so a twin picture with two
// pixels per unit lands pixel for pixel.
constexpr double kScale = 2;  // preview pixels per content unit
// The 480 x 320 content space at kScale, so 960 x 640 pixels. The 2 is written out here, so a
// change of kScale has to be made in both places.
constexpr int kW = 480 * 2, kH = 320 * 2;

// A sheet's frames are cut-outs of one common canvas: x, y, w and h locate the cut-out in the
// atlas, ox and oy say where it belongs in the canvas. All are in data units, whichever atlas was
// loaded; only paintAtlas needs atlasScale.
struct SheetData {
  std::string name;
  Surface atlas;
  double atlasScale = 1;  // atlas pixels per data unit (2 for the "@2x" twin)
  int canvasW = 0, canvasH = 0;
  struct Frame {
    std::string name;
    int x, y, w, h, ox, oy;
  };
  // Held in file order. Frame numbers elsewhere count from 1, so frame 1 is frames[0].
  std::vector<Frame> frames;
};

// Loads pictures and sheets on first use and keeps them for one preview part. There is no lock on
// the maps or the log, so one object must not be shared between threads. The surfaces stay owned
// here; callers get borrowed pointers and references that last as long as the object.
class Outputs {
 public:
  explicit Outputs(fs::path dir) : dir_(std::move(dir)) {}

  // The picture the game would read at this scale: the @2x twin when there is one.
  cairo_surface_t* picture(const std::string& file, bool required) {
    // The cache is keyed by the file chosen, twin or plain, not by the name asked for.
    fs::path twin = twinName(file);
    std::error_code ec;
    fs::path use = fs::is_regular_file(dir_ / twin, ec) ? twin : fs::path(file);
    auto it = pics_.find(use.string());
    if (it != pics_.end()) return it->second.get();
    if (!fs::is_regular_file(dir_ / use, ec)) {
      if (required) throw BuildError("previews: " + (dir_ / use).string() + " is missing (build the puzzles first)");
      log += "previews: " + use.string() + " not built yet, left out\n";
      // The absence is remembered as a null surface, so a later request returns null at once and
      // the log line appears only once per picture.
      pics_[use.string()] = nullptr;
      return nullptr;
    }
    return (pics_[use.string()] = loadImage(dir_ / use)).get();
  }

  // The reference stays valid while further sheets are loaded, because std::map does not move its
  // elements. sheetsView relies on this when it keeps pointers to several sheets.
  const SheetData& sheet(const std::string& name) {
    auto it = sheets_.find(name);
    if (it != sheets_.end()) return it->second;
    fs::path file = dir_ / "sheets" / (name + ".json");
    nlohmann::json j;
    try {
      j = nlohmann::json::parse(readFile(file));
    } catch (const nlohmann::json::exception& e) {
      throw BuildError(file.string() + ": " + e.what());
    }
    SheetData d;
    d.name = name;
    // The atlas the game would read at this scale: the @2x twin when there is one.
    const std::string atlas = j.at("atlas").get<std::string>();
    std::error_code ec;
    // An atlas already named "@2x" is used as it stands with scale 1, since the frame numbers are
    // then taken to be in its own pixels. Only a twin found beside a plain atlas gets scale 2.
    const bool twin = atlas.find("@2x") == std::string::npos && fs::is_regular_file(dir_ / twinName(atlas), ec);
    d.atlas = loadImage(dir_ / (twin ? twinName(atlas) : fs::path(atlas)));
    d.atlasScale = twin ? 2 : 1;
    for (const auto& f : j.at("frames")) {
      // The canvas size is repeated in each frame and the last one read stands, so all frames of a
      // sheet have to agree on it. A sheet without frames keeps 0 x 0.
      d.canvasW = f.at("canvasWidth");
      d.canvasH = f.at("canvasHeight");
      d.frames.push_back({f.at("name"), f.at("x"), f.at("y"), f.at("width"), f.at("height"), f.at("offsetX"),
                          f.at("offsetY")});
    }
    return sheets_[name] = std::move(d);
  }

  const fs::path& dir() const { return dir_; }
  // Collected here rather than printed, because the parts run at the same time; buildPreviews
  // prints the logs one after another.
  std::string log;  // lines for the build's output

 private:
  fs::path dir_;
  std::map<std::string, Surface> pics_;
  std::map<std::string, SheetData> sheets_;
};

void drawPicture(cairo_t* cr, cairo_surface_t* img, const layout::PictureSpec& p, double scale,
                 layout::Vec pos, bool mirrored = false) {
  // An optional picture that was not built arrives as null and simply leaves its place blank.
  if (!img) return;
  cairo_save(cr);
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, pos.x, pos.y);
  // The flip happens about the anchor, so a mirrored picture keeps its position.
  cairo_scale(cr, mirrored ? -p.scale : p.scale, p.scale);
  cairo_translate(cr, -p.anchor.x * p.w, -p.anchor.y * p.h);
  // Makes the result independent of the file's resolution: for p.w 100, a 200-pixel image is
  // scaled by 0.5 and a 100-pixel one by 1, and both end up 100 units wide.
  cairo_scale(cr, p.w / cairo_image_surface_get_width(img), p.h / cairo_image_surface_get_height(img));
  cairo_set_source_surface(cr, img, 0, 0);
  // The filter belongs to the source pattern, which cairo replaces on each set_source call, so it
  // has to be set after the source.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

void drawPicture(cairo_t* cr, Outputs& o, const layout::PictureSpec& p, bool required, double scale = kScale,
                 bool mirrored = false) {
  drawPicture(cr, o.picture(p.file, required), p, scale, p.pos, mirrored);
}

void drawPiece(cairo_t* cr, Outputs& o, const layout::PieceSpec& p, double scale = kScale) {
  // Anchor and scale are left at PictureSpec's defaults. previewPuzzle measures a piece as a
  // rectangle centred on snapPos, so the two have to agree.
  layout::PictureSpec spec{p.file, p.w, p.h, p.snapPos};
  drawPicture(cr, o.picture(p.file, true), spec, scale, p.snapPos);
}

// Paints the atlas so that frame f's picture lies at its offset (clip first).
void paintAtlas(cairo_t* cr, const SheetData& s, const SheetData::Frame& f) {
  cairo_save(cr);
  // Shifts the atlas so that the frame's corner meets its offset: with x 100 and ox 30 the shift
  // is -70, and atlas column 100 lands on canvas column 30. The whole atlas is painted, so without
  // the caller's clip the neighbouring frames would show too.
  cairo_translate(cr, f.ox - f.x, f.oy - f.y);
  cairo_scale(cr, 1 / s.atlasScale, 1 / s.atlasScale);
  cairo_set_source_surface(cr, s.atlas.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

// Draws one frame, counted from 1, as drawPicture would draw a picture the size of the whole
// canvas. A number outside the sheet stops the build instead of reading past the frames.
void drawSprite(cairo_t* cr, const SheetData& s, int frame, const layout::SpriteSpec& sp, double scale = kScale,
                bool mirrored = false) {
  if (frame < 1 || frame > static_cast<int>(s.frames.size()))
    throw BuildError("previews: sheet " + s.name + " has no frame " + std::to_string(frame));
  const auto& f = s.frames[static_cast<size_t>(frame - 1)];
  cairo_save(cr);
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, sp.pos.x, sp.pos.y);
  cairo_scale(cr, mirrored ? -sp.scale : sp.scale, sp.scale);
  // The anchor is a share of the full canvas, not of the cut-out, so frames cropped differently
  // still line up with each other.
  cairo_translate(cr, -sp.anchor.x * s.canvasW, -sp.anchor.y * s.canvasH);
  // Set after the transforms, so the clip is in canvas units and follows the sprite's scale and
  // flip.
  cairo_rectangle(cr, f.ox, f.oy, f.w, f.h);
  cairo_clip(cr);
  paintAtlas(cr, s, f);
  cairo_restore(cr);
}

// Backdrop, hole picture, frame overlay and back button, in building order.
void drawFrame(cairo_t* cr, Outputs& o, const PuzzleArt& pz) {
  drawPicture(cr, o, layout::kBackdrop, false);
  drawPicture(cr, o, *pz.holes, true);
  drawPicture(cr, o, layout::kFrameOverlay, false);
  drawPicture(cr, o, layout::kBackButton, false);
  drawPicture(cr, o, layout::kBackLabel, false);
}

bool isReplaced(const PuzzleArt& pz, int index) {
  return std::find(pz.replaced.begin(), pz.replaced.end(), index) != pz.replaced.end();
}

// Both full previews start from this same ground, so places that neither of them draws on compare
// as equal.
Surface canvasSurface() {
  Surface s = makeSurface(kW, kH);
  cairo_t* cr = cairo_create(s.get());
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
  cairo_paint(cr);
  cairo_destroy(cr);
  return s;
}

// Shows all pieces at their snap positions, the state just before the show starts. It is the
// reference that compare and compareView hold the show against.
Surface placedPreview(Outputs& o, const PuzzleArt& pz) {
  Surface s = canvasSurface();
  cairo_t* cr = cairo_create(s.get());
  drawFrame(cr, o, pz);
  for (const auto& p : pz.pieces) drawPiece(cr, o, p);
  cairo_destroy(cr);
  cairo_surface_flush(s.get());
  return s;
}

// The show's first frame; `frameFor` picks each sprite's frame (its rest frame by default).
template <class FrameFor>
void drawShow(cairo_t* cr, Outputs& o, const PuzzleArt& pz, FrameFor frameFor, double scale = kScale) {
  // Replaced pieces are left out because the show's own pictures take their place; what is drawn
  // from here on has to reproduce them. Everything is painted bottom to top, so the order of the
  // steps decides what hides what.
  for (const auto& p : pz.pieces)
    if (!isReplaced(pz, p.index)) drawPiece(cr, o, p, scale);
  auto drawParts = [&](std::span<const PreviewPart> parts) {
    for (const auto& part : parts) {
      if (part.picture) drawPicture(cr, o, *part.picture, true, scale, part.mirrored);
      if (part.sprite)
        drawSprite(cr, o.sheet(part.sprite->sheet), frameFor(*part.sprite), *part.sprite, scale, part.mirrored);
    }
  };
  for (const auto* c : pz.covers) drawPicture(cr, o, *c, true, scale);
  // These are piece numbers counted from 1, hence the k - 1. They come after the covers so that
  // the covers do not hide them.
  for (int k : pz.offCover) drawPiece(cr, o, pz.pieces[size_t(k - 1)], scale);
  drawParts(pz.previewBelow);
  // frameFor gets a reference to the original spec, not a copy. sheetsView recognises its sprite
  // by that address, so copying specs on the way would leave every sprite at rest.
  for (const auto* sp : pz.spritesBelow) drawSprite(cr, o.sheet(sp->sheet), frameFor(*sp), *sp, scale);
  for (const auto* sp : pz.shows) drawPicture(cr, o, *sp, true, scale);
  for (const auto* sp : pz.sprites) drawSprite(cr, o.sheet(sp->sheet), frameFor(*sp), *sp, scale);
  for (const auto* sp : pz.mirroredShows) drawPicture(cr, o, *sp, true, scale, true);
  for (const auto* sp : pz.mirroredSprites) drawSprite(cr, o.sheet(sp->sheet), frameFor(*sp), *sp, scale, true);
  drawParts(pz.previewAbove);
}

Surface showPreview(Outputs& o, const PuzzleArt& pz) {
  Surface s = canvasSurface();
  cairo_t* cr = cairo_create(s.get());
  drawFrame(cr, o, pz);
  drawShow(cr, o, pz, [](const layout::SpriteSpec& sp) { return sp.restFrame; });
  // drawFrame has already put the overlay under the show; this second time brings it above the
  // show's parts.
  drawPicture(cr, o, layout::kFrameOverlay, false);
  cairo_destroy(cr);
  cairo_surface_flush(s.get());
  return s;
}

struct Match {
  double rmse = 0;   // over RGB, 0..1
  long differ = 0;   // pixels with a channel off by more than 8/255
  int maxDiff = 0;   // largest channel difference, 0..255
  // Pixels really compared, after the rectangle was cut to both surfaces; 0 when nothing was left.
  long pixels = 0;
};

// Measures how far two surfaces differ within r, in colour only. previewPuzzle judges by rmse; the
// other figures help to tell a slight overall shift from a few badly wrong pixels.
Match compare(cairo_surface_t* a, cairo_surface_t* b, const PixRect& r) {
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  const int sa = cairo_image_surface_get_stride(a), sb = cairo_image_surface_get_stride(b);
  const unsigned char* da = cairo_image_surface_get_data(a);
  const unsigned char* db = cairo_image_surface_get_data(b);
  // Only the part of the rectangle that lies on both surfaces.
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min({r.x + r.w, cairo_image_surface_get_width(a), cairo_image_surface_get_width(b)});
  const int y1 = std::min({r.y + r.h, cairo_image_surface_get_height(a), cairo_image_surface_get_height(b)});
  Match m;
  double sum = 0;
  for (int y = y0; y < y1; ++y) {
    // The stride is in bytes and may include padding, so the row is found on the byte pointer
    // before the cast.
    const auto* pa = reinterpret_cast<const uint32_t*>(da + y * sa);
    const auto* pb = reinterpret_cast<const uint32_t*>(db + y * sb);
    for (int x = x0; x < x1; ++x) {
      int worst = 0;
      // Red, green and blue of cairo's 32-bit pixel; the alpha byte at shift 24 is left out.
      for (int sh : {16, 8, 0}) {
        int d = std::abs(static_cast<int>((pa[x] >> sh) & 255) - static_cast<int>((pb[x] >> sh) & 255));
        worst = std::max(worst, d);
        sum += (d / 255.0) * (d / 255.0);
      }
      m.maxDiff = std::max(m.maxDiff, worst);
      // A pixel counts once, by its worst channel: off by 8 does not count, off by 9 does.
      if (worst > 8) ++m.differ;
      ++m.pixels;
    }
  }
  // Every channel off by 51 gives 51 / 255 = 0.2. The max keeps an empty rectangle from dividing
  // by zero; it then reports 0, the same as a perfect match.
  m.rmse = std::sqrt(sum / (3.0 * std::max(1L, m.pixels)));
  return m;
}

// Writes text with its top left corner at x, y, under whatever transform is in force. The layout
// and the font description are created for each call and have to be released here.
void label(cairo_t* cr, double x, double y, const std::string& text, int size = 13) {
  PangoLayout* lay = pango_cairo_create_layout(cr);
  PangoFontDescription* fd = pango_font_description_from_string(("Noto Sans Bold " + std::to_string(size)).c_str());
  pango_layout_set_font_description(lay, fd);
  pango_layout_set_text(lay, text.c_str(), -1);
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, lay);
  cairo_restore(cr);
  pango_font_description_free(fd);
  g_object_unref(lay);
}

void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  // Squares are 8 units wide and the last ones may stick out, which the clip cuts off: a height of
  // 20 takes three rows, the third only half shown.
  for (int j = 0; j * 8 < h; ++j)
    for (int i = 0; i * 8 < w; ++i) {
      double v = ((i + j) % 2) ? 0.78 : 0.9;
      cairo_set_source_rgb(cr, v, v, v);
      cairo_rectangle(cr, x + i * 8, y + j * 8, 8, 8);
      cairo_fill(cr);
    }
  cairo_restore(cr);
}

// |a - b| amplified, over the rectangle r.
Surface difference(cairo_surface_t* a, cairo_surface_t* b, const PixRect& r, int gain) {
  // Unlike compare, this does not cut r to the surfaces, so r must lie inside both of them.
  // previewPuzzle limits its rectangle to the canvas before it gets here.
  Surface d = makeSurface(r.w, r.h);
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  const int sa = cairo_image_surface_get_stride(a), sb = cairo_image_surface_get_stride(b);
  const int sd = cairo_image_surface_get_stride(d.get());
  for (int y = 0; y < r.h; ++y) {
    const auto* pa = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(a) + (y + r.y) * sa);
    const auto* pb = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(b) + (y + r.y) * sb);
    auto* pd = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(d.get()) + y * sd);
    for (int x = 0; x < r.w; ++x) {
      uint32_t out = 0xff000000u;
      for (int sh : {16, 8, 0}) {
        int v = std::abs(static_cast<int>((pa[x + r.x] >> sh) & 255) - static_cast<int>((pb[x + r.x] >> sh) & 255));
        // With a gain of 4 a difference of 10 shows as 40, and 64 or more shows as 255. Without
        // the limit a large value would spill into the next channel's bits.
        out |= static_cast<uint32_t>(std::min(255, v * gain)) << sh;
      }
      pd[x] = out;
    }
  }
  // The pixels were written without cairo's knowledge, so it has to be told before the surface is
  // used as a source.
  cairo_surface_mark_dirty(d.get());
  return d;
}

// Placed piece, show frame and their difference side by side, around one replaced piece.
Surface compareView(cairo_surface_t* placed, cairo_surface_t* show, const PixRect& r) {
  const int zoom = 2, pad = 16, top = 30;
  const int pw = r.w * zoom, ph = r.h * zoom;
  // Three panels with four gaps, and a strip for the labels on top. A 100 x 50 rectangle gives 200
  // x 100 panels and a picture of 664 x 146.
  Surface out = makeSurface(3 * pw + 4 * pad, ph + top + pad);
  cairo_t* cr = cairo_create(out.get());
  cairo_set_source_rgb(cr, 0.16, 0.16, 0.18);
  cairo_paint(cr);
  // The gain is also named in the third label below; change both together.
  Surface diff = difference(placed, show, r, 4);
  const char* names[] = {"placed piece", "show, first frame", "difference x4"};
  for (int i = 0; i < 3; ++i) {
    const double x = pad + i * (pw + pad);
    label(cr, x, 6, names[i]);
    cairo_save(cr);
    cairo_translate(cr, x, top);
    cairo_scale(cr, zoom, zoom);
    // The first two are whole canvases and are shifted so that r's corner meets the panel's; the
    // difference picture covers just r and starts at 0.
    if (i < 2) cairo_set_source_surface(cr, i == 0 ? placed : show, -r.x, -r.y);
    else cairo_set_source_surface(cr, diff.get(), 0, 0);
    // Nearest keeps each preview pixel a sharp 2 x 2 block, so small shifts stay visible.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, r.w, r.h);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(out.get());
  return out;
}

// Every frame of the puzzle's sheets: alone in its canvas (cropped to where the
// sheet's frames lie), and in context with the rest of the machine.
Surface sheetsView(Outputs& o, const PuzzleArt& pz, const PixRect& context) {
  struct Row {
    const layout::SpriteSpec* sp;
    const SheetData* sheet;
    PixRect box;  // canvas pixels holding every frame
  };
  std::vector<Row> rows;
  std::vector<const layout::SpriteSpec*> sprites(pz.sprites.begin(), pz.sprites.end());
  sprites.insert(sprites.end(), pz.mirroredSprites.begin(), pz.mirroredSprites.end());  // shown as stored
  for (const auto* sp : sprites) {
    const SheetData& s = o.sheet(sp->sheet);
    // Starts inside out, so that the first frame sets all four sides.
    int x0 = s.canvasW, y0 = s.canvasH, x1 = 0, y1 = 0;
    for (const auto& f : s.frames) {
      x0 = std::min(x0, f.ox), y0 = std::min(y0, f.oy);
      x1 = std::max(x1, f.ox + f.w), y1 = std::max(y1, f.oy + f.h);
    }
    // Six pixels of air on each side: frames spanning 40 to 100 give a box from 34 with width 72.
    rows.push_back({sp, &s, {x0 - 6, y0 - 6, x1 - x0 + 12, y1 - y0 + 12}});
  }
  const int pad = 14, lab = 24;
  int width = 0, height = pad;
  for (const auto& r : rows) {
    const int n = static_cast<int>(r.sheet->frames.size());
    width = std::max(width, pad + n * (std::max(r.box.w, context.w) + pad));
    // Has to add up the same pieces as the two steps of y in the drawing loop below, or the last
    // rows would be cut off or leave a gap.
    height += lab + r.box.h + pad + context.h + pad + lab;
  }
  Surface out = makeSurface(width, height);
  cairo_t* cr = cairo_create(out.get());
  cairo_set_source_rgb(cr, 0.16, 0.16, 0.18);
  cairo_paint(cr);
  int y = pad;
  for (const auto& r : rows) {
    label(cr, pad, y, r.sheet->name + "  (canvas " + std::to_string(r.sheet->canvasW) + "x" +
                          std::to_string(r.sheet->canvasH) + ", shown from " + std::to_string(r.box.x) + "," +
                          std::to_string(r.box.y) + "; below: in the show at 2x)");
    y += lab;
    // One column serves both the lone frame and the context picture under it, so the wider of the
    // two sets the step, as in the width worked out above.
    const int col = std::max(r.box.w, context.w) + pad;
    for (size_t f = 0; f < r.sheet->frames.size(); ++f) {
      const double x = pad + static_cast<double>(f) * col;
      checkerboard(cr, x, y, r.box.w, r.box.h);
      cairo_save(cr);
      cairo_rectangle(cr, x, y, r.box.w, r.box.h);
      cairo_clip(cr);
      // The lone frame is drawn at one pixel per canvas unit. The box is cut first, then the
      // frame's own rectangle, and cairo keeps the overlap of both clips.
      cairo_translate(cr, x - r.box.x, y - r.box.y);
      const auto& fr = r.sheet->frames[f];
      cairo_rectangle(cr, fr.ox, fr.oy, fr.w, fr.h);
      cairo_clip(cr);
      paintAtlas(cr, *r.sheet, fr);
      cairo_restore(cr);
      // In context: the show with this sprite on frame f + 1.
      cairo_save(cr);
      cairo_rectangle(cr, x, y + r.box.h + pad, context.w, context.h);
      cairo_clip(cr);
      // context is in preview pixels, which matches drawShow at its default kScale, so a plain
      // shift is enough.
      cairo_translate(cr, x - context.x, y + r.box.h + pad - context.y);
      cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
      cairo_paint(cr);
      drawPicture(cr, o, *pz.holes, true);
      const layout::SpriteSpec* which = r.sp;
      const int frame = static_cast<int>(f) + 1;
      // Compares addresses, so just the sprite of this row changes its frame; another sprite on
      // the same sheet keeps its rest frame.
      drawShow(cr, o, pz, [&](const layout::SpriteSpec& sp) { return &sp == which ? frame : sp.restFrame; });
      cairo_restore(cr);
      label(cr, x, y + r.box.h + pad + context.h + 2, std::to_string(frame) + " " + fr.name, 11);
    }
    y += r.box.h + pad + context.h + pad + lab;
  }
  cairo_destroy(cr);
  cairo_surface_flush(out.get());
  return out;
}

// Writes one puzzle's review pictures and acts as a check as well: the build stops if the show's
// first frame differs visibly from any piece it replaces. The two full pictures are saved before
// the check, so they are there to look at when it fails.
void previewPuzzle(Outputs& o, const PuzzleArt& pz) {
  const fs::path dir = o.dir() / "review";
  Surface placed = placedPreview(o, pz);
  Surface show = showPreview(o, pz);
  const std::string base = pz.name;
  savePng(placed.get(), dir / (base + "_placed.png"));
  savePng(show.get(), dir / (base + "_show.png"));

  // Holds the rectangle of the first replaced piece, not a union of them all; it becomes the
  // context window of the sheets view.
  PixRect all{};
  std::string figureLines;  // review/PUZZLE_nojump.txt: the figure of every replaced piece
  for (const auto& p : pz.pieces) {
    if (!isReplaced(pz, p.index)) continue;
    // The piece's box around snapPos in whole preview pixels. With x 100 and w 51 it starts at
    // (100 - 25.5) * 2 = 149 and is 102 wide.
    PixRect r{static_cast<int>(std::floor((p.snapPos.x - p.w / 2) * kScale)),
              static_cast<int>(std::floor((p.snapPos.y - p.h / 2) * kScale)),
              static_cast<int>(std::ceil(p.w * kScale)), static_cast<int>(std::ceil(p.h * kScale))};
    Match m = compare(placed.get(), show.get(), r);
    {
      char line[256];
      std::snprintf(line, sizeof line, "%-18s %4dx%-4d px  RMSE %.4f  off by more than 8/255: %ld of %ld  largest %d/255\n",
                    p.file, r.w, r.h, m.rmse, m.differ, m.pixels, m.maxDiff);
      figureLines += line;
    }
    // The limit equals an even difference of about 15 of 255 in every channel. A failure ends the
    // loop, so this piece's compare view, the pieces after it and the figures file are not
    // written.
    if (m.rmse > 0.06) {
      // Quiet while the figures hold; the whole figure line when one fails.
      char figures[256];
      std::snprintf(figures, sizeof figures,
                    "%dx%d px at 2x: RMSE %.4f, %ld of %ld pixels off by more than 8/255, largest difference %d/255",
                    r.w, r.h, m.rmse, m.differ, m.pixels, m.maxDiff);
      throw BuildError(std::string(pz.name) + ": the assembled show does not match " + p.file + " (" + figures +
                       "): the machine would jump at completion");
    }
    const int margin = 16;
    PixRect c{std::max(0, r.x - margin), std::max(0, r.y - margin), 0, 0};
    // The margin is cut at the canvas edge, as difference requires. For r.x 10 and r.w 100, c.x is
    // 0 and c.w is 126.
    c.w = std::min(kW, r.x + r.w + margin) - c.x;
    c.h = std::min(kH, r.y + r.h + margin) - c.y;
    Surface view = compareView(placed.get(), show.get(), c);
    savePng(view.get(), dir / (base + "_compare_" + elementId(p.file) + ".png"));
    if (all.empty()) all = r;
  }
  if (!figureLines.empty()) writeIfChanged(dir / (base + "_nojump.txt"), figureLines);
  if (!pz.sprites.empty() || !pz.mirroredSprites.empty()) {
    // A puzzle that replaces no piece has no window to focus on, so its sprites are shown against
    // the whole canvas.
    if (all.empty()) all = {0, 0, kW, kH};
    Surface sheets = sheetsView(o, pz, all);
    savePng(sheets.get(), dir / (base + "_sheets.png"));
  }
}

// ---- the title ----

namespace tl = gp::title;

// A parade picture at `x` (its body's x when it follows one), as the title places it.
void drawParade(cairo_t* cr, Outputs& o, const tl::ParadePicture& p, double x, double scale) {
  // The title's data stores a flip as a negative xScale. The size and the sign are split here,
  // because drawPicture takes the flip separately and would otherwise turn the picture upside down
  // as well.
  layout::PictureSpec spec{p.file, p.w, p.h, {x, p.start.y}, {0.5, 0.5}, std::abs(p.xScale)};
  drawPicture(cr, o.picture(p.file, true), spec, scale, spec.pos, p.xScale < 0);
}

void drawParade(cairo_t* cr, Outputs& o, const tl::ParadeSprite& sp, int frame, double x, double scale) {
  layout::SpriteSpec spec{sp.sheet, sp.sheet, {x, sp.start.y}, {0.5, 0.5}, std::abs(sp.xScale), frame};
  drawSprite(cr, o.sheet(sp.sheet), frame, spec, scale, sp.xScale < 0);
}

// One vehicle of the parade with its body at x, in the title's drawing order;
// `phase` picks the wheel, drum-line and sprite pictures (0 or 1).
void drawVehicle(cairo_t* cr, Outputs& o, int vehicle, double x, int phase, double scale) {
  // Vehicles are numbered 1 to 4, and another number draws nothing. Parts drawn later lie on top,
  // which is why the body does not come first in every case.
  switch (vehicle) {
    case 1:  // mixer
      drawParade(cr, o, tl::kMixerBody, x, scale);
      drawParade(cr, o, phase ? tl::kMixerLinesB : tl::kMixerLinesA, x + tl::kMixerLinesDx, scale);
      drawParade(cr, o, phase ? tl::kMixerWheelsB : tl::kMixerWheelsA, x + tl::kMixerWheelsDx, scale);
      break;
    case 2:  // dump truck
      drawParade(cr, o, tl::kDumpBody, x, scale);
      drawParade(cr, o, phase ? tl::kDumpWheelsB : tl::kDumpWheelsA, x + tl::kDumpWheelsDx, scale);
      break;
    case 3:  // jackhammer: "lift" shows frames 1 and 3
      drawParade(cr, o, tl::kJackHammer, phase ? 3 : 1, x + tl::kJackHammerDx, scale);
      // Drawn after the hammer, so the body covers the part of it that lies behind.
      drawParade(cr, o, tl::kJackBody, x, scale);
      break;
    case 4: {  // bulldozer: tracks and eye keep their start distance from the body
      // How far the vehicle has driven, added to each part's own start. If the body started at
      // -100, x 240 gives 340, and a part that started at -80 lands at 260.
      const double dx = x - tl::kDozerBody.start.x;
      drawParade(cr, o, tl::kDozerBody, x, scale);
      // Frames count from 1, so phases 0 and 1 show frames 1 and 2.
      drawParade(cr, o, tl::kDozerTracks, phase + 1, tl::kDozerTracks.start.x + dx, scale);
      drawParade(cr, o, tl::kDozerEye, tl::kDozerEye.start.x + dx, scale);
      break;
    }
  }
}

void drawBackdrop(cairo_t* cr, Outputs& o, double scale) {
  drawPicture(cr, o.picture(tl::kBackdrop.file, true), tl::kBackdrop, scale, tl::kBackdrop.pos);
}

// Each vehicle mid-run on the road, in both of its animation phases, at 4x.
void previewParade(Outputs& o) {
  // The empty first entry lets the names be looked up by vehicle number.
  const char* names[] = {"", "mixer", "dumptruck", "jackhammer", "bulldozer"};
  constexpr double zoom = 3;
  constexpr double x0 = 120, y0 = 200, w = 240, h = 125;  // content window around a vehicle at x 240
  for (int v = 1; v <= 4; ++v) {
    // Two windows of 240 * 3 = 720 pixels with three gaps of 16 make 1488 across; the height is
    // 375 plus 40 for the label and the lower edge.
    Surface s = makeSurface(static_cast<int>(2 * w * zoom + 48), static_cast<int>(h * zoom + 40));
    cairo_t* cr = cairo_create(s.get());
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.18);
    cairo_paint(cr);
    for (int phase = 0; phase < 2; ++phase) {
      cairo_save(cr);
      cairo_translate(cr, 16 + phase * (w * zoom + 16), 32);
      cairo_rectangle(cr, 0, 0, w * zoom, h * zoom);
      cairo_clip(cr);
      // The drawing functions apply the zoom themselves, so this shift is in pixels. The window
      // shows content x 120 to 360, which puts a body at 240 in its middle.
      cairo_translate(cr, -x0 * zoom, -y0 * zoom);
      drawBackdrop(cr, o, zoom);
      drawVehicle(cr, o, v, 240, phase, zoom);
      cairo_restore(cr);
      label(cr, 16 + phase * (w * zoom + 16), 6, std::string(names[v]) + (phase ? ", second pictures" : ", first pictures"));
    }
    cairo_destroy(cr);
    cairo_surface_flush(s.get());
    savePng(s.get(), o.dir() / "review" / ("title_parade_" + std::string(names[v]) + ".png"));
  }
}

// The whole title as built (strip at P, notices shown), with one vehicle mid-run,
// over the full 693 x 360 backdrop; the content space is outlined.
void previewTitle(Outputs& o, std::string_view language, double P, int vehicle, double vehicleX) {
  constexpr double scale = 2;
  const double left = tl::kBackdrop.pos.x, top = tl::kBackdrop.pos.y;
  Surface s = makeSurface(static_cast<int>(tl::kBackdrop.w * scale), static_cast<int>(tl::kBackdrop.h * scale));
  cairo_t* cr = cairo_create(s.get());
  // Moves the backdrop's corner, which lies outside the content space, to pixel 0, 0. Everything
  // after this can use content coordinates times scale.
  cairo_translate(cr, -left * scale, -top * scale);
  drawBackdrop(cr, o, scale);
  drawVehicle(cr, o, vehicle, vehicleX, 0, scale);
  for (size_t slot = 0; slot < gp::puzzles::kStripOrder.size(); ++slot) {
    const std::string file = "puz" + std::to_string(gp::puzzles::kStripOrder[slot]) + ".png";
    // P is the position of the first slot, and slot 3 lies three spacings to its right. A strongly
    // negative P shows the strip scrolled along, with its first thumbnails off the picture.
    layout::PictureSpec t{file.c_str(), tl::kThumbW, tl::kThumbH, {P + tl::kThumbSpacing * double(slot), tl::kThumbY}};
    drawPicture(cr, o, t, true, scale);
  }
  // The parents button and the notice are raised above everything each frame.
  drawPicture(cr, o, tl::kParentsButton, true, scale);
  const std::string lang(language);
  const std::string parents = gp::text::localizedPicture(gp::text::kParentsPrefix, lang);
  // This variable hides the label function for the rest of this function.
  layout::PictureSpec label{parents.c_str(), tl::kParentsLabelW, tl::kParentsLabelH, tl::kParentsLabelPos,
                            {0.5, 0.5}, tl::kParentsLabelScale};
  // Optional here, so a title without its localized label is still drawn and the log names the
  // picture; previewLabels requires the same pictures and fails without them.
  drawPicture(cr, o, label, false, scale);
  drawPicture(cr, o, tl::kPromoPicture, true, scale);
  const std::string tryme = gp::text::localizedPicture(gp::text::kTryMePrefix, lang);
  layout::PictureSpec notice{tryme.c_str(), tl::kNoticeTextW, tl::kNoticeTextH, tl::kNoticeTextPos};
  drawPicture(cr, o, notice, false, scale);
  drawPicture(cr, o, tl::kCancelButton, true, scale);
  // The content space and the 16:9 screen.
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, 1, 0, 1, 0.8);
  cairo_rectangle(cr, 0, 0, 480 * scale, 320 * scale);
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 0, 1, 1, 0.8);
  // A 16:9 screen 320 units high is about 568.9 wide. Centred on 240, its left edge is at about
  // -44.4, so it reaches past the content space on both sides.
  const double l169 = 240 - 160 * 16.0 / 9;
  cairo_rectangle(cr, l169 * scale, 0, (480 - 2 * l169) * scale, 320 * scale);
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s.get());
  savePng(s.get(), o.dir() / "review" / ("title_" + lang + ".png"));
}

// The parents label on its button and the notice text beside the promotion
// picture, in every language, as the title places them (at 3x).
void previewLabels(Outputs& o) {
  constexpr double zoom = 3;
  constexpr double cx0 = 40, cy0 = 212, cw = 440, ch = 108;  // content window: notice and button
  // Rounds up, so a last row that is only partly filled still gets its space: 7 languages would
  // need (7 + 2) / 3 = 3 rows.
  const int cols = 3, rows = static_cast<int>((gp::text::kLanguageCodes.size() + cols - 1) / cols);
  const int cellW = static_cast<int>(cw * zoom) + 16, cellH = static_cast<int>(ch * zoom) + 40;
  Surface s = makeSurface(cols * cellW + 16, rows * cellH + 16);
  cairo_t* cr = cairo_create(s.get());
  cairo_set_source_rgb(cr, 0.16, 0.16, 0.18);
  cairo_paint(cr);
  for (size_t i = 0; i < gp::text::kLanguageCodes.size(); ++i) {
    const std::string lang(gp::text::kLanguageCodes[i]);
    // Fills row by row: i 4 falls in column 1 of row 1. The division is on whole numbers before
    // the multiplication and has to stay so.
    const double x = 16 + static_cast<double>(i % cols) * cellW, y = 16 + static_cast<double>(i / cols) * cellH;
    label(cr, x, y, lang);
    cairo_save(cr);
    cairo_translate(cr, x, y + 24);
    cairo_rectangle(cr, 0, 0, cw * zoom, ch * zoom);
    cairo_clip(cr);
    cairo_translate(cr, -cx0 * zoom, -cy0 * zoom);
    drawBackdrop(cr, o, zoom);
    drawPicture(cr, o, tl::kParentsButton, true, zoom);
    const std::string parents = gp::text::localizedPicture(gp::text::kParentsPrefix, lang);
    drawPicture(cr, o,
                {parents.c_str(), tl::kParentsLabelW, tl::kParentsLabelH, tl::kParentsLabelPos, {0.5, 0.5},
                 tl::kParentsLabelScale},
                true, zoom);
    drawPicture(cr, o, tl::kPromoPicture, true, zoom);
    const std::string tryme = gp::text::localizedPicture(gp::text::kTryMePrefix, lang);
    drawPicture(cr, o, {tryme.c_str(), tl::kNoticeTextW, tl::kNoticeTextH, tl::kNoticeTextPos}, true, zoom);
    drawPicture(cr, o, tl::kCancelButton, true, zoom);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(s.get());
  savePng(s.get(), o.dir() / "review" / "title_labels.png");
}

// ---- puzzle 9: the machine that pushes the numbers, with its physics outlines ----

// A polygon given about `at`, in content units, traced at the preview scale.
void outlinePath(cairo_t* cr, std::span<const layout::Vec> corners, layout::Vec at) {
  for (size_t i = 0; i < corners.size(); ++i) {
    const double x = (at.x + corners[i].x) * kScale, y = (at.y + corners[i].y) * kScale;
    if (i == 0) cairo_move_to(cr, x, y);
    else cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

void drawOutline(cairo_t* cr, std::span<const layout::Vec> corners, layout::Vec at, double r, double g, double b) {
  cairo_save(cr);
  outlinePath(cr, corners, at);
  cairo_set_source_rgba(cr, r, g, b, 0.22);
  // Keeps the path, so that the stroke below can follow the same outline.
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, r, g, b, 0.95);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_restore(cr);
}

layout::SpriteSpec movedBy(const layout::SpriteSpec& s, double dx) {
  layout::SpriteSpec m = s;
  m.pos.x += dx;
  return m;
}

// Share of the outline's pixels (at the preview scale) that the surface covers.
double coverage(cairo_surface_t* s, std::span<const layout::Vec> corners, layout::Vec at) {
  // Tests the centre of every pixel against the outline and counts the nearly opaque ones among
  // those inside. The test needs a convex outline; its corners may run in either direction. The
  // surface must have no painted ground, since that would count as covered.
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* d = cairo_image_surface_get_data(s);
  long inside = 0, covered = 0;
  const size_t n = corners.size();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Pixel centre in content units, measured from the outline's own origin: pixel 0 has its
      // centre at 0.25 units.
      const double px = (x + 0.5) / kScale - at.x, py = (y + 0.5) / kScale - at.y;
      // Inside when on the same side of every edge, kept half a pixel from the edges.
      bool in = true;
      double sign = 0;
      for (size_t i = 0; i < n && in; ++i) {
        const layout::Vec a = corners[i], b = corners[(i + 1) % n];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        // Signed distance of the point from the edge's line in content units; the sign tells the
        // side. The first edge sets the side that the others must share. The limit of 0.5 / kScale
        // is 0.25 units, which leaves out the softened pixels along the border.
        const double c = ((b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x)) / len;
        if (std::abs(c) < 0.5 / kScale) in = false;
        else if (sign == 0) sign = c;
        else if ((c > 0) != (sign > 0)) in = false;
      }
      if (!in) continue;
      ++inside;
      const uint32_t p = reinterpret_cast<const uint32_t*>(d + y * stride)[x];
      // Alpha of 230 or more, about 90 percent, counts as covered, so light smoothing inside the
      // blade does no harm.
      if ((p >> 24) >= 230) ++covered;
    }
  // An outline with no pixel inside reports 0, which the caller treats as a failure rather than as
  // full cover.
  return inside ? double(covered) / double(inside) : 0;
}

// Checks that the drawn blade fills its physics outline, then draws the whole machine with all
// outlines for the eye. The check comes first, so a failure leaves no new machine picture.
void previewPuzzle9(Outputs& o) {
  namespace p9 = gp::puzzle9;
  const fs::path dir = o.dir() / "review";
  // The machine driven into view, its front at the picture's middle.
  const double dx = 300 - p9::kBodyStart.x;
  const layout::PictureSpec body{p9::kBody.file, p9::kBody.w, p9::kBody.h, {p9::kBodyStart.x + dx, p9::kBodyStart.y}};
  // All parts move by the same dx as the body and the blade outline, so the machine stays
  // assembled.
  const layout::SpriteSpec tyres = movedBy(p9::kTyres, dx), arm = movedBy(p9::kArm, dx), eye = movedBy(p9::kEye, dx);
  const layout::Vec bladeAt{p9::kBladeOrigin.x + dx, p9::kBladeOrigin.y};

  // Does the drawn blade cover the blade's outline?
  Surface armOnly = makeSurface(kW, kH);
  {
    // No ground is painted, because coverage would take its opaque pixels for the blade.
    cairo_t* cr = cairo_create(armOnly.get());
    drawSprite(cr, o.sheet(arm.sheet), arm.restFrame, arm);
    cairo_destroy(cr);
  }
  const double covered = coverage(armOnly.get(), p9::kSquareShape2, bladeAt);
  char line[96];
  std::snprintf(line, sizeof line, "previews: puzzle9 blade outline covered by the drawn blade: %.1f%%\n", covered * 100);
  // Logged before the check, so that buildPreviews prints the figure even when the check throws.
  o.log += line;
  if (covered < 0.98)
    throw BuildError("puzzle9: the drawn blade covers only " + std::to_string(covered * 100) +
                     "% of its physics outline: numbers would be pushed by empty air");

  Surface s = makeSurface(kW, kH);
  cairo_t* cr = cairo_create(s.get());
  drawPicture(cr, o, p9::kCover, true);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_rectangle(cr, (p9::kGroundPos.x - p9::kGroundW / 2) * kScale, (p9::kGroundPos.y - p9::kGroundH / 2) * kScale,
                  p9::kGroundW * kScale, p9::kGroundH * kScale);
  cairo_fill(cr);
  // Numbers 1 to 5 where they wait at completion (clear of the machine), with their outlines.
  for (int k : {1, 2, 5, 8}) {
    // The same index is used for the piece and for its body's outline, so both tables have to keep
    // the same order.
    const layout::PieceSpec& pc = p9::kPieces[size_t(k - 1)];
    drawPiece(cr, o, pc);
    drawOutline(cr, *p9::kNumberBodies[size_t(k - 1)].outline, pc.snapPos, 0.1, 0.35, 0.95);
  }
  drawPicture(cr, o, body, true);
  drawSprite(cr, o.sheet(tyres.sheet), tyres.restFrame, tyres);
  drawSprite(cr, o.sheet(eye.sheet), eye.restFrame, eye);
  drawSprite(cr, o.sheet(arm.sheet), arm.restFrame, arm);
  // Outlines come after all the pictures, so no part of the machine hides them.
  drawOutline(cr, p9::kSquareShape, body.pos, 0.95, 0.15, 0.1);
  drawOutline(cr, p9::kSquareShape2, bladeAt, 0.85, 0.1, 0.75);
  label(cr, 8, 6, "puzzle9: the machine at body x 300 with its outlines (red: body, magenta: blade; blue: numbers)");
  label(cr, 8, 26, "blade outline covered by the drawn blade: " + std::to_string(int(std::lround(covered * 1000)) / 10.0).substr(0, 4) + "%");
  cairo_destroy(cr);
  cairo_surface_flush(s.get());
  savePng(s.get(), dir / "puzzle9_machine.png");
}

}  // namespace

void buildPreviews(const std::filesystem::path&, const std::filesystem::path& out) {
  std::vector<std::function<void(Outputs&)>> parts;
  // Each task keeps a reference to its puzzle until forEach has run it, so the elements of
  // puzzleArt() have to outlive this loop.
  for (const auto& pz : puzzleArt()) parts.push_back([&pz](Outputs& o) { previewPuzzle(o, pz); });
  parts.push_back(previewPuzzle9);
  parts.push_back(previewParade);
  parts.push_back(previewLabels);
  // The output is named after the language alone, so each language may appear only once; two such
  // parts would write the same file, possibly at the same time.
  parts.push_back([](Outputs& o) { previewTitle(o, "en", tl::kStripStartX, 2, 300); });
  parts.push_back([](Outputs& o) { previewTitle(o, "ja", -600, 1, 250); });
  parts.push_back([](Outputs& o) { previewTitle(o, "ar", -2014, 4, 120); });
  // Side by side, each with its own decoded outputs; their lines and the first
  // failure come out in this order.
  std::vector<Outputs> outputs;
  // Filled completely before any part starts, because a growing vector would move the objects that
  // running parts refer to.
  for (size_t i = 0; i < parts.size(); ++i) outputs.emplace_back(out);
  std::vector<std::exception_ptr> faults(parts.size());
  forEach(parts.size(), [&](size_t i) {
    try {
      parts[i](outputs[i]);
    } catch (...) {
      // Kept here instead of leaving it to forEach, which would rethrow before the logs below are
      // printed. Each part writes only its own slot, so no lock is needed.
      faults[i] = std::current_exception();
    }
  });
  for (size_t i = 0; i < parts.size(); ++i) {
    // A part's log is printed before its failure is rethrown. The logs of the parts after a failed
    // one are not printed, although those parts did run.
    std::fputs(outputs[i].log.c_str(), stdout);
    if (faults[i]) std::rethrow_exception(faults[i]);
  }
}

}  // namespace assetgen
