#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <SDL_image.h>

#include "backend/desktop/fontconfig_fonts.h"
#include "backend/headless/headless.h"
#include "backend/raster/soft_raster.h"
#include "backend/sdl/sdl_pictures.h"
#include "engine/display.h"

namespace gp {
namespace {

namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
};

Rgb rgb(uint32_t argb) { return {int(argb >> 16 & 255), int(argb >> 8 & 255), int(argb & 255)}; }

::testing::AssertionResult near(Rgb got, Rgb want, int tol = 24) {
  if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r
                                       << "," << want.g << "," << want.b << ")";
}

// Every case runs on both software paths.
class HeadlessRender : public ::testing::TestWithParam<HeadlessRaster> {
 protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/gp-backend-XXXXXX";
    dir_ = mkdtemp(tmpl);
    // 32 x 32 quadrants: red, green / blue, white.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    const SDL_Rect q[4] = {{0, 0, 16, 16}, {16, 0, 16, 16}, {0, 16, 16, 16}, {16, 16, 16, 16}};
    const Uint32 c[4] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff};
    for (int i = 0; i < 4; ++i) SDL_FillRect(s, &q[i], c[i]);
    IMG_SavePNG(s, (dir_ / "quads.png").c_str());
    // A white 16 x 16 centre in a half-transparent white ring in a fully
    // transparent border, whose colour channels are white too.
    SDL_FillRect(s, nullptr, 0x00ffffff);
    const SDL_Rect ring{4, 4, 24, 24}, centre{8, 8, 16, 16};
    SDL_FillRect(s, &ring, 0x80ffffff);
    SDL_FillRect(s, &centre, 0xffffffff);
    IMG_SavePNG(s, (dir_ / "halo.png").c_str());
    SDL_FreeSurface(s);
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  TexturePtr load(const std::string& name) {
    std::string err;
    TexturePtr t = display.renderer().loadTexture((dir_ / name).string(), err);
    EXPECT_TRUE(t) << err;
    return t;
  }
  Rgb at(Vec2 p) { return rgb(display.pixel(int(std::floor(p.x)), int(std::floor(p.y)))); }

  static inline fs::path dir_;
  HeadlessDisplay display{200, 120, GetParam()};
};

TEST_P(HeadlessRender, FillsRectAtItsPixels) {
  ASSERT_TRUE(display.ok()) << display.error();
  Renderer& r = display.renderer();
  r.beginFrame({0, 0, 0, 1});
  r.fillQuad(boxQuad(Affine::translate(20, 10), 0, 0, 40, 30), {1, 0, 0, 1}, BlendMode::Normal);
  r.endFrame();
  EXPECT_EQ(display.pixel(20, 10), 0xffff0000u);
  EXPECT_EQ(display.pixel(59, 39), 0xffff0000u);
  EXPECT_TRUE(near(rgb(display.pixel(40, 25)), {255, 0, 0}, 0));
  EXPECT_TRUE(near(rgb(display.pixel(19, 25)), {0, 0, 0}, 0));
  EXPECT_TRUE(near(rgb(display.pixel(40, 41)), {0, 0, 0}, 0));
  // Half-transparent fill blends with what is below.
  r.fillQuad(boxQuad(Affine::translate(100, 10), 0, 0, 20, 20), {1, 1, 1, 0.5}, BlendMode::Normal);
  r.endFrame();
  EXPECT_TRUE(near(rgb(display.pixel(110, 20)), {128, 128, 128}, 2));
}

// A frame equal to the last is not drawn (nothing new to present); a change to
// any draw, an invalidated screen, or one whose pixels were given back, is drawn in full.
TEST_P(HeadlessRender, AFrameEqualToTheLastIsNotDrawnAndAnyChangeIs) {
  ASSERT_TRUE(display.ok()) << display.error();
  TexturePtr tex = load("quads.png");
  ASSERT_TRUE(tex);
  Renderer& r = display.renderer();
  struct Step {
    const char* label;
    double alpha, x;
    bool invalidate, release, changed;
    Rgb at30x30;
  };
  const Step steps[] = {
      {"first frame", 1, 20, false, false, true, {255, 0, 0}},
      {"the same frame", 1, 20, false, false, false, {255, 0, 0}},
      {"the picture fades", 0.5, 20, false, false, true, {128, 0, 0}},
      {"the same again", 0.5, 20, false, false, false, {128, 0, 0}},
      {"the same after its pixels went back", 0.5, 20, false, true, true, {128, 0, 0}},
      {"the picture moves away", 0.5, 60, false, false, true, {0, 0, 0}},
      {"the screen was lost", 0.5, 60, true, false, true, {0, 0, 0}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.label);
    if (s.invalidate) r.dropFrameCaches();
    if (s.release) display.releaseFrame();
    r.beginFrame({0, 0, 0, 1});
    r.drawTexture(*tex, {0, 0, 32, 32}, boxQuad(Affine::translate(s.x, 20) * Affine::scale(2, 2), 0, 0, 32, 32),
                  {1, 1, 1, s.alpha}, BlendMode::Normal);
    r.endFrame();
    EXPECT_EQ(r.frameChanged(), s.changed);
    EXPECT_TRUE(near(at({30, 30}), s.at30x30, 2));
    EXPECT_TRUE(near(at({150, 100}), {0, 0, 0}, 0));
  }
}

