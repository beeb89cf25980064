// Sprite sheets: every frame is drawn from the picture through the sprite's
// placement into its full canvas, trimmed, packed into the atlas, and described
// in OUT/sheets/NAME.json.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "puzzleart.h"

namespace assetgen {

namespace {

// Turns one sheet specification into an atlas picture and its JSON, and does so again at double
// resolution unless the sheet's name already ends in "@2x". buildSheet renders and trims the
// frames, pack places them, paintAtlas draws them and writeData records where each one lies.
// Frames refer to pictures by index, so frames with equal pixels share one place in the atlas. The
// double pass reuses the trims and positions of the first, which is why it has to come second.
constexpr int kTrimMargin = 1;  // transparent pixels kept around each trimmed frame
constexpr int kBorder = 2;      // free pixels along the atlas edge
constexpr int kGap = 2;         // free pixels between two frames

struct Frame {
  std::string name;
  // Counted from the corner of the canvas with its bleed; writeData takes the bleed off again.
  PixRect trim;     // inside the canvas
  int picture = 0;  // index into the distinct pictures
};

struct Picture {
  Surface pixels;
  int x = 0, y = 0;  // atlas corner
};

bool isTwinName(const std::string& s) { return s.size() > 3 && s.compare(s.size() - 3, 3, "@2x") == 0; }

// Shelf packing, tallest first, in rows; when that fails, widest first in
// columns. Returns false when the pictures fit neither way.
bool pack(std::vector<Picture>& pics, int atlasW, int atlasH) {
  auto w = [&](size_t i) { return cairo_image_surface_get_width(pics[i].pixels.get()); };
  auto h = [&](size_t i) { return cairo_image_surface_get_height(pics[i].pixels.get()); };
  // Rows when `rows`, else columns: `along` runs across a shelf, `deep` down it.
  auto shelves = [&](bool rows) {
    auto along = [&](size_t i) { return rows ? w(i) : h(i); };
    auto deep = [&](size_t i) { return rows ? h(i) : w(i); };
    const int alongMax = rows ? atlasW : atlasH, deepMax = rows ? atlasH : atlasW;
    std::vector<size_t> order(pics.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // With the deepest first, the first picture on a shelf sets its depth. The stable sort keeps
    // frame order among equals, so the layout is the same on every run.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return deep(a) > deep(b); });
    int a = kBorder, d = kBorder, shelf = 0;
    for (size_t i : order) {
      // In an atlas 100 wide, two pictures of 50 do not share a shelf: the second would start at
      // 54 and end at 104, past 98. It moves to the start of the next shelf. The a > kBorder test
      // keeps a picture that is too long for any shelf from opening another one; it fails below.
      if (a + along(i) > alongMax - kBorder && a > kBorder) {
        a = kBorder;
        d += shelf + kGap;
        shelf = 0;
      }
      if (a + along(i) > alongMax - kBorder || d + deep(i) > deepMax - kBorder) return false;
      pics[i].x = rows ? a : d;
      pics[i].y = rows ? d : a;
      a += along(i) + kGap;
      shelf = std::max(shelf, deep(i));
    }
    return true;
  };
  // A failed first try leaves some positions set; the second try assigns them all anew if it
  // succeeds.
  return shelves(true) || shelves(false);
}

Surface paintAtlas(const std::vector<Picture>& pics, int w, int h) {
  Surface atlas = makeSurface(w, h);
  cairo_t* cr = cairo_create(atlas.get());
  for (const auto& p : pics) {
    cairo_set_source_surface(cr, p.pixels.get(), p.x, p.y);
    cairo_paint(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(atlas.get());
  return atlas;
}

void writeData(const std::string& name, const std::string& atlasFile, int atlasW, int atlasH,
               const std::vector<Frame>& frames, const std::vector<Picture>& pics, int canvasW, int canvasH,
               int factor, int bleed, const fs::path& out) {
  nlohmann::ordered_json j;
  j["name"] = name;
  j["atlas"] = atlasFile;
  j["atlasWidth"] = atlasW * factor;
  j["atlasHeight"] = atlasH * factor;
  j["frames"] = nlohmann::ordered_json::array();
  for (const auto& f : frames) {
    const Picture& p = pics[f.picture];
    nlohmann::ordered_json e;
    e["name"] = f.name;
    e["x"] = p.x * factor;
    e["y"] = p.y * factor;
    e["width"] = f.trim.w * factor;
    e["height"] = f.trim.h * factor;
    // Negative when the frame reaches into the bleed: trim.x 1 with a bleed of 4 gives -3, or -6
    // at factor 2.
    e["offsetX"] = (f.trim.x - bleed) * factor;
    e["offsetY"] = (f.trim.y - bleed) * factor;
    e["canvasWidth"] = canvasW * factor;
    e["canvasHeight"] = canvasH * factor;
    j["frames"].push_back(std::move(e));
  }
  writeIfChanged(out / "sheets" / (name + ".json"), j.dump() + "\n");
}

}  // namespace

Surface flipped(cairo_surface_t* s) {
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  Surface out = makeSurface(w, h);
  cairo_t* cr = cairo_create(out.get());
  // Maps x to w - x, so in a picture 10 wide column 0 lands in column 9. The source has to be set
  // after this, since cairo fixes its position by the transformation in force at that moment.
  cairo_translate(cr, w, 0);
  cairo_scale(cr, -1, 1);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(out.get());
  return out;
}

// With `mirrored`, the canvas is rendered where the mirrored sprite lies and each frame is then
// flipped, so that a sprite drawn with a negative x scale shows the art the right way round.
void buildSheet(const ArtDoc& art, const gp::sheets::SheetSpec& sheet, const gp::layout::SpriteSpec& place,
                const fs::path& out, bool mirrored, int bleed) {
  const std::string sheetName = sheet.name;
  gp::layout::SpriteSpec seen = place;
  if (mirrored) seen.anchor.x = 1 - place.anchor.x;  // the canvas as it lies on screen
  const int cw = sheet.canvasW, ch = sheet.canvasH;
  // The canvas with its bleed, in picture units; frames are rendered into it
  // and their offsets counted from the canvas corner.
  const Box c = canvasBox(seen, sheet);
  // Converts the bleed from canvas pixels to picture units: for a canvas of 100 pixels over 50
  // units, a bleed of 4 is 2 units. The render then covers 54 units in 108 pixels, still 2 pixels
  // a unit.
  const double bx = bleed * c.w / cw, by = bleed * c.h / ch;
  const Box canvas{c.x - bx, c.y - by, c.w + 2 * bx, c.h + 2 * by};
  const int rw = cw + 2 * bleed, rh = ch + 2 * bleed;
  auto frameSurface = [&](const std::string& id, int k, const std::string& what) {
    Surface s = art.renderInside(id, canvas, rw * k, rh * k, what);
    return mirrored ? flipped(s.get()) : std::move(s);
  };
  if (sheet.frameCount <= 0) throw BuildError("sheet " + sheetName + ": no frames");

  std::vector<Frame> frames;
  std::vector<Picture> pics;
  for (int i = 0; i < sheet.frameCount; ++i) {
    const std::string fname = sheet.frames[static_cast<size_t>(i)];
    const std::string what = "sheet " + sheetName + " frame " + std::to_string(i + 1) + " (" + fname + ")";
    Surface full = frameSurface(fname, 1, what);
    PixRect b = alphaBounds(full.get());
    if (b.empty()) throw BuildError(art.name() + ": " + what + " is empty");
    // Adds the margin but stays inside the render: bounds from 10 to 30 become 9 to 31, while
    // bounds starting at 0 keep 0.
    PixRect t{std::max(0, b.x - kTrimMargin), std::max(0, b.y - kTrimMargin), 0, 0};
    t.w = std::min(rw, b.x + b.w + kTrimMargin) - t.x;
    t.h = std::min(rh, b.y + b.h + kTrimMargin) - t.y;
    Surface pic = crop(full.get(), t);
    // Equal pictures are stored once. Each frame keeps its own trim, so the same drawing can still
    // sit at different offsets.
    int shared = -1;
    for (size_t p = 0; p < pics.size(); ++p)
      if (samePixels(pics[p].pixels.get(), pic.get())) shared = static_cast<int>(p);
    if (shared < 0) {
      shared = static_cast<int>(pics.size());
      pics.push_back({std::move(pic)});
    }
    frames.push_back({fname, t, shared});
  }

  if (!pack(pics, sheet.atlasW, sheet.atlasH)) {
    long area = 0;
    std::string sizes;
    for (const auto& p : pics) {
      const int pw = cairo_image_surface_get_width(p.pixels.get()), ph = cairo_image_surface_get_height(p.pixels.get());
      area += static_cast<long>(pw + kGap) * (ph + kGap);
      sizes += (sizes.empty() ? "" : ", ") + std::to_string(pw) + "x" + std::to_string(ph);
    }
    throw BuildError("sheet " + sheetName + ": its " + std::to_string(pics.size()) +
                     " frame pictures do not fit the " + std::to_string(sheet.atlasW) + "x" +
                     std::to_string(sheet.atlasH) + " atlas (they need about " + std::to_string(area) +
                     " square pixels: " + sizes + ")");
  }
  Surface atlas = paintAtlas(pics, sheet.atlasW, sheet.atlasH);
  savePng(atlas.get(), out / sheet.atlas);
  writeData(sheetName, sheet.atlas, sheet.atlasW, sheet.atlasH, frames, pics, cw, ch, 1, bleed, out);

  if (isTwinName(sheetName)) return;
  // A single-resolution sheet also gets its @2x twin: the same layout with every number doubled.
  std::vector<Picture> pics2(pics.size());
  // Any frame that uses the picture will do, and there is at least one, because a picture is added
  // together with its first frame. pics2 keeps the order of pics, so the frames' indices fit both.
  for (size_t p = 0; p < pics.size(); ++p) {
    const Frame* f = nullptr;
    size_t fi = 0;
    for (size_t k = 0; k < frames.size(); ++k)
      if (frames[k].picture == static_cast<int>(p)) f = &frames[k], fi = k;
    Surface full2 = frameSurface(f->name, 2, "sheet " + sheetName + "@2x frame " + std::to_string(fi + 1));
    PixRect t2{f->trim.x * 2, f->trim.y * 2, f->trim.w * 2, f->trim.h * 2};
    PixRect b2 = alphaBounds(full2.get());
    // The place in the atlas is fixed by the 1x layout, so a pixel outside the doubled rectangle
    // would be cut off by the crop. The build stops instead.
    if (b2.x < t2.x || b2.y < t2.y || b2.x + b2.w > t2.x + t2.w || b2.y + b2.h > t2.y + t2.h)
      throw BuildError("sheet " + sheetName + "@2x: frame " + f->name + " spills out of its doubled rectangle");
    pics2[p] = {crop(full2.get(), t2), pics[p].x * 2, pics[p].y * 2};
  }
  const std::string atlas2 = twinName(sheet.atlas).string();
  Surface a2 = paintAtlas(pics2, sheet.atlasW * 2, sheet.atlasH * 2);
  savePng(a2.get(), out / atlas2);
  // Takes the 1x sizes and `pics`, because writeData does the doubling; the positions in pics2 are
  // doubled already and would come out four times as large.
  writeData(sheetName + "@2x", atlas2, sheet.atlasW, sheet.atlasH, frames, pics, cw, ch, 2, bleed, out);
}

}  // namespace assetgen
