// Plain pictures: every entry of assets/art/pictures.json is rendered from its
// SVG at its size (1x) and at twice that size (the "@2x" twin).
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "modules.h"
#include "pool.h"
#include "render.h"

namespace assetgen {

namespace {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct PictureEntry {
  std::string file;    // output name, relative to out
  std::string source;  // SVG, relative to src/art
  int w = 0, h = 0;    // size in 1x pixels
  // Optional: a window that must stay fully transparent, and the rectangle
  // outside of which every pixel must be opaque (a frame around a picture).
  bool hasWindow = false;
  Rect clear, opaqueOutside;
};

Rect readRect(const nlohmann::json& j, const std::string& what, const std::string& file) {
  if (!j.is_array() || j.size() != 4) throw BuildError("pictures.json: " + file + ": '" + what + "' must be [x, y, w, h]");
  return {j[0].get<int>(), j[1].get<int>(), j[2].get<int>(), j[3].get<int>()};
}

std::vector<PictureEntry> readManifest(const fs::path& manifest) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(readFile(manifest));
  } catch (const nlohmann::json::exception& e) {
    throw BuildError(manifest.string() + ": " + e.what());
  }
  if (!doc.contains("pictures") || !doc["pictures"].is_array())
    throw BuildError(manifest.string() + ": needs a \"pictures\" array");
  std::vector<PictureEntry> list;
  for (const auto& p : doc["pictures"]) {
    PictureEntry e;
    try {
      e.file = p.at("file").get<std::string>();
      e.source = p.at("source").get<std::string>();
      const auto& size = p.at("size");
      e.w = size.at(0).get<int>();
      e.h = size.at(1).get<int>();
      if (p.contains("window")) {
        e.hasWindow = true;
        e.clear = readRect(p["window"].at("clear"), "window.clear", e.file);
        e.opaqueOutside = readRect(p["window"].at("opaqueOutside"), "window.opaqueOutside", e.file);
      }
    } catch (const nlohmann::json::exception& ex) {
      throw BuildError(manifest.string() + ": bad entry " + p.dump() + ": " + ex.what());
    }
    if (e.w <= 0 || e.h <= 0) throw BuildError(manifest.string() + ": " + e.file + ": bad size");
    list.push_back(std::move(e));
  }
  return list;
}

uint32_t alphaAt(cairo_surface_t* s, int x, int y) {
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  return reinterpret_cast<const uint32_t*>(data + y * stride)[x] >> 24;
}

// The frame check at one scale: `clear` fully transparent, everything outside
// `opaqueOutside` fully opaque.
void checkWindow(cairo_surface_t* s, const PictureEntry& e, int scale, const std::string& name) {
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  auto inside = [scale](const Rect& r, int x, int y) {
    return x >= r.x * scale && x < (r.x + r.w) * scale && y >= r.y * scale && y < (r.y + r.h) * scale;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t a = alphaAt(s, x, y);
      if (inside(e.clear, x, y) && a != 0)
        throw BuildError(name + ": window pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                         ") is not transparent");
      if (!inside(e.opaqueOutside, x, y) && a != 255)
        throw BuildError(name + ": frame pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                         ") is not opaque");
    }
}

void buildOne(const fs::path& art, const fs::path& out, const PictureEntry& e) {
  fs::path svg = art / e.source;
  std::error_code ec;
  if (!fs::is_regular_file(svg, ec)) throw BuildError(svg.string() + ": SVG source of " + e.file + " is missing");
  std::string text = readFile(svg);
  for (int scale : {1, 2}) {
    fs::path target = out / e.file;
    if (scale == 2) target = twinName(target);
    Surface s = renderSvgText(text, e.w * scale, e.h * scale, svg.string());
    if (isEmpty(s.get())) throw BuildError(target.string() + ": rendered picture is empty (from " + svg.string() + ")");
    if (e.hasWindow) checkWindow(s.get(), e, scale, target.string());
    savePicture(s.get(), target);
  }
}

}  // namespace

void buildPictures(const fs::path& src, const fs::path& out) {
  const fs::path art = src / "art";
  std::vector<PictureEntry> list = readManifest(art / "pictures.json");
  // Every entry is built; the first failure in the manifest's order is reported.
  forEach(list.size(), [&](size_t i) { buildOne(art, out, list[i]); });
}

}  // namespace assetgen
