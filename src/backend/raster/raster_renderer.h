// The engine's Renderer on our rasteriser, into a pixel target of the
// platform's (a window surface, a headless frame, a browser canvas's pixels).
#pragma once

#include <memory>
#include <string>

#include "backend/raster/decode_ahead.h"
#include "backend/raster/soft_raster.h"
#include "engine/renderer.h"

namespace gp {

// Text set into pixels by the platform (SDL_ttf on the desktop).
class TextRasteriser {
 public:
  virtual ~TextRasteriser() = default;
  // The text as a premultiplied picture, and its width (0 for an empty text,
  // whose picture keeps the line's height). False and a message on failure.
  virtual bool rasterise(const std::string& utf8, const TextStyle& style, SoftImage& out, int& width,
                         std::string& error) = 0;
};

class RasterRenderer : public Renderer {
 public:
  // `target` is not owned; `threads` as SoftCanvas takes them; `text` (not
  // owned, may be null: texts fail with a message) sets the texts.
  RasterRenderer(const PixelTarget& target, int threads = 0, TextRasteriser* text = nullptr);
  ~RasterRenderer() override;

  // Decoded once, straight into the rasteriser's format, or mapped from the
  // pre-decoded companion beside the file.
  TexturePtr loadTexture(const std::string& path, std::string& error) override;
  // Decoded on the workers of decodeAhead(), when it was given some.
  void prepareTexture(const std::string& path) override;
  void dropPrepared() override;
  // Workers that decode prepared pictures (0, the default: none, and a
  // prepared picture is decoded when it is loaded).
  void decodeAhead(int workers);
  TexturePtr renderText(const std::string& utf8, const TextStyle& style, std::string& error) override;
  void beginFrame(Color clear) override;
  void drawTexture(const Texture& tex, const SrcRect& src, const Quad& dst, Color tint, BlendMode blend) override;
  void fillQuad(const Quad& dst, Color color, BlendMode blend) override;
  // Draws the frame into the target, unless it equals the one before.
  void endFrame() override;
  bool frameChanged() const override;
  void dropFrameCaches() override;
  int outputWidth() const override { return canvas_->target().width; }
  int outputHeight() const override { return canvas_->target().height; }

  // Draws into `target` from now on (a window surface after a resize).
  void retarget(const PixelTarget& target);
  void setText(TextRasteriser* text) { text_ = text; }
  SoftCanvas& canvas() { return *canvas_; }

 private:
  std::unique_ptr<SoftCanvas> canvas_;
  TextRasteriser* text_;
  std::unique_ptr<DecodeAhead> ahead_;
};

}  // namespace gp
