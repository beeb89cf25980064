#include "backend/web/web_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <SDL.h>

#include "backend/sdl/picture_file.h"
#include "backend/sdl/soft_raster.h"
#include "backend/web/web_js.h"

namespace gp {
namespace {

class WebTexture : public Texture, public std::enable_shared_from_this<WebTexture> {
 public:
  SoftImage soft;
};

uint32_t byteOf(double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

}  // namespace

WebRenderer::WebRenderer(int width, int height) {
  resize(width, height);
  canvas_ = std::make_unique<SoftCanvas>(surface_, 1);
}

WebRenderer::~WebRenderer() {
  canvas_.reset();
  SDL_FreeSurface(surface_);
}

void WebRenderer::resize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  pixels_.assign(size_t(width_) * size_t(height_), 0xff000000u);
  rgba_.assign(pixels_.size() * 4, 0);
  SDL_Surface* old = surface_;
  surface_ = gpWrapPixels(pixels_.data(), width_, height_);
  if (canvas_) {
    canvas_->retarget(surface_);
    canvas_->invalidate();
  }
  SDL_FreeSurface(old);
}

TexturePtr WebRenderer::loadTexture(const std::string& path, std::string& error) {
  auto t = std::make_shared<WebTexture>();
  if (!loadPicture(path, t->soft, error)) return nullptr;
  t->width = t->soft.width;
  t->height = t->soft.height;
  return t;
}

TexturePtr WebRenderer::renderText(const std::string& utf8, const TextStyle& style, std::string& error) {
  const uint32_t rgba = byteOf(style.color.r) << 24 | byteOf(style.color.g) << 16 | byteOf(style.color.b) << 8 |
                        byteOf(style.color.a);
  int w = 0, h = 0;
  // Straight-alpha RGBA bytes from the page's canvas, ours to free.
  // The browser finds the face: the page loads a subset of each family the game asks for.
  const std::string family = style.family.empty() ? "Noto Sans" : style.family;
  uint8_t* px = gp_js_text(utf8.c_str(), family.c_str(), style.pixelSize, style.bold ? 1 : 0,
                           style.rightToLeft ? 1 : 0, style.wrapPixels, rgba, &w, &h);
  if (!px || w <= 0 || h <= 0) {
    std::free(px);
    error = "the browser could not set the text \"" + utf8 + "\"";
    return nullptr;
  }
  auto t = std::make_shared<WebTexture>();
  t->soft.width = w;
  t->soft.height = h;
  t->soft.pixels.resize(size_t(w) * size_t(h));
  uint32_t* dst = t->soft.pixels.data();
  for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
    const uint8_t* p = px + i * 4;
    const uint32_t a = p[3];
    auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
    dst[i] = a << 24 | pm(p[0]) << 16 | pm(p[1]) << 8 | pm(p[2]);
  }
  std::free(px);
  t->soft.findRuns();
  // Empty text keeps its line height and no width, as the desktop's does.
  t->width = utf8.empty() ? 0 : w;
  t->height = h;
  return t;
}

void WebRenderer::beginFrame(Color clear) { canvas_->clear(clear); }

void WebRenderer::drawTexture(const Texture& tex, const SrcRect& src, const Quad& dst, Color tint, BlendMode blend) {
  const auto* t = dynamic_cast<const WebTexture*>(&tex);
  if (!t || tex.width <= 0 || tex.height <= 0 || src.w <= 0 || src.h <= 0) return;
  canvas_->quad(t->shared_from_this(), &t->soft, src, dst, tint, blend);
}

void WebRenderer::fillQuad(const Quad& dst, Color color, BlendMode blend) {
  canvas_->quad(nullptr, nullptr, {}, dst, color, blend);
}

void WebRenderer::endFrame() { canvas_->flush(); }

void WebRenderer::dropFrameCaches() { canvas_->invalidate(); }

bool WebRenderer::frameChanged() const { return canvas_->changed(); }

void WebRenderer::present() {
  // ARGB words (bytes B, G, R, A in memory) to the canvas's R, G, B, A.
  const uint32_t* s = pixels_.data();
  uint8_t* d = rgba_.data();
  for (size_t i = 0, n = pixels_.size(); i < n; ++i, d += 4) {
    const uint32_t c = s[i];
    d[0] = uint8_t(c >> 16);
    d[1] = uint8_t(c >> 8);
    d[2] = uint8_t(c);
    d[3] = 255;
  }
  gp_js_present(rgba_.data(), width_, height_);
}

}  // namespace gp
