#include "backend/web/web_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "backend/web/web_js.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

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
  rgba_.clear();
  rgba_.shrink_to_fit();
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
  const uint32_t* s = pixels_.data();
  const size_t n = pixels_.size();
  // WebGL takes the ARGB words as they lie (its shader swaps red and blue).
  if (!gp_js_wants_rgba()) {
    gp_js_present(reinterpret_cast<const uint8_t*>(s), outputWidth(), outputHeight());
    return;
  }
  // ARGB words (bytes B, G, R, A in memory) to the 2-D canvas's R, G, B, A.
  rgba_.resize(n * 4);
  uint8_t* d = rgba_.data();
  size_t i = 0;
#if defined(__wasm_simd128__)
  const v128_t opaque = wasm_i32x4_splat(int32_t(0xff000000u));
  for (; i + 4 <= n; i += 4) {
    const v128_t v = wasm_v128_load(s + i);
    wasm_v128_store(d + i * 4, wasm_v128_or(wasm_i8x16_shuffle(v, v, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15), opaque));
  }
#endif
  for (; i < n; ++i) {
    const uint32_t c = s[i];
    d[i * 4] = uint8_t(c >> 16);
    d[i * 4 + 1] = uint8_t(c >> 8);
    d[i * 4 + 2] = uint8_t(c);
    d[i * 4 + 3] = 255;
  }
  gp_js_present(d, outputWidth(), outputHeight());
}

}  // namespace gp
