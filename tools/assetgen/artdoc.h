// A picture SVG whose elements can be rendered alone or left out, plus the
// pixel helpers the puzzle and sheet modules share.
#pragma once

#include <librsvg/rsvg.h>

#include <string>
#include <vector>

#include "render.h"

namespace assetgen {

// A rectangle in the picture's own coordinates (its viewBox units).
struct Box {
  double x = 0, y = 0, w = 0, h = 0;
};

// A rectangle of pixels.
struct PixRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};

// Used by one thread at a time: its questions and its renders without a
// stylesheet share one parsed document.
class ArtDoc {
 public:
  // Reads and parses `file`; BuildError when it is missing or not an SVG with a viewBox.
  // A comment `<!--#include "OTHER.svg"-->` is replaced by the inside of OTHER's
  // root element (path relative to `file`), so pictures can share art.
  explicit ArtDoc(const fs::path& file);

  const std::string& name() const { return name_; }
  Box viewBox() const { return viewBox_; }

  bool has(const std::string& id) const;
  // BuildError naming `what` when the element is missing.
  void require(const std::string& id, const std::string& what) const;

  // Renders `region` into pw x ph pixels. With an empty `id` the whole picture is
  // drawn, without the elements of class "frame" (sprite frames that are not part
  // of the picture); otherwise only the element `id`. Elements in `hidden` are left out.
  Surface render(const Box& region, int pw, int ph, const std::string& id = {},
                 const std::vector<std::string>& hidden = {}) const;

  // Renders element `id` alone into `region` and fails, naming `what`, when any of
  // its pixels fall outside the region.
  Surface renderInside(const std::string& id, const Box& region, int pw, int ph, const std::string& what) const;

  // The element's ink extents.
  Box inkBox(const std::string& id) const;

 private:
  fs::path path_;
  std::string name_;
  std::string text_;
  SvgHandle base_;  // without stylesheet: element and geometry questions
  Box viewBox_;
};

// Pixel helpers on ARGB32 surfaces.
Surface crop(cairo_surface_t* s, const PixRect& r);
// Smallest rectangle holding every pixel with alpha > 0 (empty when there is none).
PixRect alphaBounds(cairo_surface_t* s);
// True when the two surfaces have the same size and the same pixels.
bool samePixels(cairo_surface_t* a, cairo_surface_t* b);

}  // namespace assetgen
