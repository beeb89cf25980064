// Small helpers over librsvg, cairo and SDL_image shared by every assetgen module.
#pragma once

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace assetgen {

namespace fs = std::filesystem;

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct SvgHandleDeleter {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
using SvgHandle = std::unique_ptr<RsvgHandle, SvgHandleDeleter>;

// The error's message (trimmed); frees the error.
std::string takeError(GError* err);
// Parses SVG text; throws BuildError naming `name` when it cannot.
SvgHandle parseSvg(const std::string& text, const std::string& name);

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

// --- Additional helpers ---

// The whole file as bytes; BuildError naming the file when missing or unreadable.
std::string readFile(const fs::path& p);

// Encoded picture bytes (same formats as savePng / saveJpeg).
std::string encodePng(cairo_surface_t* s, const std::string& nameForErrors);
std::string encodeJpeg(cairo_surface_t* s, const std::string& nameForErrors, int quality = 92);

// savePng or saveJpeg by the extension of `out` (.png, .jpg, .jpeg).
void savePicture(cairo_surface_t* s, const fs::path& out);

// Reads a PNG or JPEG into a new ARGB32 surface.
Surface loadImage(const fs::path& p);

// "name.png" -> "name@2x.png" (keeps any folder part).
fs::path twinName(const fs::path& p);

}  // namespace assetgen
