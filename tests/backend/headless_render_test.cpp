/*
 * Draws known scenes with the software renderers and compares the pixels that come out with
 * colours worked out by hand or with a plainer way of drawing the same thing. The first group goes
 * through a whole display: a frame is begun, drawn into and ended, and only then are its pixels
 * read back, with each case run on both raster paths. The second group works on bare SDL surfaces,
 * replaying one list of draws through the canvas and through an oracle and asking for identical
 * pixels. The canvas cases also depend on the order of their frames, because what is kept or
 * skipped follows from the frames before.
 */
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

// Channels are held as plain ints so that differences and sums, such as 128 + 128 + 128, neither
// wrap nor clamp.
struct Rgb {
  int r, g, b;
};

// Drops the alpha byte, so 0xffff0000 and 0x00ff0000 both give {255, 0, 0}; tests that care about
// alpha compare the whole pixel instead.
Rgb rgb(uint32_t argb) { return {int(argb >> 16 & 255), int(argb >> 8 & 255), int(argb & 255)}; }

::testing::AssertionResult near(Rgb got, Rgb want, int tol = 24) {
  // The limit holds for each channel by itself and is inclusive. The default of 24 leaves room for
  // filtering in scaled pictures, while flat areas pass 0 or 2 to be held to their exact colour or
  // to rounding.
  if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
    return ::testing::AssertionSuccess();
  // Both colours go into the message, since EXPECT_TRUE alone would say only that the result was
  // false.
  return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r
                                       << "," << want.g << "," << want.b << ")";
}

// Every case runs on both software paths.
class HeadlessRender : public ::testing::TestWithParam<HeadlessRaster> {
 protected:
  // Runs once for the suite, not once per case, so both raster paths load the very same picture
  // files. No case may change them.
  static void SetUpTestSuite() {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/gp-backend-XXXXXX";
    dir_ = mkdtemp(tmpl);
    // 32 x 32 quadrants: red, green / blue, white.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    // Rectangles and colours pair up by index, in the order top left, top right, bottom left,
    // bottom right.
    const SDL_Rect q[4] = {{0, 0, 16, 16}, {16, 0, 16, 16}, {0, 16, 16, 16}, {16, 16, 16, 16}};
    const Uint32 c[4] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff};
    for (int i = 0; i < 4; ++i) SDL_FillRect(s, &q[i], c[i]);
    IMG_SavePNG(s, (dir_ / "quads.png").c_str());
    // A white 16 x 16 centre in a half-transparent white ring in a fully
    // transparent border, whose colour channels are white too.
    SDL_FillRect(s, nullptr, 0x00ffffff);
    // SDL_FillRect stores the colour as given, alpha included, without blending. The rectangles
    // must therefore go from the largest to the smallest: the border is left at texels 0 to 3, the
    // ring at 4 to 7 and the centre at 8 to 23, mirrored on the far side.
    const SDL_Rect ring{4, 4, 24, 24}, centre{8, 8, 16, 16};
    SDL_FillRect(s, &ring, 0x80ffffff);
    SDL_FillRect(s, &centre, 0xffffffff);
    IMG_SavePNG(s, (dir_ / "halo.png").c_str());
    SDL_FreeSurface(s);
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  // A failed load is reported here with its reason but does not stop the caller, who gets null
  // back and must assert on it before dereferencing.
  TexturePtr load(const std::string& name) {
    std::string err;
    TexturePtr t = display.renderer().loadTexture((dir_ / name).string(), err);
    EXPECT_TRUE(t) << err;
    return t;
  }
  // Gives the pixel that contains the point. Flooring matters left of or above the origin, where a
  // plain cast would turn -0.5 into pixel 0 instead of -1.
  Rgb at(Vec2 p) { return rgb(display.pixel(int(std::floor(p.x)), int(std::floor(p.y)))); }

  // Static because the suite's set-up and tear-down share it with every case, each of which has a
  // fixture object of its own.
  static inline fs::path dir_;
  // Built afresh for each case with that case's raster path, so no cached frame or texture leaks
  // from one test into the next.
  HeadlessDisplay display{200, 120, GetParam()};
};

