/*
 * Matches a mode word, or a renderer's name against known software OpenGLs, in lower case, and
 * from these decides whether an accelerated renderer stays.
 */
#include "backend/sdl/renderer_choice.h"

#include <array>
#include <cctype>
#include <string>

namespace gp {

namespace {

std::string lowered(std::string_view s) {
  std::string out(s);
  // tolower() is undefined for a negative char, hence the cast for bytes above 127.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::optional<RendererMode> parseRendererMode(std::string_view value) {
  const std::string v = lowered(value);
  // The whole word must match: "GL" is taken, "gl " or an empty value is not.
  if (v == "auto") return RendererMode::Auto;
  if (v == "soft") return RendererMode::Soft;
  if (v == "gl") return RendererMode::Gl;
  return std::nullopt;
}

bool isSoftwareGl(std::string_view glRenderer) {
  // Mesa: "llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer"
  // (swrast); "Google SwiftShader"; ANGLE wraps them in "ANGLE (..., SwiftShader ...)".
  static constexpr std::array<std::string_view, 5> kSoftware = {"llvmpipe", "softpipe", "swrast", "swiftshader",
                                                                "software rasterizer"};
  // kSoftware is in lower case, so "SwiftShader" is found only once lowered.
  const std::string r = lowered(glRenderer);
  for (std::string_view word : kSoftware)
    if (r.find(word) != std::string::npos) return true;
  return false;
}

bool keepAcceleratedRenderer(RendererMode mode, std::string_view glRenderer, bool sdlSoftware) {
  switch (mode) {
    case RendererMode::Gl: return true;
    case RendererMode::Soft: return false;
    case RendererMode::Auto: break;
  }
  // An empty name contains none of the words, so without OpenGL sdlSoftware alone decides.
  return !sdlSoftware && !isSoftwareGl(glRenderer);
}

}  // namespace gp
