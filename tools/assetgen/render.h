// Small helpers over librsvg, cairo and SDL_image shared by every assetgen module.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <memory>
#include <string>

namespace assetgen {

namespace fs = std::filesystem;

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Thrown for every fault that must fail the build; the message names the file.
struct BuildError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A new transparent ARGB32 surface of w x h pixels.
Surface makeSurface(int w, int h);

// Renders an SVG document (file or in-memory text) so that its viewBox fills
// w x h pixels exactly (aspect not preserved: the art is drawn at its size).
Surface renderSvgFile(const fs::path& svg, int w, int h);
Surface renderSvgText(const std::string& svgText, int w, int h, const std::string& nameForErrors);

// Renders the SVG's viewBox region (vx, vy, vw, vh) into w x h pixels.
Surface renderSvgRegion(const std::string& svgText, double vx, double vy, double vw, double vh, int w,
                        int h, const std::string& nameForErrors);

// Writes PNG (keeps alpha) or JPEG (flattened on white, quality 92).
void savePng(cairo_surface_t* s, const fs::path& out);
void saveJpeg(cairo_surface_t* s, const fs::path& out);

// True when every pixel of the surface is fully transparent.
bool isEmpty(cairo_surface_t* s);

// Writes `data` to `out` only when the content differs (keeps timestamps of unchanged outputs).
void writeIfChanged(const fs::path& out, const std::string& data);

}  // namespace assetgen