TEST_P(HeadlessRender, PictureFollowsTheFullAffineTransform) {
  ASSERT_TRUE(display.ok()) << display.error();
  TexturePtr tex = load("quads.png");
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width, 32);
  EXPECT_EQ(tex->height, 32);
  const Affine centre = Affine::translate(100, 60);
  const Affine toCorner = Affine::translate(-16, -16);
  struct Case {
    const char* label;
    Affine m;
  };
  const Case cases[] = {
      {"scale 2", centre * Affine::scale(2, 2) * toCorner},
      {"rotation 90", centre * Affine::rotate(90) * Affine::scale(2, 2) * toCorner},
      {"mirrored x", centre * Affine::scale(-2, 2) * toCorner},
      {"rotation 30, mirrored y, non-uniform", centre * Affine::rotate(30) * Affine::scale(1.5, -2) * toCorner},
      {"rotation -45, non-uniform", centre * Affine::rotate(-45) * Affine::scale(3, 1.5) * toCorner},
      {"both mirrored", centre * Affine::scale(-1.5, -1.5) * toCorner},
  };
  const Vec2 texel[4] = {{8, 8}, {24, 8}, {8, 24}, {24, 24}};
  const Rgb colour[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  Renderer& r = display.renderer();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    r.beginFrame({0, 0, 0, 1});
    r.drawTexture(*tex, {0, 0, 32, 32}, boxQuad(c.m, 0, 0, 32, 32), {1, 1, 1, 1}, BlendMode::Normal);
    r.endFrame();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(near(at(c.m.apply(texel[i])), colour[i])) << "quadrant " << i;
    EXPECT_TRUE(near(at(c.m.apply({-4, -4})), {0, 0, 0}, 0)) << "outside the picture";
  }
  // Anchored by hand: mirrored, the red top-left quadrant shows on the right.
  r.beginFrame({0, 0, 0, 1});
  r.drawTexture(*tex, {0, 0, 32, 32}, boxQuad(centre * Affine::scale(-2, 2) * toCorner, 0, 0, 32, 32),
                {1, 1, 1, 1}, BlendMode::Normal);
  r.endFrame();
  EXPECT_TRUE(near(at({116, 44}), {255, 0, 0}));
  EXPECT_TRUE(near(at({84, 44}), {0, 255, 0}));
  // A source region and a tint: only the blue quadrant, tinted half red.
  r.beginFrame({0, 0, 0, 1});
  r.drawTexture(*tex, {0, 16, 16, 16}, boxQuad(Affine::translate(10, 10), 0, 0, 40, 40), {1, 0.5, 0.5, 1},
                BlendMode::Normal);
  r.endFrame();
  EXPECT_TRUE(near(at({30, 30}), {0, 0, 128}, 4));
}

TEST_P(HeadlessRender, AddLightensAndSubtractDarkens) {
  ASSERT_TRUE(display.ok()) << display.error();
  TexturePtr quads = load("quads.png");
  TexturePtr halo = load("halo.png");
  ASSERT_TRUE(quads && halo);
  Renderer& r = display.renderer();
  const Rgb grey{128, 128, 128};
  const Quad box = boxQuad(Affine::translate(20, 20) * Affine::scale(2, 2), 0, 0, 32, 32);
  const Vec2 red{36, 36}, white{68, 68};

  r.beginFrame({0.5, 0.5, 0.5, 1});
  r.drawTexture(*quads, {0, 0, 32, 32}, box, {1, 1, 1, 1}, BlendMode::Add);
  r.endFrame();
  EXPECT_TRUE(near(at(red), {255, 128, 128}, 2));
  EXPECT_TRUE(near(at(white), {255, 255, 255}, 2));

  r.beginFrame({0.5, 0.5, 0.5, 1});
  r.drawTexture(*quads, {0, 0, 32, 32}, box, {1, 1, 1, 1}, BlendMode::Subtract);
  r.endFrame();
  for (Vec2 p : {red, white}) {
    const Rgb c = at(p);
    EXPECT_LE(c.r, grey.r);
    EXPECT_LE(c.g, grey.g);
    EXPECT_LE(c.b, grey.b);
    EXPECT_LT(c.r + c.g + c.b, 3 * 128 - 60);
  }
  EXPECT_TRUE(near(at(white), {0, 0, 0}, 2));
  if (display.subtractSupported()) {
    EXPECT_TRUE(near(at(red), {0, 128, 128}, 2));
  }

  // Transparent texels leave the background alone under every blend mode;
  // half-transparent ones lighten under Add and darken under Subtract.
  for (BlendMode mode : {BlendMode::Normal, BlendMode::Add, BlendMode::Subtract}) {
    SCOPED_TRACE(int(mode));
    r.beginFrame({0.5, 0.5, 0.5, 1});
    r.drawTexture(*halo, {0, 0, 32, 32}, box, {0.2, 0.6, 1, 1}, mode);
    r.fillQuad(boxQuad(Affine::translate(150, 20), 0, 0, 20, 20), {1, 1, 1, 0}, mode);
    r.endFrame();
    EXPECT_TRUE(near(at({22, 22}), grey, 2));
    EXPECT_TRUE(near(at({160, 30}), grey, 2));
    const Rgb ring = at({30, 30});
    if (mode == BlendMode::Add) {
      EXPECT_GT(ring.r + ring.g + ring.b, 3 * 128 + 60);
    }
    if (mode == BlendMode::Subtract) {
      EXPECT_LE(ring.r, 128);
      EXPECT_LE(ring.g, 128);
      EXPECT_LE(ring.b, 128);
      EXPECT_LT(ring.r + ring.g + ring.b, 3 * 128 - 60);
    }
  }
  // Subtracting a colour dims that colour's channels most.
  r.beginFrame({0.5, 0.5, 0.5, 1});
  r.fillQuad(boxQuad(Affine::translate(150, 20), 0, 0, 20, 20), {1, 0, 0, 1}, BlendMode::Subtract);
  r.endFrame();
  const Rgb dimmed = at({160, 30});
  EXPECT_LT(dimmed.r, 40);
  EXPECT_NEAR(dimmed.g, 128, 2);
  EXPECT_NEAR(dimmed.b, 128, 2);
}

