// Puzzle pictures: pieces, hole pictures, covers, show pictures and the sprite
// sheets of each puzzle, all cut from the puzzle's one finished picture.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "modules.h"
#include "pool.h"
#include "puzzleart.h"
#include "puzzles/catalog.h"

namespace assetgen {

namespace {

namespace layout = gp::layout;

constexpr auto kPuzzles = [] {
  std::array<PuzzleArt, gp::puzzles::kAllArt.size()> arts{};
  for (size_t i = 0; i < arts.size(); ++i) arts[i] = *gp::puzzles::kAllArt[i];
  return arts;
}();

// ---- the recessed holes ----

// In-place box blur of a w x h plane, radius r, three passes (close to a Gaussian).
void blur(std::vector<float>& v, int w, int h, int r) {
  if (r <= 0) return;
  std::vector<float> tmp(v.size());
  const float inv = 1.0f / static_cast<float>(2 * r + 1);
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) {
      float acc = 0;
      for (int x = -r; x <= r; ++x) acc += (x >= 0 && x < w) ? v[y * w + x] : 0;
      for (int x = 0; x < w; ++x) {
        tmp[y * w + x] = acc * inv;
        int add = x + r + 1, sub = x - r;
        if (add < w) acc += v[y * w + add];
        if (sub >= 0) acc -= v[y * w + sub];
      }
    }
    for (int x = 0; x < w; ++x) {
      float acc = 0;
      for (int y = -r; y <= r; ++y) acc += (y >= 0 && y < h) ? tmp[y * w + x] : 0;
      for (int y = 0; y < h; ++y) {
        v[y * w + x] = acc * inv;
        int add = y + r + 1, sub = y - r;
        if (add < h) acc += tmp[add * w + x];
        if (sub >= 0) acc -= tmp[sub * w + x];
      }
    }
  }
}

