#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "backend/raster/soft_raster.h"
#include "backend/sdl/sdl_pictures.h"
#include "engine/display.h"

namespace gp {
namespace {

// The spans drawn several pixels at a time, and unrotated draws sharing each
// picture row between the target rows that read it (drawn whole or stripe by
// stripe), must give exactly the pixels of the plain per-pixel loops: every
// blend mode with every kind of tint, over spans of every length, unscaled,
// half-texel, scaled up and down, mirrored, rotated and clipped at the
// target's edges, inside a region and clamped at its edges.
TEST(SoftRaster, FastSpansMatchThePlainScalarOnes) {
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
  struct Way {
    const char* name;
    bool scalar, share;
    int bands;  // drawn band by band (16-row stripes dealt out in turn)
  };
  const Way plain{"plain scalar", true, false, 1};
  const Way ways[] = {{"vector", false, false, 1},
                      {"shared rows", true, true, 1},
                      {"vector, shared rows", false, true, 1},
                      {"vector, shared rows, in 3 bands", false, true, 3}};
  auto draw = [&](const Way& way, const SrcRect& src, const Quad& q, Color tint, BlendMode mode) {
    std::copy(backdrop.begin(), backdrop.end(), static_cast<Uint32*>(s->pixels));
    rasterScalarOnly(way.scalar);
    rasterShareRows(way.share);
    for (int b = 0; b < way.bands; ++b) rasterQuad(pixelTargetOf(s), &img, src, q, tint, mode, b, way.bands);
    rasterScalarOnly(false);
    rasterShareRows(true);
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
      {"grown a little", Affine::translate(3.3, 2.6) * Affine::scale(1.125, 1.125)},
      {"stretched across", Affine::translate(1.25, 7.5) * Affine::scale(2.6, 1)},
      {"narrowed, grown down", Affine::translate(8.6, 0.3) * Affine::scale(0.8, 2.7)},
      {"mirrored both ways", Affine::translate(92.4, 78.2) * Affine::scale(-2.3, -2.6)},
      {"off the top left", Affine::translate(-20.3, -9.6) * Affine::scale(2.2, 1.9)},
      {"off the bottom right", Affine::translate(60.7, 55.2) * Affine::scale(1.6, 1.5)},
      {"beyond every edge", Affine::translate(-5.5, -40.25) * Affine::scale(3.1, 6)},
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
            const auto want = draw(plain, part, q, tint, mode);
            for (const Way& way : ways) {
              const auto got = draw(way, part, q, tint, mode);
              const auto at = std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin();
              ASSERT_EQ(at, std::ptrdiff_t(got.size()))
                  << way.name << ": first at (" << at % (s->pitch / 4) << ", " << at / (s->pitch / 4)
                  << "): " << std::hex << got[size_t(at)] << " for " << want[size_t(at)];
            }
            ++cases;
            if (want != backdrop) ++drawn;
          }
  SDL_FreeSurface(s);
  EXPECT_GT(drawn, cases * 9 / 10);
}

// A first draw that hides every pixel of a stripe stands in for the clear
// under it. Wherever it may not (a pixel centre left out at an edge, a texel
// or the opacity short of opaque, another blend), the clear must still show:
// the target starts as noise, and clearing and drawing in order is the oracle.
TEST(SoftCanvas, AnOpaqueFirstDrawStandsInForTheClearOnlyWhereItHidesIt) {
  constexpr int W = 70, H = 50;  // stripes of 16 rows, the last one of 2
  SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      static_cast<Uint32*>(pic->pixels)[y * pic->pitch / 4 + x] = 0xff000000u | Uint32(x * 12) << 16 | Uint32(y * 25) << 8 | 0x70u;
  const SoftImage opaque = toSoftImage(pic);
  SoftImage decoded = opaque;  // as a JPEG comes: known opaque, one run a row
  decoded.opaqueRuns();
  static_cast<Uint32*>(pic->pixels)[9 * pic->pitch / 4 + 19] = 0xfe0a0a0au;
  const SoftImage almost = toSoftImage(pic);
  SDL_FreeSurface(pic);
  ASSERT_TRUE(opaque.opaque);
  ASSERT_TRUE(decoded.opaque);
  ASSERT_FALSE(almost.opaque);

  // The unit square onto target pixels [x0, x1] x [y0, y1].
  auto box = [](double x0, double y0, double x1, double y1) { return Quad{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}}; };
  const Color white{1, 1, 1, 1};
  struct Case {
    const char* name;
    const SoftImage* image;  // null: a colour fill
    SrcRect src;
    Quad q;
    Color tint;
    BlendMode mode;
  };
  const SrcRect whole{0, 0, 20, 10}, part{3.25, 1.5, 11.5, 6.75};
  const Case cases[] = {
      {"scaled over it all", &opaque, whole, box(-3.3, -2.7, 74.1, 58.3), white, BlendMode::Normal},
      {"known opaque", &decoded, part, box(-0.6, -1, 71.2, 50.4), white, BlendMode::Normal},
      {"edges just past the outer pixel centres", &opaque, whole, box(0.5, 0.5, 69.5001, 49.5001), white, BlendMode::Normal},
      {"right edge on the last centre", &opaque, whole, box(0.5, 0, 69.5, 50), white, BlendMode::Normal},
      {"left edge past the first centre", &opaque, whole, box(0.5001, 0, 70, 50), white, BlendMode::Normal},
      {"a row short at the bottom", &opaque, whole, box(0, 0, 70, 49.5), white, BlendMode::Normal},
      {"a row short at the top", &opaque, part, box(0, 0.5001, 70, 50), white, BlendMode::Normal},
      {"mirrored", &opaque, part, box(71, 51, -1, -1), white, BlendMode::Normal},
      {"turned, corners left out", &opaque, whole,
       boxQuad(Affine::translate(35, 25) * Affine::rotate(4) * Affine::translate(-36, -26), 0, 0, 72, 52), white,
       BlendMode::Normal},
      {"turned and large", &opaque, whole,
       boxQuad(Affine::translate(35, 25) * Affine::rotate(4) * Affine::translate(-45, -35), 0, 0, 90, 70), white,
       BlendMode::Normal},
      {"coloured tint", &opaque, whole, box(-1, -1, 71, 51), {0.4, 0.9, 0.7, 1}, BlendMode::Normal},
      {"opacity a rounding short of full", &opaque, whole, box(-1, -1, 71, 51), {1, 1, 1, 0.999}, BlendMode::Normal},
      {"nearly opaque", &opaque, whole, box(-1, -1, 71, 51), {1, 1, 1, 0.99}, BlendMode::Normal},
      {"one texel not opaque", &almost, whole, box(-1, -1, 71, 51), white, BlendMode::Normal},
      {"added", &opaque, whole, box(-1, -1, 71, 51), white, BlendMode::Add},
      {"subtracted", &opaque, whole, box(-1, -1, 71, 51), white, BlendMode::Subtract},
      {"colour", nullptr, {}, box(-1, -1, 71, 51), {0.3, 0.6, 0.2, 1}, BlendMode::Normal},
      {"colour not opaque", nullptr, {}, box(-1, -1, 71, 51), {0.3, 0.6, 0.2, 0.95}, BlendMode::Normal},
      {"colour a column short", nullptr, {}, box(0.6, -1, 71, 51), {0.3, 0.6, 0.2, 1}, BlendMode::Normal},
  };
  const Color back{0.2, 0.1, 0.3, 1};
  const Quad sprite = box(20.5, 12.25, 41, 30);
  std::mt19937 rng(3);
  auto pixels = [](SDL_Surface* s) {
    return std::vector<Uint32>(static_cast<Uint32*>(s->pixels), static_cast<Uint32*>(s->pixels) + s->h * s->pitch / 4);
  };
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* fresh = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
  for (const Case& c : cases)
    for (int threads : {1, 3}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", " << threads << " threads");
      rasterClear(pixelTargetOf(fresh), back);
      rasterQuad(pixelTargetOf(fresh), c.image, c.src, c.q, c.tint, c.mode);
      rasterQuad(pixelTargetOf(fresh), nullptr, {}, sprite, {0.9, 0.8, 0.1, 0.7}, BlendMode::Normal);
      for (int i = 0; i < H * s->pitch / 4; ++i) static_cast<Uint32*>(s->pixels)[i] = rng();
      SoftCanvas canvas(pixelTargetOf(s), threads);
      canvas.clear(back);
      canvas.quad(nullptr, c.image, c.src, c.q, c.tint, c.mode);
      canvas.quad(nullptr, nullptr, {}, sprite, {0.9, 0.8, 0.1, 0.7}, BlendMode::Normal);
      canvas.flush();
      const auto got = pixels(s), want = pixels(fresh);
      const auto at = std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin();
      EXPECT_EQ(at, std::ptrdiff_t(got.size())) << "first at (" << at % (s->pitch / 4) << ", " << at / (s->pitch / 4) << ")";
    }
  SDL_FreeSurface(fresh);
  SDL_FreeSurface(s);
}

}  // namespace
}  // namespace gp