TEST_P(HeadlessRender, FillsRectAtItsPixels) {
  ASSERT_TRUE(display.ok()) << display.error();
  Renderer& r = display.renderer();
  r.beginFrame({0, 0, 0, 1});
  r.fillQuad(boxQuad(Affine::translate(20, 10), 0, 0, 40, 30), {1, 0, 0, 1}, BlendMode::Normal);
  r.endFrame();
  EXPECT_EQ(display.pixel(20, 10), 0xffff0000u);
  // The box spans 20 to 60 by 10 to 40 with the far edges left out, so (59, 39) is its last pixel.
  // Together with (20, 10) this catches a rasteriser that is off by one at either end.
  EXPECT_EQ(display.pixel(59, 39), 0xffff0000u);
  EXPECT_TRUE(near(rgb(display.pixel(40, 25)), {255, 0, 0}, 0));
  EXPECT_TRUE(near(rgb(display.pixel(19, 25)), {0, 0, 0}, 0));
  EXPECT_TRUE(near(rgb(display.pixel(40, 41)), {0, 0, 0}, 0));
  // Half-transparent fill blends with what is below.
  r.fillQuad(boxQuad(Affine::translate(100, 10), 0, 0, 20, 20), {1, 1, 1, 0.5}, BlendMode::Normal);
  r.endFrame();
  // White at half alpha over black gives 0.5 * 255, about 128; the tolerance of 2 covers how each
  // path rounds.
  EXPECT_TRUE(near(rgb(display.pixel(110, 20)), {128, 128, 128}, 2));
}

