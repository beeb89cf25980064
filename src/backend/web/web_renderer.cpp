#include "backend/web/web_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "backend/web/web_js.h"

namespace gp {
namespace {

uint32_t byteOf(double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

}  // namespace

bool WebText::rasterise(const std::string& utf8, const TextStyle& style, SoftImage& out, int& width,
                        std::string& error) {
  const uint32_t rgba = byteOf(style.color.r) << 24 | byteOf(style.color.g) << 16 | byteOf(style.color.b) << 8 |
                        byteOf(style.color.a);
  // The browser finds the face: the page loads a subset of each family the game asks for.
  const std::string family = style.family.empty() ? "Noto Sans" : style.family;
  int w = 0, h = 0;
  // Straight-alpha RGBA bytes from the page's canvas, ours to free.
  uint8_t* px = gp_js_text(utf8.c_str(), family.c_str(), style.pixelSize, style.bold ? 1 : 0,
                           style.rightToLeft ? 1 : 0, style.wrapPixels, rgba, &w, &h);
  if (!px || w <= 0 || h <= 0) {
    std::free(px);
    error = "the browser could not set the text \"" + utf8 + "\"";
    return false;
  }
  out.width = w;
  out.height = h;
  out.pixels.resize(size_t(w) * size_t(h));
  uint32_t* dst = out.pixels.data();
  for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
    const uint8_t* p = px + i * 4;
    const uint32_t a = p[3];
    auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
    dst[i] = a << 24 | pm(p[0]) << 16 | pm(p[1]) << 8 | pm(p[2]);
  }
  std::free(px);
  out.findRuns();
  width = utf8.empty() ? 0 : w;  // empty text keeps its line height and no width
  return true;
}

PixelTarget WebRenderer::target(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  pixels_.assign(size_t(width) * size_t(height), 0xff000000u);
  rgba_.assign(pixels_.size() * 4, 0);
  PixelTarget t;
  t.pixels = pixels_.data();
  t.width = width;
  t.height = height;
  t.stride = width * 4;
  return t;
}

WebRenderer::WebRenderer(int width, int height) : RasterRenderer(target(width, height), 1) { setText(&text_); }

void WebRenderer::resize(int width, int height) {
  retarget(target(width, height));
  dropFrameCaches();
}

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
  gp_js_present(rgba_.data(), outputWidth(), outputHeight());
}

}  // namespace gp
