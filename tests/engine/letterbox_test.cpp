/*
 * Checks how a screen of given pixel size maps onto the 480 x 320 content space, and which parts
 * of it the backdrop leaves bare. Letterbox::fit yields one scale and centred offsets; toScreen
 * and toContent then convert between pixels and content units. The last test hands the same fit to
 * bandsBeyond. Each case builds its own Letterbox, so no state passes between cases.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"

namespace gp {
namespace {

// The shared backdrop: 693 x 360 content units with its top-left corner at (-106.5, -20).
constexpr double kBackLeft = -106.5, kBackRight = -106.5 + 693, kBackTop = -20, kBackBottom = 340;

// w and h are pixels, the rest content units. left and top locate the screen's top-left corner, so
// they are zero or negative: spare space is split evenly. For 1024 x 768 the scale is 1024 / 480,
// 360 units are visible, and top is -(360 - 320) / 2 = -20.
struct FitCase {
  const char* label;
  int w, h;
  double visibleW, visibleH, left, top;
};

TEST(Letterbox, FitsContentSpaceAcrossScreenShapes) {
  const FitCase cases[] = {
      {"3:2 exact", 960, 640, 480, 320, 0, 0},
      {"16:9", 1280, 720, 320 * 16.0 / 9, 320, 240 - 160 * 16.0 / 9, 0},
      {"16:9 high-density", 2560, 1440, 320 * 16.0 / 9, 320, 240 - 160 * 16.0 / 9, 0},
      {"4:3", 1024, 768, 480, 360, 0, -20},
      {"2.17:1 backdrop width", 1386, 640, 693, 320, -106.5, 0},
      {"2.5:1 wider than the backdrop", 1600, 640, 800, 320, -160, 0},
      {"portrait-ish 1:1", 800, 800, 480, 480, 0, -80},
      // An odd number of spare pixels: half a pixel each side, not rounded.
      {"1001 x 640", 1001, 640, 500.5, 320, -10.25, 0},
      {"481 x 320", 481, 320, 481, 320, -0.5, 0},
      {"960 x 641", 960, 641, 480, 320.5, 0, -0.25},
      {"480 x 323", 480, 323, 480, 323, 0, -1.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Letterbox b = Letterbox::fit(c.w, c.h);
    EXPECT_NEAR(c.w / b.scale, c.visibleW, 1e-6);
    EXPECT_NEAR(c.h / b.scale, c.visibleH, 1e-6);
    EXPECT_NEAR(b.left(), c.left, 1e-6);
    EXPECT_NEAR(b.top(), c.top, 1e-6);
    // Content (0,0) and (480,320) land symmetric about the screen centre.
    const Vec2 tl = b.toScreen().apply({0, 0}), br = b.toScreen().apply({480, 320});
    // For 1001 x 640 the corners land at x = 20.5 and 980.5, which sum to 1001; whole-pixel
    // offsets would give 1000 or 1002.
    EXPECT_NEAR(tl.x + br.x, c.w, 1e-6);
    EXPECT_NEAR(tl.y + br.y, c.h, 1e-6);
    // Screen pixels map back to content units.
    const Vec2 centre = b.toContent(c.w / 2.0, c.h / 2.0);
    EXPECT_NEAR(centre.x, 240, 1e-6);
    EXPECT_NEAR(centre.y, 160, 1e-6);
  }
  EXPECT_NEAR(Letterbox::fit(1280, 720).left(), -44.444, 1e-3);
  EXPECT_NEAR(1280 / Letterbox::fit(1280, 720).scale, 568.889, 1e-3);
}

TEST(Letterbox, BackdropCoversEveryShapeUpToItsOwn) {
  // From 4:3 up to 693:320 no band shows; beyond it bands appear at both sides.
  for (const auto& [w, h] : {std::pair{1024, 768}, {1280, 800}, {1280, 720}, {2160, 1000}, {1386, 640}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const Letterbox b = Letterbox::fit(w, h);
    const Vec2 tl = b.toContent(0, 0), br = b.toContent(w, h);
    // The slack matters where edges coincide: the top at 4:3, the sides at 1386 x 640.
    EXPECT_LE(kBackLeft, tl.x + 1e-9);
    EXPECT_GE(kBackRight, br.x - 1e-9);
    EXPECT_LE(kBackTop, tl.y + 1e-9);
    EXPECT_GE(kBackBottom, br.y - 1e-9);
  }
  const Letterbox exact = Letterbox::fit(1386, 640);
  EXPECT_NEAR(exact.toScreen().apply({kBackLeft, 0}).x, 0, 1e-6);
  EXPECT_NEAR(exact.toScreen().apply({kBackRight, 0}).x, 1386, 1e-6);
  const Letterbox wider = Letterbox::fit(1600, 640);
  // At scale 2 the backdrop spans pixels 107 to 1493 of 1600.
  EXPECT_GT(wider.toScreen().apply({kBackLeft, 0}).x, 0);
  EXPECT_LT(wider.toScreen().apply({kBackRight, 0}).x, 1600);
}

TEST(Letterbox, ScreenBeyondTheBackdropIsMaskedInBands) {
  const ContentRect art{kBackLeft, kBackTop, kBackRight - kBackLeft, kBackBottom - kBackTop};
  const double wide = 240 - 160 * 2400.0 / 1080;  // 20:9: left edge at about -115.6
  struct Case {
    const char* label;
    int w, h;
    std::vector<ContentRect> bands;
  };
  // Bands are compared by index, so order counts: left before right, top before bottom. They cover
  // only visible space: at 1:1 it runs from y = -80 to 400, leaving 60 units above -20 and 60
  // below 340.
  const Case cases[] = {
      {"16:9", 1280, 720, {}},
      {"4:3", 960, 720, {}},
      {"2.17:1 backdrop width", 1386, 640, {}},
      {"20:9", 2400, 1080, {{wide, 0, kBackLeft - wide, 320}, {kBackRight, 0, kBackLeft - wide, 320}}},
      {"1:1", 800, 800, {{0, -80, 480, 60}, {0, kBackBottom, 480, 60}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto got = bandsBeyond(Letterbox::fit(c.w, c.h), c.w, c.h, art);
    // Must stop here on a mismatch, since the loop indexes c.bands by got's size.
    ASSERT_EQ(got.size(), c.bands.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, c.bands[i].x, 1e-6) << i;
      EXPECT_NEAR(got[i].y, c.bands[i].y, 1e-6) << i;
      EXPECT_NEAR(got[i].w, c.bands[i].w, 1e-6) << i;
      EXPECT_NEAR(got[i].h, c.bands[i].h, 1e-6) << i;
    }
  }
  // 20:9: 9 units a side, 30.6 pixels at 3.375 pixels a unit.
  EXPECT_NEAR(bandsBeyond(Letterbox::fit(2400, 1080), 2400, 1080, art).front().w * 3.375, 30.56, 0.01);
}

}  // namespace
}  // namespace gp