// A frame equal to the last is not drawn (nothing new to present); a change to
// any draw, an invalidated screen, or one whose pixels were given back, is drawn in full.
TEST_P(HeadlessRender, AFrameEqualToTheLastIsNotDrawnAndAnyChangeIs) {
  ASSERT_TRUE(display.ok()) << display.error();
  TexturePtr tex = load("quads.png");
  ASSERT_TRUE(tex);
  Renderer& r = display.renderer();
  // Each step is judged against the one before it, so the table has to run in order on a single
  // display. The expected colour is checked on unchanged steps too, which proves that a skipped
  // frame leaves the earlier pixels standing.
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
    // Both ways of losing the last frame come before beginFrame, as the frame that follows must
    // already know it cannot be skipped even though its draws are the same.
    if (s.invalidate) r.dropFrameCaches();
    if (s.release) display.releaseFrame();
    r.beginFrame({0, 0, 0, 1});
    // At x = 20 and scale 2 the pixel (30, 30) falls on texel 5 of the red quadrant; at x = 60 the
    // picture starts to the right of it and the background shows. Its right edge gets no further
    // than 60 + 64 = 124, so (150, 100) stays black in every step.
    r.drawTexture(*tex, {0, 0, 32, 32}, boxQuad(Affine::translate(s.x, 20) * Affine::scale(2, 2), 0, 0, 32, 32),
                  {1, 1, 1, s.alpha}, BlendMode::Normal);
    r.endFrame();
    // Asked after endFrame, once all the draws of the frame are known and can be compared.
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
  // Products apply from right to left: the picture's middle, (16, 16), is first moved to the
  // origin, then scaled and turned there, and at last carried to (100, 60). Without this step it
  // would turn about its corner.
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
  // The middles of the four quadrants, 8 texels from the nearest colour edge, so filtering cannot
  // mix in a neighbour under any of these transforms.
  const Vec2 texel[4] = {{8, 8}, {24, 8}, {8, 24}, {24, 24}};
  const Rgb colour[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  Renderer& r = display.renderer();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    r.beginFrame({0, 0, 0, 1});
    r.drawTexture(*tex, {0, 0, 32, 32}, boxQuad(c.m, 0, 0, 32, 32), {1, 1, 1, 1}, BlendMode::Normal);
    r.endFrame();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(near(at(c.m.apply(texel[i])), colour[i])) << "quadrant " << i;
    // The smallest scale used is 1.5, which puts this point at least 6 pixels beyond the picture's
    // edges, far enough for the background to be exact.
    EXPECT_TRUE(near(at(c.m.apply({-4, -4})), {0, 0, 0}, 0)) << "outside the picture";
  }
  // Anchored by hand: mirrored, the red top-left quadrant shows on the right.
  r.beginFrame({0, 0, 0, 1});
  r.drawTexture(*tex, {0, 0, 32, 32}, boxQuad(centre * Affine::scale(-2, 2) * toCorner, 0, 0, 32, 32),
                {1, 1, 1, 1}, BlendMode::Normal);
  r.endFrame();
  // Traced by hand: red's middle (8, 8) becomes (-8, -8), then (16, -16) by the scale of (-2, 2),
  // then (116, 44). This does not lean on Affine::apply, which the loop above uses for its own
  // expectations.
  EXPECT_TRUE(near(at({116, 44}), {255, 0, 0}));
  EXPECT_TRUE(near(at({84, 44}), {0, 255, 0}));
  // A source region and a tint: only the blue quadrant, tinted half red.
  r.beginFrame({0, 0, 0, 1});
  r.drawTexture(*tex, {0, 16, 16, 16}, boxQuad(Affine::translate(10, 10), 0, 0, 40, 40), {1, 0.5, 0.5, 1},
                BlendMode::Normal);
  r.endFrame();
  // Pure blue times a tint of (1, 0.5, 0.5) leaves 0.5 * 255, about 128, in blue; red and green
  // were 0 and stay so. Green or white here would mean that the source region was ignored.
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
  // With the box at 20 and scale 2 these are texels 8 and 24 on the diagonal, the middles of the
  // red and the white quadrant.
  const Vec2 red{36, 36}, white{68, 68};

  r.beginFrame({0.5, 0.5, 0.5, 1});
  r.drawTexture(*quads, {0, 0, 32, 32}, box, {1, 1, 1, 1}, BlendMode::Add);
  r.endFrame();
  // Red saturates, as 128 + 255 is held at 255, and the channels to which the picture adds 0 keep
  // the grey.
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
    // These bounds hold on either path, whether or not it can subtract exactly. Exact subtraction
    // of red leaves (0, 128, 128), a sum of 256 against the limit of 324.
    EXPECT_LT(c.r + c.g + c.b, 3 * 128 - 60);
  }
  EXPECT_TRUE(near(at(white), {0, 0, 0}, 2));
  // Only a path that can truly subtract leaves the green and blue under the red quadrant
  // untouched, so the exact colour is asked of that one alone.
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
    // Texel 1 lies in the clear border, whose colour channels are white: a blend that used the
    // colour without its alpha would show here at once.
    EXPECT_TRUE(near(at({22, 22}), grey, 2));
    EXPECT_TRUE(near(at({160, 30}), grey, 2));
    // Texel 5 is in the half-transparent ring. Under Add the tint gives roughly 26, 77 and 127
    // more in the three channels, well past the margin of 60.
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
  // Looser than the other two channels, so that a path without exact subtraction may leave a
  // little red.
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
    // Answers every request with the same face, whatever family or weight is asked for, so the
    // test picks the file by assigning to this field.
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
  // Empty text is not a failure: it gives a texture with no width that still has a line's height,
  // which layout can use.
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
  // The resolver is a local of this test while the display belongs to the fixture and outlives it,
  // so the pointer is taken back before the local goes.
  display.setFontResolver(nullptr);
  // Emptied so that the name looked for below can only come from this load.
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
  // A loaded PNG may come in another channel layout, so it is converted before its words are read
  // as ARGB.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_ARGB8888, 0);
  EXPECT_EQ(argb->w, 200);
  EXPECT_EQ(argb->h, 120);
  const auto* px = static_cast<const uint32_t*>(argb->pixels);
  // Setting the alpha bits on the pixel read back leaves only the colour to be compared; whether
  // the file stores alpha does not matter here.
  EXPECT_EQ(px[0] | 0xff000000u, 0xffffff00u);
  // The pitch is in bytes and may include padding, hence the division by 4 to step in pixels. (50,
  // 50) lies well outside the yellow box and shows the clear colour.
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
  // A single pixel, a small odd size and a width that does not divide evenly; the widths differ,
  // which also keeps the file names apart.
  for (const auto& [w, h] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{301, 17}}) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // Values too big for their byte spill into the one above: at x = 60, red is 300, so 0x2c stays
    // in red and a 1 is or-ed into alpha. That does no harm, as the stored word itself is what the
    // file must give back.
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
  // A target that cannot be opened has to come back as false with the path in the message, and not
  // pass as a saved picture.
  EXPECT_FALSE(writeFastPng(pixelTargetOf(s), "/nonexistent/dir/x.png", err));
  EXPECT_NE(err.find("/nonexistent/dir/x.png"), std::string::npos);
  SDL_FreeSurface(s);
  fs::remove_all(dir);
}

