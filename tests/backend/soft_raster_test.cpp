#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "backend/sdl/soft_raster.h"
#include "engine/display.h"

namespace gp {
namespace {

// The spans drawn several pixels at a time must give exactly the pixels of
// the per-pixel loops: every blend mode with every kind of tint, over spans
// of every length, unscaled, half-texel, scaled, mirrored and rotated, inside
// a region and clamped at its edges.
TEST(SoftRaster, VectorSpansMatchTheScalarOnes) {
  if (!rasterVectorised()) GTEST_SKIP() << "no vector spans on this machine";
  std::mt19937 rng(7);
  // Premultiplied texels: transparent, opaque and in between, with runs of each.
  SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 37, 29, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < pic->h; ++y)
    for (int x = 0; x < pic->w; ++x) {
      const uint32_t kind = (x / 5 + y / 4) % 4;
      const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : rng() % 256;
      static_cast<Uint32*>(pic->pixels)[y * pic->pitch / 4 + x] = a << 24 | (rng() & 0xffffff);
    }
  const SoftImage img = toSoftImage(pic);
  SDL_FreeSurface(pic);

  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 96, 80, 32, SDL_PIXELFORMAT_ARGB8888);
  std::vector<Uint32> backdrop(size_t(s->h) * size_t(s->pitch / 4));
  for (Uint32& p : backdrop) p = rng();  // alpha too: Add and Subtract must keep it
  auto draw = [&](bool scalar, const SrcRect& src, const Quad& q, Color tint, BlendMode mode) {
    std::copy(backdrop.begin(), backdrop.end(), static_cast<Uint32*>(s->pixels));
    rasterScalarOnly(scalar);
    rasterQuad(s, &img, src, q, tint, mode);
    rasterScalarOnly(false);
    return std::vector<Uint32>(static_cast<Uint32*>(s->pixels), static_cast<Uint32*>(s->pixels) + backdrop.size());
  };

  const SrcRect srcs[] = {{0, 0, 37, 29}, {3, 2, 21, 13}, {5.5, 4.25, 9.5, 11}};
  const Color tints[] = {{1, 1, 1, 1}, {1, 1, 1, 0.55}, {0.9, 0.3, 0.6, 0.8}, {0.2, 1, 0.5, 1}};
  const BlendMode modes[] = {BlendMode::Normal, BlendMode::Add, BlendMode::Subtract};
  struct Place {
    const char* name;
    Affine m;
  };
  const Place places[] = {
      {"unscaled", Affine::translate(4, 3)},
      {"half texel down", Affine::translate(4, 3.5)},
      {"scaled", Affine::translate(2.3, 1.7) * Affine::scale(2.35, 1.6)},
      {"shrunk", Affine::translate(6, 5) * Affine::scale(0.7, 0.45)},
      {"mirrored", Affine::translate(90, 4) * Affine::scale(-1.8, 2.2)},
      {"rotated", Affine::translate(48, 8) * Affine::rotate(27) * Affine::scale(1.9, 1.7)},
      {"quarter turn", Affine::translate(80, 6) * Affine::rotate(90) * Affine::scale(1.5, 2)},
      {"turned back", Affine::translate(60, 70) * Affine::rotate(-150) * Affine::scale(1.3, 0.8)},
  };
  int cases = 0, drawn = 0;
  for (const Place& p : places)
    for (const SrcRect& src : srcs)
      for (const Color& tint : tints)
        for (BlendMode mode : modes)
          // Widths 1 to 9 pixels cover every remainder of the vector width.
          for (double w : {src.w, 1.0, 2.0, 3.0, 5.0, 6.0, 7.0, 9.0}) {
            SCOPED_TRACE(::testing::Message() << p.name << ", src " << src.x << "," << src.y << " " << src.w << "x"
                                              << src.h << ", tint " << tint.r << "," << tint.g << "," << tint.b
                                              << "," << tint.a << ", mode " << int(mode) << ", width " << w);
            const SrcRect part{src.x, src.y, std::min(w, src.w), src.h};
            const Quad q = boxQuad(p.m, 0, 0, part.w, part.h);
            const auto want = draw(true, part, q, tint, mode);
            const auto got = draw(false, part, q, tint, mode);
            const auto at = std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin();
            ASSERT_EQ(at, std::ptrdiff_t(got.size())) << "first at (" << at % (s->pitch / 4) << ", "
                                                      << at / (s->pitch / 4) << "): " << std::hex << got[size_t(at)]
                                                      << " for " << want[size_t(at)];
            ++cases;
            if (want != backdrop) ++drawn;
          }
  SDL_FreeSurface(s);
  EXPECT_GT(drawn, cases * 9 / 10);
}

}  // namespace
}  // namespace gp