TEST_P(HeadlessRender, RendersTextAndStandsInForAFaceThatWillNotOpen) {
  ASSERT_TRUE(display.ok()) << display.error();
  Renderer& r = display.renderer();
  std::string err;
  TextStyle style;
  style.pixelSize = 24;
  TexturePtr latin = r.renderText("Gravelpup", style, err);
  ASSERT_TRUE(latin) << err;
  EXPECT_GT(latin->width, 60);
  EXPECT_GE(latin->height, 24);
  EXPECT_LE(latin->height, 40);

  style.bold = true;
  TexturePtr bold = r.renderText("Gravelpup", style, err);
  ASSERT_TRUE(bold) << err;
  EXPECT_GT(bold->width, latin->width);

  // Faces come from the resolver; one that will not open gives way to the default face.
  struct Fixed : FontResolver {
    FontFace face;
    FontFace resolve(const FontRequest&, std::string_view) override { return face; }
  } fonts;
  display.setFontResolver(&fonts);
  const auto arabicFace = knownFontFile("Noto Sans Arabic");
  ASSERT_TRUE(arabicFace.has_value()) << "no Noto Sans Arabic file is installed (scripts/setup-deps.sh installs "
                                         "fonts-noto-core)";
  fonts.face = *arabicFace;
  TextStyle arabic;
  arabic.family = "Noto Sans Arabic";
  arabic.script = "Arab";
  arabic.rightToLeft = true;
  arabic.pixelSize = 24;
  EXPECT_TRUE(r.renderText("مرحبا", arabic, err)) << err;

  TextStyle wrapped;
  wrapped.wrapPixels = 80;
  TexturePtr two = r.renderText("one two three four", wrapped, err);
  ASSERT_TRUE(two) << err;
  EXPECT_LE(two->width, 80);
  EXPECT_GT(two->height, latin->height);

  TexturePtr empty = r.renderText("", TextStyle{}, err);
  ASSERT_TRUE(empty) << err;
  EXPECT_EQ(empty->width, 0);
  EXPECT_GT(empty->height, 0);

  // Black text on white leaves dark pixels where it is drawn.
  r.beginFrame({1, 1, 1, 1});
  r.drawTexture(*latin, {0, 0, double(latin->width), double(latin->height)},
                boxQuad(Affine::translate(10, 10), 0, 0, latin->width, latin->height), {1, 1, 1, 1},
                BlendMode::Normal);
  r.endFrame();
  int dark = 0;
  for (int y = 10; y < 10 + latin->height; ++y)
    for (int x = 10; x < 10 + latin->width; ++x) dark += rgb(display.pixel(x, y)).r < 64;
  EXPECT_GT(dark, 50);

  fonts.face = {"/nonexistent/NoSuchFont-Regular.ttf"};
  TextStyle missing = style;
  missing.family = "No Such Font";
  TexturePtr stand = r.renderText("Gravelpup", missing, err);
  ASSERT_TRUE(stand) << err;
  EXPECT_EQ(stand->width, bold->width);
  display.setFontResolver(nullptr);
  err.clear();
  EXPECT_FALSE(r.loadTexture((dir_ / "nothing.png").string(), err));
  EXPECT_NE(err.find("nothing.png"), std::string::npos) << err;
}

TEST_P(HeadlessRender, SavesTheFrameAsPng) {
  ASSERT_TRUE(display.ok()) << display.error();
  Renderer& r = display.renderer();
  r.beginFrame({0, 0, 1, 1});
  r.fillQuad(boxQuad(Affine::translate(0, 0), 0, 0, 10, 10), {1, 1, 0, 1}, BlendMode::Normal);
  r.endFrame();
  std::string err;
  const fs::path out = dir_ / "frame.png";
  ASSERT_TRUE(display.savePng(out.string(), err)) << err;
  SDL_Surface* back = IMG_Load(out.c_str());
  ASSERT_TRUE(back) << IMG_GetError();
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_ARGB8888, 0);
  EXPECT_EQ(argb->w, 200);
  EXPECT_EQ(argb->h, 120);
  const auto* px = static_cast<const uint32_t*>(argb->pixels);
  EXPECT_EQ(px[0] | 0xff000000u, 0xffffff00u);
  EXPECT_EQ(px[50 * argb->pitch / 4 + 50] | 0xff000000u, 0xff0000ffu);
  SDL_FreeSurface(argb);
  SDL_FreeSurface(back);
  EXPECT_FALSE(display.savePng("/nonexistent/dir/frame.png", err));
}

// The fast encoder loses nothing: every channel of every pixel, alpha
// included, reads back as written, at odd sizes too.
TEST(FastPng, ReadsBackExactly) {
  char tmpl[] = "/tmp/gp-png-XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  for (const auto& [w, h] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{301, 17}}) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
            Uint32(x * 37 + y) << 24 | Uint32(x * 5) << 16 | Uint32(y * 11 + x) << 8 | Uint32(x ^ y);
    std::string err;
    const fs::path file = dir / ("shot" + std::to_string(w) + ".png");
    ASSERT_TRUE(writeFastPng(pixelTargetOf(s), file.string(), err)) << err;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_TRUE(loaded) << IMG_GetError();
    SDL_Surface* back = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_EQ(back->w, w);
    ASSERT_EQ(back->h, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(static_cast<Uint32*>(back->pixels)[y * back->pitch / 4 + x],
                  static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x])
            << w << "x" << h << " at " << x << "," << y;
    SDL_FreeSurface(back);
    SDL_FreeSurface(loaded);
    SDL_FreeSurface(s);
  }
  std::string err;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
  EXPECT_FALSE(writeFastPng(pixelTargetOf(s), "/nonexistent/dir/x.png", err));
  EXPECT_NE(err.find("/nonexistent/dir/x.png"), std::string::npos);
  SDL_FreeSurface(s);
  fs::remove_all(dir);
}

