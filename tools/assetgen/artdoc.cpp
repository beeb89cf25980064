/*
 * Loads an SVG picture, with shared art pasted in, and renders chosen regions or single elements
 * of it to pixel surfaces. The constructor expands the includes once and keeps both the text and a
 * parsed handle; plain renders use that handle, while renders that hide something parse the text
 * again with extra style rules. Regions and boxes are in the units of the picture's viewBox, and
 * pixel sizes are given separately, so the scale follows from the two. Failures are thrown as
 * BuildError naming the picture. The free functions at the end crop, measure and compare finished
 * surfaces.
 */
#include "artdoc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace assetgen {

namespace {

using Handle = SvgHandle;

std::string errorText(GError* err) { return takeError(err); }

Handle parse(const std::string& text, const std::string& css, const std::string& name) {
  GError* err = nullptr;
  Handle h = parseSvg(text, name);
  if (!css.empty() &&
      !rsvg_handle_set_stylesheet(h.get(), reinterpret_cast<const guint8*>(css.data()), css.size(), &err))
    throw BuildError(name + ": stylesheet: " + errorText(err));
  return h;
}

// Returns an empty string when nothing is to be hidden, which lets render() use the handle it
// already has. The `!important` is there to win over display settings in the picture's own styles.
std::string hideRules(bool hideFrames, const std::vector<std::string>& hidden) {
  std::string css;
  if (hideFrames) css += ".frame { display: none !important; }\n";
  for (const auto& id : hidden) css += "#" + id + " { display: none !important; }\n";
  return css;
}

// Replaces every `<!--#include "FILE"-->` (FILE relative to `dir`) by the inside
// of FILE's root <svg> element, so pictures can share art (one level deep).
std::string expandIncludes(const std::string& text, const fs::path& dir, const std::string& name) {
  static const std::string open = "<!--#include \"";
  std::string out;
  size_t pos = 0;
  // The search runs over `text` alone, never over what was pasted into `out`, so an include inside
  // an included file stays a plain comment.
  for (size_t at; (at = text.find(open, pos)) != std::string::npos;) {
    const size_t q = text.find('"', at + open.size());
    // A missing closing quote is passed on as npos, so one check covers both kinds of unterminated
    // include.
    const size_t end = q == std::string::npos ? q : text.find("-->", q);
    if (end == std::string::npos) throw BuildError(name + ": unterminated include");
    const fs::path file = dir / text.substr(at + open.size(), q - at - open.size());
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) throw BuildError(name + ": included file " + file.string() + " is missing");
    const std::string inc = readFile(file);
    const size_t root = inc.find("<svg");
    const size_t body = root == std::string::npos ? root : inc.find('>', root);
    const size_t close = inc.rfind("</svg>");
    if (body == std::string::npos || close == std::string::npos || close < body)
      throw BuildError(name + ": included file " + file.string() + " has no <svg> root");
    out.append(text, pos, at - pos);
    // Copies what lies strictly between the root's opening and closing tags: for `<svg>ab</svg>`,
    // body is 4 and close is 7, so two characters are taken.
    out.append(inc, body + 1, close - body - 1);
    pos = end + 3;
  }
  out.append(text, pos, std::string::npos);
  return out;
}

uint32_t* row(cairo_surface_t* s, int y) {
  // The stride counts bytes and may exceed width * 4, so it is added before the cast to pixels.
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
}

}  // namespace

ArtDoc::ArtDoc(const fs::path& file) : path_(file), name_(file.filename().string()) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) throw BuildError(file.string() + ": picture SVG is missing");
  text_ = expandIncludes(readFile(file), file.parent_path(), file.string());
  base_ = parse(text_, {}, path_.string());
  RsvgHandle* h = base_.get();
  gboolean hasW = FALSE, hasH = FALSE, hasVb = FALSE;
  RsvgLength lw{}, lh{};
  RsvgRectangle vb{};
  rsvg_handle_get_intrinsic_dimensions(h, &hasW, &lw, &hasH, &lh, &hasVb, &vb);
  // The viewBox defines the picture units for every region and box, so a picture without a usable
  // one is refused at once.
  if (!hasVb || vb.width <= 0 || vb.height <= 0) throw BuildError(path_.string() + ": SVG needs a viewBox");
  viewBox_ = {vb.x, vb.y, vb.width, vb.height};
}

bool ArtDoc::has(const std::string& id) const { return rsvg_handle_has_sub(base_.get(), ("#" + id).c_str()); }

void ArtDoc::require(const std::string& id, const std::string& what) const {
  if (!has(id)) throw BuildError(path_.string() + ": no element id=\"" + id + "\" (" + what + ")");
}

