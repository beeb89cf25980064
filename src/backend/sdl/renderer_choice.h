// Which renderer the window draws with: SDL's accelerated one, or our
// rasteriser on the window surface. A software OpenGL (Mesa's llvmpipe,
// softpipe or swrast, SwiftShader) is no acceleration: on such a machine our
// rasteriser costs a fraction of the CPU, so "auto" takes it there.
#pragma once

#include <optional>
#include <string_view>

namespace gp {

enum class RendererMode { Auto, Soft, Gl };

// "auto", "soft" or "gl", in any case; nothing for anything else.
std::optional<RendererMode> parseRendererMode(std::string_view value);

// True for the GL_RENDERER string of an OpenGL drawn on the CPU.
bool isSoftwareGl(std::string_view glRenderer);

// Whether the window keeps an accelerated renderer it has made, given the
// mode, its GL_RENDERER string (empty when it is no OpenGL renderer) and
// whether SDL itself calls it a software renderer.
bool keepAcceleratedRenderer(RendererMode mode, std::string_view glRenderer, bool sdlSoftware);

}  // namespace gp