// Sharing the rows out over threads must not change a single pixel: the same
// draws made one after another over the whole surface are the oracle.
TEST(SoftCanvas, ThreadedDrawingMatchesDrawingInOrder) {
  SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 24, 24, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x)
      static_cast<Uint32*>(pic->pixels)[y * pic->pitch / 4 + x] = Uint32(x * 10) << 24 | Uint32(y * 10) << 16 | 0x8040u;
  SoftImage img = toSoftImage(pic);
  SDL_FreeSurface(pic);
  struct Draw {
    Quad q;
    bool picture;
    Color tint;
    BlendMode mode;
  };
  // Spread over the screen, or clustered in one 16-row stripe as a burst of particles is.
  auto scene = [](bool clustered) {
    std::vector<Draw> draws;
    for (int i = 0; i < 200; ++i) {
      const Affine at = clustered ? Affine::translate(i * 7 % 320 - 10, 53 + i % 9 * 0.7)
                                  : Affine::translate(i * 7 % 320 - 10, i * 13 % 220 - 10);
      const Affine size = !clustered ? Affine::scale(1 + i % 5, i % 3 ? 2 : -1.5)
                          : i % 50 == 0 ? Affine::scale(6, 5)  // now and then one over many stripes
                                        : Affine::scale(0.25, i % 3 ? 0.25 : -0.2);
      const Affine m = at * Affine::rotate(i * 17) * size;
      const BlendMode mode = i % 7 == 0 ? BlendMode::Add : i % 11 == 0 ? BlendMode::Subtract : BlendMode::Normal;
      if (i % 4 == 0)
        draws.push_back({boxQuad(m, 0, 0, 10, 10), false, {0.9, 0.2, 0.4, 0.6}, mode});
      else
        draws.push_back({boxQuad(m, 0, 0, 20, 20), true, {1, 0.8, 0.6, 0.9}, mode});
    }
    return draws;
  };
  const Color back{0.3, 0.3, 0.3, 1};
  const SrcRect src{2, 2, 20, 20};
  auto pixels = [](SDL_Surface* s) {
    std::vector<Uint32> px(static_cast<Uint32*>(s->pixels), static_cast<Uint32*>(s->pixels) + s->h * s->pitch / 4);
    SDL_FreeSurface(s);
    return px;
  };
  auto inOrder = [&](const std::vector<Draw>& draws) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 301, 203, 32, SDL_PIXELFORMAT_ARGB8888);
    rasterClear(pixelTargetOf(s), back);
    for (const Draw& d : draws) rasterQuad(pixelTargetOf(s), d.picture ? &img : nullptr, src, d.q, d.tint, d.mode);
    return pixels(s);
  };
  auto onCanvas = [&](const std::vector<Draw>& draws, int threads) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 301, 203, 32, SDL_PIXELFORMAT_ARGB8888);
    {
      SoftCanvas canvas(pixelTargetOf(s), threads);
      canvas.clear(back);
      for (const Draw& d : draws) canvas.quad(nullptr, d.picture ? &img : nullptr, src, d.q, d.tint, d.mode);
      canvas.flush();
    }
    return pixels(s);
  };
  for (bool clustered : {false, true}) {
    SCOPED_TRACE(clustered ? "clustered" : "spread");
    const std::vector<Draw> draws = scene(clustered);
    const std::vector<Uint32> want = inOrder(draws);
    for (int threads : {1, 3, 4, 8}) EXPECT_EQ(onCanvas(draws, threads), want) << threads << " threads";
    EXPECT_NE(std::count(want.begin(), want.end(), want[0]), std::ptrdiff_t(want.size()));
  }
}

// Skipping the transparent runs of a picture must not change a pixel: the
// same draws with the runs forgotten (every texel visited) are the oracle.
TEST(SoftCanvas, SkippingTransparentRunsChangesNoPixel) {
  SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 64, 20, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 64; ++x) {
      // Opaque and soft bars with wide and narrow transparent gaps, a lone texel, a clear row.
      const bool on = y != 7 && ((x >= 3 && x < 9) || (x >= 30 && x < 33) || x == 45 || x >= 60);
      const Uint32 a = on ? (x % 3 ? 255u : 90u) : 0u;
      static_cast<Uint32*>(pic->pixels)[y * pic->pitch / 4 + x] = a << 24 | 0x20a0f0u;
    }
  const SoftImage withRuns = toSoftImage(pic);
  SDL_FreeSurface(pic);
  SoftImage without = withRuns;
  without.rowRuns.clear();
  without.runs.clear();
  ASSERT_GT(withRuns.runs.size(), 20u);
  auto draw = [](const SoftImage& img) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 160, 120, 32, SDL_PIXELFORMAT_ARGB8888);
    rasterClear(pixelTargetOf(s), {0.5, 0.5, 0.5, 1});
    const SrcRect srcs[] = {{0, 0, 64, 20}, {4.5, 2, 40, 12}, {31, 0, 33, 20}};
    const BlendMode modes[] = {BlendMode::Normal, BlendMode::Add, BlendMode::Subtract};
    for (int i = 0; i < 27; ++i) {
      const double sx = (i % 3 == 0 ? -1 : 1) * (0.4 + 0.37 * (i % 5)), sy = 0.5 + 0.31 * (i % 4);
      const Affine m = Affine::translate(80 + (i * 13 % 70) - 35 + 0.3 * i, (i * 29 % 100) + 0.45) * Affine::scale(sx * 2, sy * 2);
      rasterQuad(pixelTargetOf(s), &img, srcs[i % 3], boxQuad(m, 0, 0, 40, 12), {1, 0.9, 1, i % 2 ? 1 : 0.6}, modes[i / 9]);
    }
    std::vector<Uint32> px(static_cast<Uint32*>(s->pixels), static_cast<Uint32*>(s->pixels) + s->h * s->pitch / 4);
    SDL_FreeSurface(s);
    return px;
  };
  const auto want = draw(without);
  EXPECT_EQ(draw(withRuns), want);
  EXPECT_GT(std::count(want.begin(), want.end(), want[0]), 0);
}