Surface ArtDoc::render(const Box& region, int pw, int ph, const std::string& id,
                       const std::vector<std::string>& hidden) const {
  if (region.w <= 0 || region.h <= 0) throw BuildError(path_.string() + ": empty render region");
  // Elements of class `frame` are hidden only when the whole picture is drawn; asking for one
  // element by id leaves them visible.
  const std::string css = hideRules(id.empty(), hidden);
  // The stylesheet goes onto a newly parsed handle, so hidden elements do not stay hidden in later
  // renders from `base_`.
  Handle styled = css.empty() ? Handle() : parse(text_, css, path_.string());
  RsvgHandle* h = css.empty() ? base_.get() : styled.get();
  Surface s = makeSurface(pw, ph);
  cairo_t* cr = cairo_create(s.get());
  // Cairo applies the later translate to points first, then the scale. With region.x 10, region.w
  // 20 and pw 40, picture x 15 lands on pixel (15 - 10) * 2 = 10.
  cairo_scale(cr, pw / region.w, ph / region.h);
  cairo_translate(cr, -region.x, -region.y);
  // A viewport equal to the viewBox keeps one drawing unit equal to one picture unit.
  RsvgRectangle vp{viewBox_.x, viewBox_.y, viewBox_.w, viewBox_.h};
  GError* err = nullptr;
  std::string sub = id.empty() ? std::string() : "#" + id;
  gboolean ok = rsvg_handle_render_layer(h, cr, id.empty() ? nullptr : sub.c_str(), &vp, &err);
  // The status must be read before the context is destroyed.
  cairo_status_t st = cairo_status(cr);
  cairo_destroy(cr);
  if (!ok) throw BuildError(path_.string() + ": cannot render " + (id.empty() ? "picture" : "#" + id) + ": " +
                            errorText(err));
  if (st != CAIRO_STATUS_SUCCESS) throw BuildError(path_.string() + ": cairo: " + cairo_status_to_string(st));
  cairo_surface_flush(s.get());
  return s;
}

Box ArtDoc::inkBox(const std::string& id) const {
  RsvgHandle* h = base_.get();
  RsvgRectangle vp{viewBox_.x, viewBox_.y, viewBox_.w, viewBox_.h};
  RsvgRectangle ink{}, logical{};
  GError* err = nullptr;
  if (!rsvg_handle_get_geometry_for_layer(h, ("#" + id).c_str(), &vp, &ink, &logical, &err))
    throw BuildError(path_.string() + ": no geometry for #" + id + ": " + errorText(err));
  return {ink.x, ink.y, ink.width, ink.height};
}

// Draws one element and throws if any of its pixels falls outside `region`. It renders a larger
// area around the region, looks for ink in the margin, then cuts the wanted part out of that same
// render.
Surface ArtDoc::renderInside(const std::string& id, const Box& region, int pw, int ph,
                             const std::string& what) const {
  require(id, what);
  const double sx = pw / region.w, sy = ph / region.h;
  Box ink = inkBox(id);
  // Extend the render beyond the region far enough to see every pixel of the element.
  auto extend = [](double beyond, double scale) {
    // Ink reaching 3.2 pixels beyond an edge gives ceil(3.2) + 2 = 6 pixels of margin. Ink that
    // ends inside gives a negative distance and still gets the minimum of 2; the upper limit
    // bounds the surface size.
    double px = std::ceil(beyond * scale) + 2;
    return static_cast<int>(std::clamp(px, 2.0, 4096.0));
  };
  const int l = extend(region.x - ink.x, sx);
  const int t = extend(region.y - ink.y, sy);
  const int r = extend(ink.x + ink.w - (region.x + region.w), sx);
  const int b = extend(ink.y + ink.h - (region.y + region.h), sy);
  // The margins are whole pixels turned back into picture units, so the scale is unchanged and the
  // region starts exactly at pixel (l, t).
  Box big{region.x - l / sx, region.y - t / sy, (pw + l + r) / sx, (ph + t + b) / sy};
  Surface s = render(big, pw + l + r, ph + t + b, id);
  long outside = 0;
  int fx = 0, fy = 0;
  const int bw = pw + l + r, bh = ph + t + b;
  for (int y = 0; y < bh; ++y) {
    const uint32_t* p = row(s.get(), y);
    for (int x = 0; x < bw; ++x) {
      // The top byte is alpha, so even the faintest antialiased pixel counts as ink.
      if (!(p[x] >> 24)) continue;
      if (x >= l && x < l + pw && y >= t && y < t + ph) continue;
      if (!outside++) fx = x, fy = y;
    }
  }
  if (outside) {
    char where[128];
    // Adding 0.5 reports the centre of the pixel, converted back to picture units.
    std::snprintf(where, sizeof where, "(%.1f, %.1f)", big.x + (fx + 0.5) / sx, big.y + (fy + 0.5) / sy);
    char rect[128];
    std::snprintf(rect, sizeof rect, "%.1f,%.1f %.1fx%.1f", region.x, region.y, region.w, region.h);
    throw BuildError(path_.string() + ": " + what + ": element #" + id + " leaves its rectangle (" + rect +
                     " in picture units): " + std::to_string(outside) + " pixels outside, first at picture " +
                     where);
  }
  return crop(s.get(), {l, t, pw, ph});
}

Surface crop(cairo_surface_t* s, const PixRect& r) {
  Surface out = makeSurface(r.w, r.h);
  cairo_t* cr = cairo_create(out.get());
  // SOURCE copies colour and alpha as they are instead of blending them onto the new surface.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, s, -r.x, -r.y);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(out.get());
  return out;
}

PixRect alphaBounds(cairo_surface_t* s) {
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  // The bounds start inside out, so the first inked pixel sets all four. If x1 is still -1 after
  // the scan there was no ink, and the result is an empty rectangle.
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y) {
    const uint32_t* p = row(s, y);
    for (int x = 0; x < w; ++x)
      if (p[x] >> 24) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  }
  if (x1 < 0) return {};
  // Both ends are inclusive, hence the + 1: ink in columns 3 to 5 is 3 wide.
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool samePixels(cairo_surface_t* a, cairo_surface_t* b) {
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
  if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return false;
  // Rows are compared over width * 4 bytes only, since padding up to the stride is not part of the
  // picture and the two strides may differ.
  for (int y = 0; y < h; ++y)
    if (std::memcmp(row(a, y), row(b, y), static_cast<size_t>(w) * 4)) return false;
  return true;
}

}  // namespace assetgen