// Sharing the rows out over threads must not change a single pixel: the same
// draws made one after another over the whole surface are the oracle.
TEST(SoftCanvas, ThreadedDrawingMatchesDrawingInOrder) {
  SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 24, 24, 32, SDL_PIXELFORMAT_ARGB8888);
  // Alpha climbs from 0 to 230 across the columns, so most draws are partly see-through and any
  // change in their order shows in the result.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x)
      static_cast<Uint32*>(pic->pixels)[y * pic->pitch / 4 + x] = Uint32(x * 10) << 24 | Uint32(y * 10) << 16 | 0x8040u;
  SoftImage img = toSoftImage(pic);
  SDL_FreeSurface(pic);
  // Scenes are recorded as data first, so that the oracle and the canvas replay exactly the same
  // list.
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
      // Clustered quads are anchored between y = 53 and 58.6, in the stripe of rows 48 to 63,
      // which gives the threads very uneven shares. In both scenes x runs from -10 to 309 on a
      // surface 301 wide, so clipping at the sides is covered as well.
      const Affine at = clustered ? Affine::translate(i * 7 % 320 - 10, 53 + i % 9 * 0.7)
                                  : Affine::translate(i * 7 % 320 - 10, i * 13 % 220 - 10);
      const Affine size = !clustered ? Affine::scale(1 + i % 5, i % 3 ? 2 : -1.5)
                          : i % 50 == 0 ? Affine::scale(6, 5)  // now and then one over many stripes
                                        : Affine::scale(0.25, i % 3 ? 0.25 : -0.2);
      const Affine m = at * Affine::rotate(i * 17) * size;
      // Add is tested first, so an index divisible by both, such as 77, is drawn with Add.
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
  // Takes over the surface: the pixels are copied out and it is freed, so the caller must not
  // touch it again.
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
      // The inner scope ends the canvas, and whatever threads it holds, before the surface it
      // draws into is read and freed.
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
    // Guards the comparison itself: were the scene one flat colour, equal results would prove
    // nothing.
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
      // Every third visible texel is only partly opaque, so the visible bars mix texels that
      // replace what is below with texels that must blend.
      const Uint32 a = on ? (x % 3 ? 255u : 90u) : 0u;
      static_cast<Uint32*>(pic->pixels)[y * pic->pitch / 4 + x] = a << 24 | 0x20a0f0u;
    }
  const SoftImage withRuns = toSoftImage(pic);
  SDL_FreeSurface(pic);
  // A copy that differs only in its run tables; the texels are the same, so any difference in the
  // result comes from skipping.
  SoftImage without = withRuns;
  without.rowRuns.clear();
  without.runs.clear();
  // Makes sure that there are runs to skip, without which both draws would take the same road.
  ASSERT_GT(withRuns.runs.size(), 20u);
  auto draw = [](const SoftImage& img) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 160, 120, 32, SDL_PIXELFORMAT_ARGB8888);
    rasterClear(pixelTargetOf(s), {0.5, 0.5, 0.5, 1});
    // The whole picture, a region starting at a fractional texel, and one starting at column 31,
    // inside the bar of columns 30 to 32, so that runs are also cut by the region's edge.
    const SrcRect srcs[] = {{0, 0, 64, 20}, {4.5, 2, 40, 12}, {31, 0, 33, 20}};
    const BlendMode modes[] = {BlendMode::Normal, BlendMode::Add, BlendMode::Subtract};
    for (int i = 0; i < 27; ++i) {
      const double sx = (i % 3 == 0 ? -1 : 1) * (0.4 + 0.37 * (i % 5)), sy = 0.5 + 0.31 * (i % 4);
      const Affine m = Affine::translate(80 + (i * 13 % 70) - 35 + 0.3 * i, (i * 29 % 100) + 0.45) * Affine::scale(sx * 2, sy * 2);
      // i / 9 gives each blend mode nine draws in a row, and i % 3 walks the regions within them.
      // Region 0 is the one drawn mirrored, so its runs are met from right to left.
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
  // Shared, because the canvas is handed the owner along with the raw pointer and may hold on to a
  // picture beyond the frame that drew it.
  auto back = std::make_shared<SoftImage>(toSoftImage(pic));
  SDL_FreeSurface(pic);
  // Only backAlpha and spriteX go into the drawing; the other two are what the canvas should
  // report afterwards.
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
    // The backdrop reaches 208 by 123 pixels on a surface of 211 by 125, so the strips at the
    // right and bottom show the clear colour and a kept layer has to bring that back as well.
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
      // The count is compared only for frames that were drawn; for a skipped one the pixels alone
      // are checked.
      if (f.changed) {
        EXPECT_EQ(canvas.keptDraws(), f.kept);
      }
      // A new canvas for each frame has no past, so it can neither keep nor skip anything and
      // serves as the drawing from scratch.
      SoftCanvas reference(pixelTargetOf(fresh), 1);
      draw(reference, f);
      EXPECT_EQ(pixels(s), pixels(fresh));
    }
    canvas.invalidate();
    // The same frame as the last one drawn: only the invalidation can make it count as changed.
    draw(canvas, frames[6]);
    EXPECT_TRUE(canvas.changed());
    EXPECT_EQ(canvas.keptDraws(), 0u);
    // Told to keep nothing: the layer goes at once and none is made, the
    // pixels are the same, and an unchanged frame is still not drawn.
    draw(canvas, frames[1]);
    // The second frame in a row with this backdrop, which is when its layer gets made; the
    // assertion after it makes sure there is something to let go of.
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
    // One frame is enough to make the layer again, since the backdrop was already there in the
    // unkept frames; this second one is drawn over it.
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
      // Distance to the nearest side, 0 on the outermost texels. That gives four opaque texels,
      // one soft one and then the hole: 1300 of 4800 texels are visible, about 27 percent, which
      // leaves room under the half-screen limit on sample size.
      const int edge = std::min({x, y, 79 - x, 59 - y});
      const Uint32 a = edge < 4 ? 255u : edge < 5 ? 120u : 0u;
      static_cast<Uint32*>(pic->pixels)[y * pic->pitch / 4 + x] = a << 24 | Uint32(x * 3) << 16 | Uint32(y * 4) << 8 | 0x30u;
    }
  auto frame = std::make_shared<SoftImage>(toSoftImage(pic));
  // The surface is reused for the backdrop; this is possible because the picture above has its own
  // copy of the texels.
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
  // A draw counts as seen if it was in either of the last two frames, which lets two places that
  // take turns both be sampled. Likewise a sample survives one frame without its draw and goes in
  // the second: A is last drawn in frame 5 and gone in frame 7, B in 6 and 8.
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
        // The backdrop never changes and becomes the kept layer. The small box moves 9 pixels each
        // frame, so no frame equals the last and is skipped, and the picture above it cannot be
        // taken into that layer.
        std::vector<Draw> draws = {
            {back, {0, 0, 80, 60}, boxQuad(Affine::scale(2, 2), 0, 0, 80, 60), {1, 1, 1, 1}, BlendMode::Normal},
            {nullptr, {}, boxQuad(Affine::translate(10 + 9 * n, 40), 0, 0, 12, 9), {0.9, 0.8, 0.1, 0.7}, BlendMode::Normal},
        };
        if (st.at != None) {
          // A fills the 160 x 120 screen exactly. B spans -20.5 to 147.5 across and 6.25 to 126.25
          // down, so its sample is clipped on two sides and starts between pixels.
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
      // The layer must be there before this call, or finding no bytes after it would say nothing.
      canvas.invalidate();
      EXPECT_EQ(canvas.layerBytes(), 0u);
      SDL_FreeSurface(fresh);
      SDL_FreeSurface(s);
    }
  }
}

// Runs every case above once for each path; the canvas and PNG tests are plain tests and run once.
INSTANTIATE_TEST_SUITE_P(Raster, HeadlessRender,
                         ::testing::Values(HeadlessRaster::Direct, HeadlessRaster::SdlSoftware),
                         [](const auto& info) {
                           // The name becomes part of the test's own name, where GoogleTest allows
                           // only letters, digits and underscores and wants each one to be unique.
                           return info.param == HeadlessRaster::Direct ? "Direct" : "SdlSoftware";
                         });

}  // namespace
}  // namespace gp