// Frames drawn over a kept bottom layer, or not drawn at all, must equal the
// same frames drawn from scratch; any change to a kept draw shows at once.
TEST(SoftCanvas, KeptLayersAndUnchangedFramesMatchDrawingFromScratch) {
  SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      static_cast<Uint32*>(pic->pixels)[y * pic->pitch / 4 + x] =
          (x < 8 && y > 20 ? 0u : 0xff000000u) | Uint32(x * 6) << 16 | Uint32(y * 8) << 8 | 0x40u;
  auto back = std::make_shared<SoftImage>(toSoftImage(pic));
  SDL_FreeSurface(pic);
  struct Frame {
    double backAlpha, spriteX;
    bool changed;
    size_t kept;  // draws the kept layer stood for
  };
  const Frame frames[] = {
      {1, 10, true, 0},     // first frame: drawn in full, the backdrop held back
      {1, 20, true, 0},     // the same backdrop again: kept from here on
      {1, 30, true, 1},     // drawn over the kept layer
      {1, 30, false, 1},    // nothing changed: nothing drawn
      {0.5, 30, true, 0},   // the backdrop fades: drawn anew
      {0.5, 40, true, 0},
      {0.5, 50, true, 1},
  };
  auto draw = [&](SoftCanvas& c, const Frame& f) {
    c.clear({0.2, 0.1, 0.3, 1});
    c.quad(back, back.get(), {0, 0, 40, 30}, boxQuad(Affine::scale(5.2, 4.1), 0, 0, 40, 30), {1, 1, 1, f.backAlpha},
           BlendMode::Normal);
    c.quad(nullptr, nullptr, {}, boxQuad(Affine::translate(f.spriteX, 15), 0, 0, 12, 9), {0.9, 0.8, 0.1, 0.7},
           BlendMode::Normal);
    c.flush();
  };
  auto pixels = [](SDL_Surface* s) {
    return std::vector<Uint32>(static_cast<Uint32*>(s->pixels), static_cast<Uint32*>(s->pixels) + s->h * s->pitch / 4);
  };
  for (int threads : {1, 3}) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 211, 125, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* fresh = SDL_CreateRGBSurfaceWithFormat(0, 211, 125, 32, SDL_PIXELFORMAT_ARGB8888);
    SoftCanvas canvas(pixelTargetOf(s), threads);
    for (const Frame& f : frames) {
      SCOPED_TRACE(::testing::Message() << threads << " threads, backdrop alpha " << f.backAlpha << ", sprite at "
                                        << f.spriteX);
      draw(canvas, f);
      EXPECT_EQ(canvas.changed(), f.changed);
      if (f.changed) {
        EXPECT_EQ(canvas.keptDraws(), f.kept);
      }
      SoftCanvas reference(pixelTargetOf(fresh), 1);
      draw(reference, f);
      EXPECT_EQ(pixels(s), pixels(fresh));
    }
    canvas.invalidate();
    draw(canvas, frames[6]);
    EXPECT_TRUE(canvas.changed());
    EXPECT_EQ(canvas.keptDraws(), 0u);
    // Told to keep nothing: the layer goes at once and none is made, the
    // pixels are the same, and an unchanged frame is still not drawn.
    draw(canvas, frames[1]);
    draw(canvas, frames[2]);
    ASSERT_GT(canvas.layerBytes(), 0u);
    canvas.keepFromFrames(false);
    EXPECT_EQ(canvas.layerBytes(), 0u);
    const Frame unkept[] = {{1, 35, true, 0}, {1, 40, true, 0}, {1, 40, false, 0}, {1, 50, true, 0}};
    for (const Frame& f : unkept) {
      draw(canvas, f);
      EXPECT_EQ(canvas.changed(), f.changed);
      EXPECT_EQ(canvas.keptDraws(), 0u);
      EXPECT_EQ(canvas.layerBytes(), 0u);
      SoftCanvas reference(pixelTargetOf(fresh), 1);
      draw(reference, f);
      EXPECT_EQ(pixels(s), pixels(fresh));
    }
    canvas.keepFromFrames(true);
    draw(canvas, {1, 60, true, 0});
    draw(canvas, {1, 70, true, 1});
    EXPECT_EQ(canvas.keptDraws(), 1u);
    SDL_FreeSurface(fresh);
    SDL_FreeSurface(s);
  }
}

