// Texts for our rasteriser set with SDL_ttf (loaded when the first text is
// drawn), in the faces a FontResolver finds.
#pragma once

#include <memory>

#include "backend/raster/raster_renderer.h"
#include "engine/font_resolver.h"

namespace gp {

class SdlRenderer;

class SdlText : public TextRasteriser {
 public:
  SdlText();
  ~SdlText() override;
  SdlText(const SdlText&) = delete;
  SdlText& operator=(const SdlText&) = delete;

  bool rasterise(const std::string& utf8, const TextStyle& style, SoftImage& out, int& width,
                 std::string& error) override;
  // Not owned; without one, or for a face that will not open, the default face.
  void setFontResolver(FontResolver* fonts);

 private:
  struct Surface;
  std::unique_ptr<Surface> surface_;  // a pixel for the renderer below, which only sets texts
  std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace gp