// The alpha of `s` inside `box`, row by row.
std::vector<float> alphaPlane(cairo_surface_t* s, const PixRect& box) {
  cairo_surface_flush(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* d = cairo_image_surface_get_data(s);
  std::vector<float> a(static_cast<size_t>(box.w) * box.h);
  for (int y = 0; y < box.h; ++y) {
    const auto* p = reinterpret_cast<const uint32_t*>(d + (box.y + y) * stride) + box.x;
    for (int x = 0; x < box.w; ++x) a[y * box.w + x] = static_cast<float>(p[x] >> 24) / 255.0f;
  }
  return a;
}

// The plane moved by (dx, dy) pixels, zero where it comes from outside.
std::vector<float> shifted(const std::vector<float>& a, int w, int h, int dx, int dy) {
  std::vector<float> s(a.size(), 0.0f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int sx = x - dx, sy = y - dy;
      if (sx >= 0 && sx < w && sy >= 0 && sy < h) s[y * w + x] = a[sy * w + sx];
    }
  return s;
}

// Distance, in pixels, from each pixel to the nearest pixel outside the
// silhouette (alpha below one half); 0 outside. Two-pass chamfer (3-4) metric.
std::vector<float> insideDistance(const std::vector<float>& a, int w, int h) {
  constexpr float kFar = 1e9f;
  std::vector<float> d(a.size());
  for (size_t i = 0; i < a.size(); ++i) d[i] = a[i] < 0.5f ? 0.0f : kFar;
  auto at = [&](int x, int y) { return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : d[y * w + x]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float& v = d[y * w + x];
      if (v == 0) continue;
      v = std::min({v, at(x - 1, y) + 1.0f, at(x, y - 1) + 1.0f, at(x - 1, y - 1) + 1.3333f,
                    at(x + 1, y - 1) + 1.3333f});
    }
  for (int y = h - 1; y >= 0; --y)
    for (int x = w - 1; x >= 0; --x) {
      float& v = d[y * w + x];
      if (v == 0) continue;
      v = std::min({v, at(x + 1, y) + 1.0f, at(x, y + 1) + 1.0f, at(x + 1, y + 1) + 1.3333f,
                    at(x - 1, y + 1) + 1.3333f});
    }
  return d;
}

// Holes, in two passes over the opaque picture `pic`, each given a piece's
// silhouette (the alpha of its mask), changing only the pixels the placed
// piece hides wholly. `recess`: a pale, desaturated tone of
// what lies behind (lighter than dark ground, a little darker than bright sky),
// shaded along the upper-left inner edge (light comes from the upper left).
// `rim`: a dark line of about one picture unit along the silhouette's own
// outline, at every resolution. Every rim is drawn after every recess, so a
// hole that overlaps another keeps its whole outline and holes never merge.
// `k` is pixels per picture unit.
enum class HolePass { recess, rim };

constexpr float kOpaque = 254.5f / 255.0f;  // a piece pixel that hides what lies under it

void cutHole(cairo_surface_t* pic, cairo_surface_t* mask, int k, HolePass pass) {
  const int pw = cairo_image_surface_get_width(pic), ph = cairo_image_surface_get_height(pic);
  const int shift = static_cast<int>(std::lround(2.4 * k)), radius = static_cast<int>(std::lround(1.4 * k));
  // Only the silhouette's pixels change. Its planes are worked out in a box
  // around it and its shade: wide enough that the blur starts on exact zeros
  // and no rounding left by the running sums past the box's far edges reaches
  // the silhouette (three passes of `radius`), so every value it uses is the
  // one the whole picture would give.
  const PixRect ink = alphaBounds(mask);
  if (ink.empty()) return;
  const int margin = pass == HolePass::recess ? 4 * radius + 3 : 2;
  const int reach = pass == HolePass::recess ? shift : 0;
  const int x0 = std::max(0, ink.x - margin), y0 = std::max(0, ink.y - margin);
  const PixRect box{x0, y0, std::min(pw, ink.x + ink.w + reach + margin) - x0,
                    std::min(ph, ink.y + ink.h + reach + margin) - y0};
  const int w = box.w, h = box.h;
  std::vector<float> a = alphaPlane(mask, box);
  std::vector<float> shade, depth;
  if (pass == HolePass::recess) {
    shade = shifted(a, w, h, shift, shift);
    blur(shade, w, h, radius);
  } else {
    depth = insideDistance(a, w, h);
  }
  const float rimFull = 1.3f * static_cast<float>(k), rimFade = 0.7f * static_cast<float>(k);
  constexpr float kRim[3] = {0x2B / 255.0f, 0x1D / 255.0f, 0x14 / 255.0f};

  cairo_surface_flush(pic);
  unsigned char* d = cairo_image_surface_get_data(pic);
  const int stride = cairo_image_surface_get_stride(pic);
  for (int y = 0; y < h; ++y) {
    auto* p = reinterpret_cast<uint32_t*>(d + (box.y + y) * stride) + box.x;
    for (int x = 0; x < w; ++x) {
      // Only where the piece is fully opaque: its soft edge, once placed, lets
      // the ground through, and no rim or recess may show there.
      const float m = a[y * w + x] >= kOpaque ? 1.0f : 0.0f;
      if (m <= 0) continue;
      const float alpha = static_cast<float>(p[x] >> 24) / 255.0f;
      if (alpha <= 0) continue;
      float c[3] = {static_cast<float>((p[x] >> 16) & 255) / 255.0f / alpha,
                    static_cast<float>((p[x] >> 8) & 255) / 255.0f / alpha,
                    static_cast<float>(p[x] & 255) / 255.0f / alpha};
      if (pass == HolePass::recess) {
        const float grey = 0.30f * c[0] + 0.59f * c[1] + 0.11f * c[2];
        const float inShadow = std::clamp(m * (1.0f - shade[y * w + x]), 0.0f, 1.0f);
        for (int i = 0; i < 3; ++i) {
          float hole = (c[i] + (grey - c[i]) * 0.55f) * 0.45f + 0.45f;  // desaturated, pale
          hole *= 1.0f - 0.38f * inShadow;
          c[i] = std::clamp(c[i] * (1.0f - m) + hole * m, 0.0f, 1.0f);
        }
      } else {
        const float line = std::clamp(1.0f - (depth[y * w + x] - rimFull) / rimFade, 0.0f, 1.0f);
        for (int i = 0; i < 3; ++i) c[i] = std::clamp(c[i] + (kRim[i] - c[i]) * 0.95f * line * m, 0.0f, 1.0f);
      }
      auto q = [alpha](float v) { return static_cast<uint32_t>(std::lround(v * alpha * 255.0f)); };
      p[x] = (p[x] & 0xff000000u) | (q(c[0]) << 16) | (q(c[1]) << 8) | q(c[2]);
    }
  }
  cairo_surface_mark_dirty(pic);
}

// A hole under a cover must end inside it: once the show hides the piece, any
// of its rim beyond the cover (or on the cover's very edge, where the edge
// pixels blend) would show. Clears the mask outside the covers, inset by one
// picture unit.
void keepInsideCovers(cairo_surface_t* mask, const PuzzleArt& pz, const Box& region, int k) {
  if (pz.covers.empty()) return;
  cairo_t* cr = cairo_create(mask);
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
  cairo_scale(cr, k, k);
  cairo_translate(cr, -region.x, -region.y);
  for (const auto* c : pz.covers) {
    const Box b = pictureBox(*c);
    cairo_rectangle(cr, b.x + 1, b.y + 1, b.w - 2, b.h - 2);
  }
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(mask);
}

// ---- outputs ----

// Every picture the puzzles write, with the earliest puzzle in the list that
// wrote it and its bytes: a file two puzzles both draw (a shared name) must come
// out the same. Puzzles are built side by side, so a difference is charged to
// the later puzzle of the two, at the place in its own writes where it wrote
// that file: what a build of one puzzle after another would report.
struct Written {
  size_t puzzle;  // index in kPuzzles
  size_t seq;     // that puzzle's count of writes before this one
  std::string bytes;
};
struct Clash {
  size_t seq;
  std::string message;
};
std::map<std::string, Written> gWritten;
std::vector<std::vector<Clash>> gClashes(std::size(kPuzzles));  // by the later puzzle
std::vector<size_t> gWrites(std::size(kPuzzles));               // each touched by its own puzzle only
std::mutex gWrittenLock;

std::string clash(const std::string& name, size_t first, size_t later) {
  return name + " is drawn by both " + kPuzzles[first].name + " and " + kPuzzles[later].name +
         ", differently: draw it alike in both pictures";
}

void savePuzzlePng(const PuzzleArt& pz, cairo_surface_t* s, const fs::path& out) {
  const size_t me = static_cast<size_t>(&pz - kPuzzles.data());
  const size_t seq = gWrites[me]++;
  std::string bytes = encodePng(s, out.string());
  const std::string name = out.filename().string();
  {
    std::lock_guard lock(gWrittenLock);
    auto [it, fresh] = gWritten.try_emplace(name, Written{me, seq, bytes});
    if (!fresh) {
      Written& w = it->second;
      if (w.bytes == bytes) {
        if (me < w.puzzle) w.puzzle = me, w.seq = seq;
        return;  // the same bytes, written by the puzzle that drew them first
      }
      if (me > w.puzzle) throw BuildError(clash(name, w.puzzle, me));
      // An earlier puzzle disagrees with what a later one wrote: the later one is at fault.
      gClashes[w.puzzle].push_back({w.seq, clash(name, me, w.puzzle)});
      w = Written{me, seq, bytes};
      return;  // the later puzzle's file stays; the build fails
    }
  }
  writeIfChanged(out, bytes);
}

fs::path scaledName(const std::string& file, int k) { return k == 1 ? fs::path(file) : twinName(file); }

std::string pieceWhat(const layout::PieceSpec& p) {
  return "piece " + std::to_string(p.index) + " (" + p.file + ")";
}

Box pieceBox(const layout::PieceSpec& p) {
  layout::Vec c = layout::toPicture(p.snapPos);
  return {c.x - p.w / 2, c.y - p.h / 2, p.w, p.h};
}

int pixels(double units, int k, const std::string& what) {
  double px = units * k;
  if (std::abs(px - std::round(px)) > 1e-9) throw BuildError(what + ": size is not a whole number of pixels");
  return static_cast<int>(std::lround(px));
}

void buildPuzzle(const PuzzleArt& pz, const fs::path& src, const fs::path& out) {
  ArtDoc doc(src / pz.svg);
  const Box vb = doc.viewBox();
  if (vb.x != 0 || vb.y != 0 || vb.w != layout::kHolesW || vb.h != layout::kHolesH)
    throw BuildError(doc.name() + ": the viewBox must be 0 0 " + std::to_string(int(layout::kHolesW)) + " " +
                     std::to_string(int(layout::kHolesH)));

  std::vector<std::string> allPieces, replaced;
  for (const auto& p : pz.pieces) {
    allPieces.push_back(elementId(p.file));
    doc.require(allPieces.back(), std::string(pz.name) + " " + pieceWhat(p));
  }
  std::vector<int> leftOff(pz.replaced.begin(), pz.replaced.end());
  leftOff.insert(leftOff.end(), pz.offCover.begin(), pz.offCover.end());
  for (int idx : leftOff) {
    auto it = std::find_if(pz.pieces.begin(), pz.pieces.end(), [&](const auto& p) { return p.index == idx; });
    if (it == pz.pieces.end()) throw BuildError(std::string(pz.name) + ": no piece " + std::to_string(idx));
    replaced.push_back(elementId(it->file));
  }

  for (int k : {1, 2}) {
    // Pieces, each alone, cut at its size around its snap position.
    for (const auto& p : pz.pieces) {
      const std::string what = std::string(pz.name) + " " + pieceWhat(p);
      Surface s = doc.renderInside(elementId(p.file), pieceBox(p), pixels(p.w, k, what), pixels(p.h, k, what), what);
      savePuzzlePng(pz, s.get(), out / scaledName(p.file, k));
    }
    // Hole picture: the background with every piece's silhouette recessed.
    {
      const layout::PictureSpec& hs = *pz.holes;
      const Box region = pictureBox(hs);
      const int w = pixels(hs.w, k, hs.file), h = pixels(hs.h, k, hs.file);
      Surface pic = doc.render(region, w, h, {}, allPieces);
      std::vector<Surface> masks;
      for (size_t i = 0; i < allPieces.size(); ++i) {
        masks.push_back(doc.render(region, w, h, allPieces[i]));
        if (std::find(pz.replaced.begin(), pz.replaced.end(), pz.pieces[i].index) != pz.replaced.end())
          keepInsideCovers(masks.back().get(), pz, region, k);
      }
      for (HolePass pass : {HolePass::recess, HolePass::rim})
        for (const auto& mask : masks) cutHole(pic.get(), mask.get(), k, pass);
      savePuzzlePng(pz, pic.get(), out / scaledName(hs.file, k));
    }
    // Covers: the picture without the pieces the show replaces.
    for (const auto* c : pz.covers) {
      Surface s = doc.render(pictureBox(*c), pixels(c->w, k, c->file), pixels(c->h, k, c->file), {}, replaced);
      savePuzzlePng(pz, s.get(), out / scaledName(c->file, k));
    }
  }

  // Show pictures: one part of the picture through its placement, with its twin.
  std::vector<const layout::PictureSpec*> shows(pz.shows.begin(), pz.shows.end());
  shows.insert(shows.end(), pz.laterShows.begin(), pz.laterShows.end());
  shows.insert(shows.end(), pz.mirroredShows.begin(), pz.mirroredShows.end());
  shows.insert(shows.end(), pz.exports.begin(), pz.exports.end());
  for (const auto* sp : shows) {
    const std::string file = sp->file, id = elementId(sp->file);
    const std::string what = std::string(pz.name) + " show picture " + file;
    const Box region = pictureBox(*sp);
    const bool mirror = std::find(pz.mirroredShows.begin(), pz.mirroredShows.end(), sp) != pz.mirroredShows.end();
    auto cut = [&](int pw, int ph, const std::string& why) {
      Surface c = doc.renderInside(id, region, pw, ph, why);
      return mirror ? flipped(c.get()) : std::move(c);
    };
    const int w = pixels(sp->w, 1, what), h = pixels(sp->h, 1, what);
    Surface s = cut(w, h, what);
    savePuzzlePng(pz, s.get(), out / file);
    const fs::path stem = fs::path(file).stem();
    const std::string st = stem.string();
    if (st.size() > 3 && st.compare(st.size() - 3, 3, "@2x") == 0) {
      if (w % 2 || h % 2) throw BuildError(what + ": odd size, no 1x twin possible");
      const std::string one = st.substr(0, st.size() - 3) + fs::path(file).extension().string();
      Surface s1 = cut(w / 2, h / 2, what + " (1x twin)");
      savePuzzlePng(pz, s1.get(), out / one);
    } else {
      Surface s2 = cut(w * 2, h * 2, what + " (@2x twin)");
      savePuzzlePng(pz, s2.get(), out / twinName(file));
    }
  }

  for (const auto* sp : pz.sprites) {
    const auto* sheet = gp::sheets::findSheetSpec(sp->sheet);
    if (!sheet) throw BuildError(std::string(pz.name) + ": sprite " + sp->name + " uses unknown sheet " + sp->sheet);
    // A @2x sheet whose single-resolution sheet is listed too (`jacks@2x`, `jacks`) is
    // made as that sheet's twin, so both come out with the same layout.
    const std::string twin = sp->sheet;
    const auto* one = twin.size() > 3 && twin.compare(twin.size() - 3, 3, "@2x") == 0
                          ? gp::sheets::findSheetSpec(twin.substr(0, twin.size() - 3))
                          : nullptr;
    if (one && one->canvasW * 2 == sheet->canvasW && one->canvasH * 2 == sheet->canvasH &&
        one->atlasW * 2 == sheet->atlasW && one->atlasH * 2 == sheet->atlasH) {
      layout::SpriteSpec place = *sp;
      place.sheet = one->name;
      place.scale = sp->scale * 2;
      buildSheet(doc, *one, place, out, false, pz.frameBleed);
      continue;
    }
    buildSheet(doc, *sheet, *sp, out, false, pz.frameBleed);
  }
  for (const auto* sp : pz.mirroredSprites) {
    const auto* sheet = gp::sheets::findSheetSpec(sp->sheet);
    if (!sheet) throw BuildError(std::string(pz.name) + ": sprite " + sp->name + " uses unknown sheet " + sp->sheet);
    buildSheet(doc, *sheet, *sp, out, true, pz.frameBleed);
  }
}

}  // namespace