// A large draw above the kept layer that repeats is copied from a sample:
// the frames must equal the same draws made in order, the sample must hold
// only the pixels its draw covers, and it must go once no frame draws it.
TEST(SoftCanvas, SampledDrawsMatchDrawingInOrderAndGoWithTheirDraw) {
  // An 80 x 60 frame: an opaque border with a soft inner edge round a transparent hole.
  SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 80, 60, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x) {
      const int edge = std::min({x, y, 79 - x, 59 - y});
      const Uint32 a = edge < 4 ? 255u : edge < 5 ? 120u : 0u;
      static_cast<Uint32*>(pic->pixels)[y * pic->pitch / 4 + x] = a << 24 | Uint32(x * 3) << 16 | Uint32(y * 4) << 8 | 0x30u;
    }
  auto frame = std::make_shared<SoftImage>(toSoftImage(pic));
  SDL_FillRect(pic, nullptr, 0xff6080a0u);
  auto back = std::make_shared<SoftImage>(toSoftImage(pic));
  SDL_FreeSurface(pic);
  constexpr int W = 160, H = 120;
  enum At { A, B, None };  // B shakes a little way off, partly off the screen
  struct Step {
    At at;
    size_t sampled;  // draws copied from samples
    size_t samples;  // samples held after the frame
  };
  const Step steps[] = {
      {A, 0, 0},     // first sight: drawn
      {A, 0, 1},     // seen before: sampled while drawn
      {B, 0, 1},     // the other place, new: drawn, A's sample waits
      {A, 1, 1},     // copied
      {B, 0, 2},     // seen two frames ago: sampled too
      {A, 1, 2},
      {B, 1, 2},
      {None, 0, 1},  // gone: A's sample goes, B's waits a frame
      {None, 0, 0},  // and goes
  };
  struct Draw {
    std::shared_ptr<SoftImage> img;
    SrcRect src;
    Quad q;
    Color tint;
    BlendMode mode;
  };
  for (BlendMode mode : {BlendMode::Normal, BlendMode::Add}) {
    for (int threads : {1, 3}) {
      SCOPED_TRACE(::testing::Message() << (mode == BlendMode::Add ? "Add" : "Normal") << ", " << threads << " threads");
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
      SDL_Surface* fresh = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
      SoftCanvas canvas(pixelTargetOf(s), threads);
      int n = 0;
      for (const Step& st : steps) {
        SCOPED_TRACE(::testing::Message() << "frame " << n);
        std::vector<Draw> draws = {
            {back, {0, 0, 80, 60}, boxQuad(Affine::scale(2, 2), 0, 0, 80, 60), {1, 1, 1, 1}, BlendMode::Normal},
            {nullptr, {}, boxQuad(Affine::translate(10 + 9 * n, 40), 0, 0, 12, 9), {0.9, 0.8, 0.1, 0.7}, BlendMode::Normal},
        };
        if (st.at != None) {
          const Affine m = st.at == A ? Affine::scale(2, 2) : Affine::translate(-20.5, 6.25) * Affine::scale(2.1, 2);
          const Color tint{1, 0.9, 0.8, mode == BlendMode::Add ? 0.9 : 1.0};
          draws.push_back({frame, {0, 0, 80, 60}, boxQuad(m, 0, 0, 80, 60), tint, mode});
        }
        canvas.clear({0.2, 0.1, 0.3, 1});
        for (const Draw& d : draws) canvas.quad(d.img, d.img.get(), d.src, d.q, d.tint, d.mode);
        canvas.flush();
        rasterClear(pixelTargetOf(fresh), {0.2, 0.1, 0.3, 1});
        for (const Draw& d : draws) rasterQuad(pixelTargetOf(fresh), d.img.get(), d.src, d.q, d.tint, d.mode);
        EXPECT_EQ(canvas.sampledDraws(), st.sampled);
        EXPECT_EQ(canvas.samples(), st.samples);
        // The hole is left out: each sample holds well under half a screen.
        EXPECT_LE(canvas.sampleBytes(), st.samples * W * H * sizeof(Uint32) / 2);
        if (st.samples == 0) {
          EXPECT_EQ(canvas.sampleBytes(), 0u);
        }
        const auto* got = static_cast<const Uint32*>(s->pixels);
        const auto* want = static_cast<const Uint32*>(fresh->pixels);
        EXPECT_TRUE(std::equal(got, got + H * s->pitch / 4, want));
        ++n;
      }
      EXPECT_GT(canvas.layerBytes(), 0u);
      canvas.invalidate();
      EXPECT_EQ(canvas.layerBytes(), 0u);
      SDL_FreeSurface(fresh);
      SDL_FreeSurface(s);
    }
  }
}

// A picture of premultiplied pixels as they lie in a W x H buffer.
SoftImage imageOf(const std::vector<Uint32>& px, int W, int H) {
  SoftImage img;
  img.width = W;
  img.height = H;
  img.pixels.resize(px.size());
  std::copy(px.begin(), px.end(), img.pixels.data());
  img.findRuns();
  return img;
}

struct LayerDraw {
  std::shared_ptr<SoftImage> img;  // null: a fill
  SrcRect src;
  Quad q;
  Color tint;
  BlendMode mode;
};

// Test pictures: an opaque backdrop, and a round soft-edged piece.
std::shared_ptr<SoftImage> testPicture(bool soft) {
  SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 24, 20, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 24; ++x) {
      const int d = (x - 12) * (x - 12) + (y - 10) * (y - 10);
      const Uint32 a = !soft ? 255u : d < 40 ? 255u : d < 90 ? Uint32(400 - 4 * d) : 0u;
      const Uint32 r = Uint32(x * 10) * a / 255, g = Uint32(y * 12) * a / 255, b = (soft ? 200u : 60u) * a / 255;
      static_cast<Uint32*>(pic->pixels)[y * pic->pitch / 4 + x] = a << 24 | r << 16 | g << 8 | b;
    }
  auto img = std::make_shared<SoftImage>(toSoftImage(pic));
  SDL_FreeSurface(pic);
  return img;
}

