/*
 * Table-driven checks of how a renderer is picked: whether an OpenGL renderer string names a
 * software rasteriser, whether the accelerated renderer is kept for a given mode, and which words
 * parse to a mode. The tests share no state and each table row carries its expected answer, so
 * another driver is covered by adding a row.
 */
#include "backend/sdl/renderer_choice.h"

#include <gtest/gtest.h>

namespace gp {
namespace {

TEST(RendererChoice, SoftwareGlIsToldByItsRendererString) {
  struct Case {
    const char* renderer;
    bool software;
  };
  // The AMD row contains "LLVM" yet is hardware, so matching on that word alone would fail here.
  // The upper-case LLVMPIPE row needs the match to ignore case.
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa DRI swrast", true},
      {"Google SwiftShader", true},
      {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)", true},
      {"LLVMPIPE", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.7, DRM 3.49, 6.1.0-17-amd64)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"virgl (Intel)", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isSoftwareGl(c.renderer), c.software) << c.renderer;
}

TEST(RendererChoice, ModeDecidesOverTheRendererString) {
  struct Case {
    RendererMode mode;
    const char* renderer;
    bool sdlSoftware;
    bool keep;
  };
  // Gl keeps even llvmpipe and Soft refuses even an NVIDIA card; the string and the sdlSoftware
  // flag change the answer under Auto.
  const Case cases[] = {
      {RendererMode::Auto, "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false, true},
      {RendererMode::Auto, "llvmpipe (LLVM 15.0.6, 256 bits)", false, false},
      {RendererMode::Auto, "", false, true},  // not OpenGL (Direct3D, Metal): kept
      {RendererMode::Auto, "", true, false},  // SDL's own software renderer
      {RendererMode::Gl, "llvmpipe (LLVM 15.0.6, 256 bits)", false, true},
      {RendererMode::Gl, "", true, true},
      {RendererMode::Soft, "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keepAcceleratedRenderer(c.mode, c.renderer, c.sdlSoftware), c.keep)
        << static_cast<int>(c.mode) << " " << c.renderer << " " << c.sdlSoftware;
}

TEST(RendererChoice, ModeNames) {
  EXPECT_EQ(parseRendererMode("auto"), RendererMode::Auto);
  EXPECT_EQ(parseRendererMode("soft"), RendererMode::Soft);
  EXPECT_EQ(parseRendererMode("GL"), RendererMode::Gl);
  // "gl " and "softx" rule out trimming and prefix matching.
  for (const char* bad : {"", "opengl", "software", "gl ", "softx"}) EXPECT_FALSE(parseRendererMode(bad)) << bad;
}

}  // namespace
}  // namespace gp
