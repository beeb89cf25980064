// What the display tree needs from a drawing backend.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/geometry.h"

namespace gp {

// A texture owned by the renderer; released when the last reference goes.
class Texture {
 public:
  virtual ~Texture() = default;
  int width = 0;   // pixels
  int height = 0;  // pixels
};
using TexturePtr = std::shared_ptr<Texture>;

// What a text is set in; the renderer finds the face (font_resolver.h).
struct TextStyle {
  std::string family;     // empty: the renderer's default face
  std::string language;   // the face's language for regional glyphs ("ja", "zh-tw")
  double pixelSize = 16;  // font size in output pixels
  std::string script;     // ISO 15924 script tag ("Latn", "Arab", ...); empty: auto
  bool rightToLeft = false;
  bool bold = false;
  int wrapPixels = 0;  // >0: wrap lines at this width, centred
  Color color{0, 0, 0, 1};
};

// Four corners in output pixels: top-left, top-right, bottom-right, bottom-left.
using Quad = std::array<Vec2, 4>;

struct SrcRect {
  double x = 0, y = 0, w = 0, h = 0;  // pixels of the texture
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Loads a picture file; nullptr and a message on failure.
  virtual TexturePtr loadTexture(const std::string& path, std::string& error) = 0;
  // A hint that `path` will be loaded soon: a renderer that can decode ahead
  // starts now, and loadTexture(path) then takes what it made. The texture or
  // the failure that comes out is the same either way.
  virtual void prepareTexture(const std::string& path) { (void)path; }
  // Lets go of what was prepared and not loaded.
  virtual void dropPrepared() {}
  // Renders a line of text; nullptr and a message on failure.
  virtual TexturePtr renderText(const std::string& utf8, const TextStyle& style, std::string& error) = 0;
  virtual void beginFrame(Color clear) = 0;
  virtual void drawTexture(const Texture& tex, const SrcRect& src, const Quad& dst, Color tint,
                           BlendMode blend) = 0;
  virtual void fillQuad(const Quad& dst, Color color, BlendMode blend) = 0;
  virtual void endFrame() = 0;
  // Lets go of what is kept from the frames so far (composited layers, samples,
  // their draws and the pictures these hold); the next frame is drawn in full.
  virtual void dropFrameCaches() {}
  // False when the last frame equalled the one before it, so that nothing
  // was drawn and there is nothing new to present.
  virtual bool frameChanged() const { return true; }
  virtual int outputWidth() const = 0;
  virtual int outputHeight() const = 0;
};

}  // namespace gp
