// The engine's Renderer in a page: our rasteriser into a block of pixels that
// the page puts on its canvas; text set by the browser's canvas.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/renderer.h"

struct SDL_Surface;

namespace gp {

class SoftCanvas;

class WebRenderer : public Renderer {
 public:
  WebRenderer(int width, int height);
  ~WebRenderer() override;
  WebRenderer(const WebRenderer&) = delete;
  WebRenderer& operator=(const WebRenderer&) = delete;

  TexturePtr loadTexture(const std::string& path, std::string& error) override;
  TexturePtr renderText(const std::string& utf8, const TextStyle& style, std::string& error) override;
  void beginFrame(Color clear) override;
  void drawTexture(const Texture& tex, const SrcRect& src, const Quad& dst, Color tint, BlendMode blend) override;
  void fillQuad(const Quad& dst, Color color, BlendMode blend) override;
  void endFrame() override;
  void dropFrameCaches() override;
  int outputWidth() const override { return width_; }
  int outputHeight() const override { return height_; }

  // A new size of the canvas in device pixels; the next frame is drawn in full.
  void resize(int width, int height);
  // False when the last frame equalled the one before.
  bool frameChanged() const;
  // Hands the last frame to the page's canvas (RGBA bytes).
  void present();

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;  // ARGB, what the rasteriser draws into
  std::vector<uint8_t> rgba_;     // the same as the canvas takes it
  SDL_Surface* surface_ = nullptr;
  std::unique_ptr<SoftCanvas> canvas_;
};

}  // namespace gp
