// A renderer for engine tests: draws nothing, loads nothing; tests override
// what they watch.
#pragma once

#include <string>

#include "engine/renderer.h"

namespace gp {

class StubRenderer : public Renderer {
 public:
  TexturePtr loadTexture(const std::string&, std::string& error) override {
    error = "no pictures here";
    return nullptr;
  }
  TexturePtr renderText(const std::string&, const TextStyle&, std::string& error) override {
    error = "no text here";
    return nullptr;
  }
  void beginFrame(Color) override {}
  void drawTexture(const Texture&, const SrcRect&, const Quad&, Color, BlendMode) override {}
  void fillQuad(const Quad&, Color, BlendMode) override {}
  void endFrame() override {}
  int outputWidth() const override { return 480; }
  int outputHeight() const override { return 320; }
};

}  // namespace gp
