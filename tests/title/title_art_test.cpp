// The title's generated pictures: sizes, where the parade's parts land on their
// bodies, and vehicles that wait out of sight.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/sprite.h"
#include "puzzles/catalog.h"
#include "puzzles/puzzle7_layout.h"
#include "title/title_layout.h"

namespace gp::title {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = GP_ASSET_DIR;

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

SurfacePtr load(const std::string& file) {
  SurfacePtr s(IMG_Load((kAssets / file).string().c_str()));
  if (s) s.reset(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGBA32, 0));
  return s;
}

std::shared_ptr<const SheetData> sheet(const std::string& name) {
  std::ifstream in(kAssets / "sheets" / (name + ".json"));
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto s = SheetData::fromJson(text.str(), error);
  EXPECT_TRUE(s) << name << ": " << error;
  return s;
}

TEST(TitleArt, PicturesHaveTheirSizesAndTwins) {
  struct Case {
    std::string file;
    int w, h;
  };
  std::vector<Case> cases{{"title.png", 693, 360},   {"bluebutton.png", 139, 50},  {"cancelbutton.png", 37, 37},
                          {"puz2set.jpg", 168, 143}, {"eye1.png", 58, 60},         {"mixerdrive.png", 163, 70},
                          {"mixlines1.png", 109, 63}, {"mixlines2.png", 113, 60},  {"mixtires1.png", 145, 26},
                          {"mixtires2.png", 145, 26}, {"highwaydumpr.png", 388, 158}};
  for (const auto& e : puzzles::kCatalog) cases.push_back({"puz" + std::to_string(e.number) + ".png", 168, 143});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string twin = fs::path(c.file).stem().string() + "@2x" + fs::path(c.file).extension().string();
    for (int k : {1, 2}) {
      SurfacePtr s = load(k == 1 ? c.file : twin);
      ASSERT_TRUE(s) << IMG_GetError();
      EXPECT_EQ(s->w, c.w * k);
      EXPECT_EQ(s->h, c.h * k);
    }
  }
  // Named by its "@2x" file and shown at 135 x 120: the file is twice that.
  SurfacePtr dozer = load(kDozerBody.file);
  ASSERT_TRUE(dozer);
  EXPECT_EQ(dozer->w, 270);
  EXPECT_EQ(dozer->h, 240);
}

// Each hammer frame lies on the title's small jackhammer body (scale 0.5, sheet
// `jacks` centred on its position) exactly where it lies on puzzle 7's body
// (scale 1, `jacks@2x` anchored at its lower right), in body units.
TEST(TitleArt, HammerFramesSitOnTheBodyAsInPuzzle7) {
  auto small = sheet(kJackHammer.sheet);
  auto big = sheet(puzzle7::kHammer.sheet);
  ASSERT_TRUE(small && big);
  ASSERT_EQ(small->frames.size(), big->frames.size());
  const auto& h7 = puzzle7::kHammer;
  const double left7 = h7.pos.x - h7.anchor.x * big->canvasWidth() * h7.scale;
  const double top7 = h7.pos.y - h7.anchor.y * big->canvasHeight() * h7.scale;
  const double sT = kJackHammer.xScale, bT = kJackBody.xScale;
  const double leftT = kJackHammer.start.x - 0.5 * small->canvasWidth() * sT;
  const double topT = kJackHammer.start.y - 0.5 * small->canvasHeight() * sT;
  for (size_t i = 0; i < big->frames.size(); ++i) {
    SCOPED_TRACE(big->frames[i].name);
    const auto& f7 = big->frames[i];
    const auto& fT = small->frames[i];
    EXPECT_EQ(fT.x * 2, f7.x);
    EXPECT_EQ(fT.width * 2, f7.width);
    const double x7 = (left7 + f7.offsetX * h7.scale - puzzle7::kBody.pos.x) / puzzle7::kBody.scale;
    const double y7 = (top7 + f7.offsetY * h7.scale - puzzle7::kBody.pos.y) / puzzle7::kBody.scale;
    const double xT = (leftT + fT.offsetX * sT - kJackBody.start.x) / bT;
    const double yT = (topT + fT.offsetY * sT - kJackBody.start.y) / bT;
    EXPECT_NEAR(xT, x7, 0.51);
    EXPECT_NEAR(yT, y7, 0.51);
  }
}

// The mixer and the dump truck wait just beyond the content space; on the widest
// screen the backdrop serves (693 units, x -106.5 .. 586.5) none of their pixels show.
TEST(TitleArt, WaitingVehiclesStayOutOfSight) {
  const double artLeft = kBackdrop.pos.x, artRight = kBackdrop.pos.x + kBackdrop.w;
  for (const ParadePicture& body : {kMixerBody, kDumpBody}) {
    SCOPED_TRACE(body.file);
    SurfacePtr s = load(body.file);
    ASSERT_TRUE(s);
    const double unit = body.w * body.xScale / s->w;  // content units a pixel
    const double left = body.start.x - body.w * body.xScale / 2;
    double inkLeft = 1e9, inkRight = -1e9;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        const auto* px = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        if (px[3] == 0) continue;
        inkLeft = std::min(inkLeft, left + x * unit);
        inkRight = std::max(inkRight, left + (x + 1) * unit);
      }
    EXPECT_TRUE(inkRight <= artLeft || inkLeft >= artRight) << "ink " << inkLeft << " .. " << inkRight;
  }
}

}  // namespace
}  // namespace gp::title