std::span<const PuzzleArt> puzzleArt() { return kPuzzles; }

std::string elementId(const char* file) {
  std::string s = fs::path(file).stem().string();
  if (s.size() > 3 && s.compare(s.size() - 3, 3, "@2x") == 0) s.resize(s.size() - 3);
  return s;
}

Box canvasBox(const layout::SpriteSpec& place, const gp::sheets::SheetSpec& sheet) {
  const double w = sheet.canvasW * place.scale, h = sheet.canvasH * place.scale;
  layout::Vec tl = layout::toPicture({place.pos.x - place.anchor.x * w, place.pos.y - place.anchor.y * h});
  return {tl.x, tl.y, w, h};
}

Box pictureBox(const layout::PictureSpec& p) {
  const double w = p.w * p.scale, h = p.h * p.scale;
  layout::Vec tl = layout::toPicture({p.pos.x - p.anchor.x * w, p.pos.y - p.anchor.y * h});
  return {tl.x, tl.y, w, h};
}

void buildPuzzles(const fs::path& src, const fs::path& out) {
  // The puzzles side by side (each holds its pictures' surfaces); every file is
  // written by one of them.
  const size_t n = std::size(kPuzzles);
  std::vector<std::exception_ptr> faults(n);
  forEach(n, [&](size_t i) {
    try {
      buildPuzzle(kPuzzles[i], src, out);
    } catch (...) {
      faults[i] = std::current_exception();
    }
  });
  // The first failure in the list's order; within a puzzle the first in its
  // own order (a clash noticed by an earlier puzzle came before anything the
  // later one threw afterwards).
  for (size_t i = 0; i < n; ++i) {
    auto& c = gClashes[i];
    if (!c.empty())
      throw BuildError(std::min_element(c.begin(), c.end(), [](auto& a, auto& b) { return a.seq < b.seq; })->message);
    if (faults[i]) std::rethrow_exception(faults[i]);
  }
}

}  // namespace assetgen