// A layer is drawn at full opacity over nothing and blended in one go: the
// frame must equal its pixels drawn as a picture at the layer's opacity, in
// every way of drawing. Against drawing each item at that opacity it agrees
// where one item covers a pixel, and differs (as it should) where items
// overlap: an opaque piece on the layer's own backdrop lets none of the
// backdrop through.
TEST(SoftCanvas, ALayerIsBlendedAsOnePictureAtItsOpacity) {
  constexpr int W = 70, H = 50;  // stripes of 16 rows, the last one of 2
  const auto back = testPicture(false), piece = testPicture(true);
  const Color clear{0.2, 0.1, 0.3, 1};
  auto box = [](double x0, double y0, double x1, double y1) { return Quad{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}}; };
  const SrcRect whole{0, 0, 24, 20};
  const Color white{1, 1, 1, 1};
  const Quad opaquePiece = box(30, 20, 36, 26);
  // The going scene: a backdrop with pieces, a fill and a glow over each other.
  const std::vector<LayerDraw> going = {
      {back, whole, box(-2, -1, 72, 51), white, BlendMode::Normal},
      {piece, whole, boxQuad(Affine::translate(20, 8) * Affine::rotate(20) * Affine::scale(1.6, 1.4), 0, 0, 24, 20),
       white, BlendMode::Normal},
      {nullptr, {}, box(10, 30, 40, 45), {0.9, 0.6, 0.1, 0.7}, BlendMode::Normal},
      {piece, whole, box(25, 25, 55, 49), {1, 0.8, 0.6, 0.9}, BlendMode::Add},
      {nullptr, {}, opaquePiece, {0.1, 0.9, 0.4, 1}, BlendMode::Normal},
  };
  // The coming one: pieces apart on nothing, one a glow (Add) that gives the
  // layer colour but no alpha there: blended, it still adds.
  const std::vector<LayerDraw> coming = {
      {piece, {2, 1, 20, 18}, box(1.5, 2.25, 21, 19), white, BlendMode::Normal},
      {nullptr, {}, box(44, 3, 66, 15), {0.3, 0.4, 0.9, 0.8}, BlendMode::Normal},
  };
  const LayerDraw glow{piece, whole, box(2, 30, 20, 46), white, BlendMode::Add};
  const double goingAt = 0.55, comingAt = 0.45;
  const LayerDraw under{nullptr, {}, box(0, 0, 9, 9), {0.5, 0.9, 0.9, 1}, BlendMode::Normal};
  const LayerDraw veil{nullptr, {}, box(-10, -10, 90, 70), {1, 1, 1, 0.01}, BlendMode::Normal};
  const LayerDraw above{piece, whole, box(50, 30, 68, 46), {1, 1, 1, 0.6}, BlendMode::Normal};
  auto put = [](auto& target, const LayerDraw& d, double opacity = 1) {
    Color t = d.tint;
    t.a *= opacity;
    rasterQuad(target, d.img.get(), d.src, d.q, t, d.mode);
  };
  auto layerImage = [&](const std::vector<LayerDraw>& draws) {
    std::vector<Uint32> px(size_t(W) * H, 0u);
    PixelTarget t{px.data(), W, H, W * 4, PixelFormat::Argb8888};
    for (const LayerDraw& d : draws) put(t, d);
    return std::make_shared<SoftImage>(imageOf(px, W, H));
  };
  const LayerDraw goingAsOne{layerImage(going), {0, 0, W, H}, box(0, 0, W, H), {1, 1, 1, goingAt}, BlendMode::Normal};
  const LayerDraw comingAsOne{layerImage(coming), {0, 0, W, H}, box(0, 0, W, H), {1, 1, 1, comingAt}, BlendMode::Normal};
  std::vector<LayerDraw> comingAndGlow = coming;
  comingAndGlow.push_back(glow);

  struct Way {
    const char* name;
    bool under, above;  // a draw under the layers (no blending in one go), or above them
  };
  const Way ways[] = {{"layers at the bottom", false, false}, {"layers and a draw above", false, true},
                      {"a draw under the layers", true, true}};
  std::vector<Uint32> want(size_t(W) * H), got(size_t(W) * H), itemByItem(size_t(W) * H);
  PixelTarget wantT{want.data(), W, H, W * 4, PixelFormat::Argb8888};
  PixelTarget gotT{got.data(), W, H, W * 4, PixelFormat::Argb8888};
  PixelTarget itemT{itemByItem.data(), W, H, W * 4, PixelFormat::Argb8888};
  const int keyGoing = 0, keyComing = 0;
  for (const Way& way : ways)
    for (bool scalar : {false, true})
      for (int threads : {1, 3}) {
        SCOPED_TRACE(::testing::Message() << way.name << (scalar ? ", scalar" : "") << ", " << threads << " threads");
        rasterClear(wantT, clear);
        rasterClear(itemT, clear);
        if (way.under) put(wantT, under), put(itemT, under);
        put(wantT, goingAsOne), put(wantT, comingAsOne), put(wantT, glow, comingAt), put(wantT, veil);
        for (const LayerDraw& d : going) put(itemT, d, goingAt);
        for (const LayerDraw& d : comingAndGlow) put(itemT, d, comingAt);
        put(itemT, veil);
        if (way.above) put(wantT, above), put(itemT, above);

        rasterScalarOnly(scalar);
        std::fill(got.begin(), got.end(), 0x5a5a5a5au);
        SoftCanvas canvas(gotT, threads);
        canvas.clear(clear);
        auto queue = [&](const LayerDraw& d) { canvas.quad(d.img, d.img.get(), d.src, d.q, d.tint, d.mode); };
        if (way.under) queue(under);
        ASSERT_TRUE(canvas.beginLayer(&keyGoing, goingAt));
        EXPECT_FALSE(canvas.beginLayer(&keyComing, comingAt));  // not inside another
        for (const LayerDraw& d : going) queue(d);
        canvas.endLayer();
        EXPECT_FALSE(canvas.beginLayer(&keyGoing, goingAt));  // once a frame
        ASSERT_TRUE(canvas.beginLayer(&keyComing, comingAt));
        for (const LayerDraw& d : comingAndGlow) queue(d);
        canvas.endLayer();
        queue(veil);
        if (way.above) queue(above);
        canvas.flush();
        rasterScalarOnly(false);
        EXPECT_EQ(canvas.layers(), 2u);
        EXPECT_EQ(canvas.composedBytes(), 2u * W * H * sizeof(Uint32));

        const auto at = std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin();
        ASSERT_EQ(at, std::ptrdiff_t(got.size())) << "first at (" << at % W << ", " << at / W << "): " << std::hex
                                                  << got[size_t(at)] << " for " << want[size_t(at)];
        auto channel = [](Uint32 p, int sh) { return int(p >> sh & 255); };
        auto within1 = [&](int x, int y) {
          const Uint32 a = got[size_t(y) * W + size_t(x)], b = itemByItem[size_t(y) * W + size_t(x)];
          for (int sh = 0; sh < 24; sh += 8)
            if (std::abs(channel(a, sh) - channel(b, sh)) > 1) return false;
          return true;
        };
        // One item of each scene on a pixel (the going backdrop, the coming glow): as drawn item by item.
        for (auto [x, y] : {std::pair{68, 2}, std::pair{5, 38}})
          EXPECT_TRUE(within1(x, y)) << x << "," << y << ": " << std::hex << got[size_t(y) * W + size_t(x)] << " for "
                                     << itemByItem[size_t(y) * W + size_t(x)];
        // The opaque piece hides the backdrop under it: clear, the piece and the veil alone.
        std::vector<Uint32> alone(1);
        PixelTarget aloneT{alone.data(), 1, 1, 4, PixelFormat::Argb8888};
        rasterClear(aloneT, clear);
        rasterQuad(aloneT, nullptr, {}, box(0, 0, 1, 1), {0.1, 0.9, 0.4, goingAt}, BlendMode::Normal);
        put(aloneT, LayerDraw{nullptr, {}, box(0, 0, 1, 1), veil.tint, BlendMode::Normal});
        const Uint32 p = got[size_t(23) * W + 33];
        for (int sh = 0; sh < 24; sh += 8) EXPECT_LE(std::abs(channel(p, sh) - channel(alone[0], sh)), 1) << sh;
        EXPECT_FALSE(within1(33, 23));  // item by item, the backdrop shows through the piece
      }
}

