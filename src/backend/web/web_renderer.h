// The engine's Renderer in a page: our rasteriser (RasterRenderer) into a
// block of pixels that the page puts on its canvas; text set by the browser's
// canvas (WebText).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/raster/raster_renderer.h"

namespace gp {

// Text in the browser's canvas, in the web font of the family the game asks for.
class WebText : public TextRasteriser {
 public:
  bool rasterise(const std::string& utf8, const TextStyle& style, SoftImage& out, int& width,
                 std::string& error) override;
};

// The pixels, made before the rasteriser that draws into them.
struct WebPixels {
  std::vector<uint32_t> pixels_;  // ARGB, what the rasteriser draws into
  std::vector<uint8_t> rgba_;     // the same as a 2-D canvas takes it (WebGL takes the ARGB)
};

class WebRenderer : private WebPixels, public RasterRenderer {
 public:
  WebRenderer(int width, int height);
  // A new size of the canvas in device pixels; the next frame is drawn in full.
  void resize(int width, int height);
  // Hands the last frame to the page's canvas.
  void present();

 private:
  PixelTarget target(int width, int height);
  WebText text_;
};

}  // namespace gp