// Frames of a fading scene whose draws change (a piece moving and turning, one
// coming and going, the backdrop swapped) must equal the same frames drawn
// from nothing, with only the changed stripes drawn again; a layer no frame
// blends goes with its pixels.
TEST(SoftCanvas, ALayerIsDrawnAgainWhereItsDrawsChangeAndGoesWhenUnused) {
  constexpr int W = 90, H = 70;
  const auto back = testPicture(false), other = testPicture(false), piece = testPicture(true);
  struct Frame {
    const char* name;
    double pieceX, turn, opacity;
    bool extra, otherBack, asLayer;
    int rowsDrawn;  // -1: some, fewer than all
  };
  const Frame frames[] = {
      {"first", 10, 0, 0.3, false, false, true, H},
      {"unchanged, fading on", 10, 0, 0.4, false, false, true, 0},
      {"the piece moves and turns", 45.5, 17, 0.5, false, false, true, -1},
      {"a piece comes", 45.5, 17, 0.6, true, false, true, -1},
      {"and goes", 45.5, 17, 0.6, false, false, true, -1},
      {"the backdrop swapped", 45.5, 17, 0.7, false, true, true, H},
      {"no layer", 45.5, 17, 0.7, false, true, false, 0},
      {"a layer again", 20, 0, 0.8, false, true, true, H},
  };
  auto draws = [&](const Frame& f) {
    auto box = [](double x0, double y0, double x1, double y1) { return Quad{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}}; };
    std::vector<LayerDraw> d = {
        {f.otherBack ? other : back, {0, 0, 24, 20}, box(-1, -1, 91, 71), {1, 1, 1, 1}, BlendMode::Normal},
        {piece, {0, 0, 24, 20}, boxQuad(Affine::translate(50, 30) * Affine::rotate(30) * Affine::scale(1.7, 1.3), 0, 0, 24, 20),
         {1, 1, 1, 1}, BlendMode::Normal},
        {piece, {1, 1, 22, 18},
         boxQuad(Affine::translate(f.pieceX, 20.25) * Affine::rotate(f.turn) * Affine::scale(1.45, 1.2), 0, 0, 22, 18),
         {1, 0.9, 0.8, 0.85}, BlendMode::Normal},
    };
    if (f.extra) d.push_back({nullptr, {}, box(60, 5, 75, 12), {0.9, 0.2, 0.2, 0.6}, BlendMode::Normal});
    d.push_back({piece, {0, 0, 24, 20}, box(5, 50, 30, 68), {1, 1, 1, 0.8}, BlendMode::Add});
    return d;
  };
  const int key = 0;
  auto frame = [&](SoftCanvas& c, const Frame& f) {
    c.clear({0.1, 0.2, 0.3, 1});
    const bool layer = f.asLayer && c.beginLayer(&key, f.opacity);
    for (const LayerDraw& d : draws(f)) {
      Color t = d.tint;
      if (!f.asLayer) t.a *= f.opacity;
      c.quad(d.img, d.img.get(), d.src, d.q, t, d.mode);
    }
    if (layer) c.endLayer();
    c.quad(nullptr, nullptr, {}, Quad{{{20, 60}, {40, 60}, {40, 66}, {20, 66}}}, {1, 1, 0, 1}, BlendMode::Normal);
    c.flush();
  };
  std::vector<Uint32> got(size_t(W) * H), want(size_t(W) * H);
  for (int threads : {1, 3}) {
    SoftCanvas canvas(PixelTarget{got.data(), W, H, W * 4, PixelFormat::Argb8888}, threads);
    for (const Frame& f : frames) {
      SCOPED_TRACE(::testing::Message() << threads << " threads, " << f.name);
      frame(canvas, f);
      SoftCanvas fresh(PixelTarget{want.data(), W, H, W * 4, PixelFormat::Argb8888}, 1);
      frame(fresh, f);
      const auto at = std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin();
      EXPECT_EQ(at, std::ptrdiff_t(got.size())) << "first at (" << at % W << ", " << at / W << ")";
      if (f.rowsDrawn >= 0) {
        EXPECT_EQ(canvas.layerRowsDrawn(), f.rowsDrawn);
      } else {
        EXPECT_GT(canvas.layerRowsDrawn(), 0);
        EXPECT_LT(canvas.layerRowsDrawn(), H);
      }
      EXPECT_EQ(canvas.layers(), f.asLayer ? 1u : 0u);
      EXPECT_EQ(canvas.composedBytes(), f.asLayer ? size_t(W) * H * sizeof(Uint32) : 0u);
    }
    canvas.invalidate();
    EXPECT_EQ(canvas.composedBytes(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Raster, HeadlessRender,
                         ::testing::Values(HeadlessRaster::Direct, HeadlessRaster::SdlSoftware),
                         [](const auto& info) {
                           return info.param == HeadlessRaster::Direct ? "Direct" : "SdlSoftware";
                         });

}  // namespace
}  // namespace gp
