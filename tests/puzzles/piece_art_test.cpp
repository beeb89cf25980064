// The built piece and hole pictures of every puzzle, as a child sees them:
// a waiting piece is drawn inside the tray panel of the frame overlay, and
// every hole shows a dark rim along its own outline around a lighter recess,
// a hole that a cover hides during the show leaves no rim outside it, and a
// placed piece leaves nothing of its hole in sight.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "puzzles/catalog.h"
#include "puzzles/puzzle13_layout.h"

namespace gp {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = GP_ASSET_DIR;

// The tray panel drawn in "puzzleback2.png", to the middle of its outline, in content units.
constexpr double kTrayLeft = -2.5, kTrayRight = 85.5, kTrayTop = 4, kTrayBottom = 316;

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The @2x twin of a picture, as RGBA.
SurfacePtr loadTwin(const std::string& file) {
  const fs::path f(file);
  const fs::path twin = kAssets / (f.stem().string() + "@2x" + f.extension().string());
  SurfacePtr s(IMG_Load(twin.string().c_str()));
  if (s) s.reset(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGBA32, 0));
  return s;
}

const unsigned char* pixel(const SDL_Surface* s, int x, int y) {
  return static_cast<const unsigned char*>(s->pixels) + y * s->pitch + x * 4;
}
double alphaAt(const SDL_Surface* s, int x, int y) {
  if (x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
  return pixel(s, x, y)[3] / 255.0;
}
double lumaAt(const SDL_Surface* s, int x, int y) {
  const unsigned char* p = pixel(s, x, y);
  return (0.30 * p[0] + 0.59 * p[1] + 0.11 * p[2]) / 255.0;
}

TEST(PieceArt, EveryWaitingPieceIsDrawnInsideTheTray) {
  for (const auto* art : puzzles::kAllArt) {
    for (const auto& p : art->pieces) {
      SCOPED_TRACE(std::string(art->name) + " " + p.file);
      SurfacePtr s = loadTwin(p.file);
      ASSERT_TRUE(s) << IMG_GetError();
      int minX = s->w, minY = s->h, maxX = -1, maxY = -1;
      for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
          if (alphaAt(s.get(), x, y) > 0.1) {
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
          }
      ASSERT_GE(maxX, 0) << "the piece is empty";
      auto cx = [&](double px) { return p.tray.x + (px / 2 - p.w / 2) * p.trayScale; };
      auto cy = [&](double py) { return p.tray.y + (py / 2 - p.h / 2) * p.trayScale; };
      EXPECT_GE(cx(minX), kTrayLeft);
      EXPECT_LE(cx(maxX + 1), kTrayRight);
      EXPECT_GE(cy(minY), kTrayTop);
      EXPECT_LE(cy(maxY + 1), kTrayBottom);
    }
  }
}

// Along each piece's outline, in the hole picture: dark pixels (the rim), and a
// clearly lighter recess two units further in.
TEST(PieceArt, EveryHoleHasADarkRimAroundALighterRecess) {
  for (const auto* art : puzzles::kAllArt) {
    SurfacePtr holes = loadTwin(art->holes->file);
    ASSERT_TRUE(holes) << art->holes->file << ": " << IMG_GetError();
    const double left = art->holes->pos.x - art->holes->w / 2, top = art->holes->pos.y - art->holes->h / 2;
    for (const auto& p : art->pieces) {
      SCOPED_TRACE(std::string(art->name) + " " + p.file);
      SurfacePtr s = loadTwin(p.file);
      ASSERT_TRUE(s) << IMG_GetError();
      const int dx = static_cast<int>(std::lround(2 * (p.snapPos.x - p.w / 2 - left)));
      const int dy = static_cast<int>(std::lround(2 * (p.snapPos.y - p.h / 2 - top)));
      // The hole changes only what the placed piece hides wholly, so its rim
      // runs along the piece's opaque edge.
      auto inside = [&](int x, int y) { return alphaAt(s.get(), x, y) >= 254.5 / 255; };
      auto solid = [&](int x, int y, int r) {
        for (int oy = -r; oy <= r; ++oy)
          for (int ox = -r; ox <= r; ++ox)
            if (!inside(x + ox, y + oy)) return false;
        return true;
      };
      double rim = 0, recess = 0;
      int rims = 0, recesses = 0;
      for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
          const int hx = x + dx, hy = y + dy;
          if (!inside(x, y) || hx < 0 || hy < 0 || hx >= holes->w || hy >= holes->h) continue;
          if (!solid(x, y, 1)) {
            rim += lumaAt(holes.get(), hx, hy), ++rims;
          } else if (solid(x, y, 5)) {
            recess += lumaAt(holes.get(), hx, hy), ++recesses;
          }
        }
      ASSERT_GT(rims, 0);
      ASSERT_GT(recesses, 0);
      rim /= rims, recess /= recesses;
      EXPECT_LT(rim, 0.35) << "rim " << rim;
      EXPECT_GT(recess - rim, 0.2) << "rim " << rim << ", recess " << recess;
    }
  }
}

// A piece the show hides lies under a cover; its hole's rim must not show
// beyond the cover, nor on the cover's outermost half unit, where the edge
// pixels of the scaled cover blend with what lies below.
TEST(PieceArt, AHoleUnderACoverLeavesNoRimOutsideIt) {
  for (const auto* art : puzzles::kAllArt) {
    if (art->covers.empty()) continue;
    SurfacePtr holes = loadTwin(art->holes->file);
    ASSERT_TRUE(holes) << art->holes->file << ": " << IMG_GetError();
    const double left = art->holes->pos.x - art->holes->w / 2, top = art->holes->pos.y - art->holes->h / 2;
    auto underCover = [&](double x, double y) {
      for (const auto* c : art->covers) {
        const double w = c->w * c->scale, h = c->h * c->scale;
        const double cl = c->pos.x - c->anchor.x * w, ct = c->pos.y - c->anchor.y * h;
        if (x > cl + 0.5 && x < cl + w - 0.5 && y > ct + 0.5 && y < ct + h - 0.5) return true;
      }
      return false;
    };
    for (const auto& p : art->pieces) {
      if (std::find(art->replaced.begin(), art->replaced.end(), p.index) == art->replaced.end()) continue;
      SCOPED_TRACE(std::string(art->name) + " " + p.file);
      SurfacePtr s = loadTwin(p.file);
      ASSERT_TRUE(s) << IMG_GetError();
      const double pl = p.snapPos.x - p.w / 2, pt = p.snapPos.y - p.h / 2;
      int shown = 0;
      for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
          const double cx = pl + (x + 0.5) / 2, cy = pt + (y + 0.5) / 2;
          if (alphaAt(s.get(), x, y) < 0.5 || underCover(cx, cy)) continue;
          const int hx = static_cast<int>(std::floor(2 * (cx - left))), hy = static_cast<int>(std::floor(2 * (cy - top)));
          if (hx < 0 || hy < 0 || hx >= holes->w || hy >= holes->h) continue;
          const unsigned char* c = pixel(holes.get(), hx, hy);
          if (std::abs(c[0] - 0x2B) < 24 && std::abs(c[1] - 0x1D) < 24 && std::abs(c[2] - 0x14) < 24) ++shown;
        }
      EXPECT_EQ(shown, 0) << "rim pixels outside the cover";
    }
  }
}

// Puzzle 13's things of the site lie over the site alone, which the cover
// shows: placed on its hole, each must look exactly like the cover there, its
// soft edge included, with no rim or recess showing around it.
TEST(PieceArt, APlacedPieceLeavesNothingOfItsHoleInSight) {
  const auto found = std::find_if(puzzles::kAllArt.begin(), puzzles::kAllArt.end(),
                                  [](const auto* a) { return std::string(a->name) == "puzzle13"; });
  ASSERT_NE(found, puzzles::kAllArt.end());
  const auto* art = *found;
  SurfacePtr holes = loadTwin(art->holes->file);
  ASSERT_TRUE(holes) << IMG_GetError();
  const auto& cover = puzzle13::kCover;  // made with puzzle 11
  SurfacePtr cov = loadTwin(cover.file);
  ASSERT_TRUE(cov) << IMG_GetError();
  auto topLeft = [](const auto& pic) {
    return std::pair{pic.pos.x - pic.w * pic.scale / 2, pic.pos.y - pic.h * pic.scale / 2};
  };
  const auto [hl, ht] = topLeft(*art->holes);
  const auto [cl, ct] = topLeft(cover);
  auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-9; };
  int compared = 0;
  for (const char* file : {"dump1.png", "dump3.png", "dump5.png", "dump7.png", "dump8.png", "dump9.png", "dump11.png"}) {
    SCOPED_TRACE(file);
    const auto it = std::find_if(art->pieces.begin(), art->pieces.end(),
                                 [&](const auto& p) { return std::string(p.file) == file; });
    ASSERT_NE(it, art->pieces.end());
    const double pl = it->snapPos.x - it->w / 2, pt = it->snapPos.y - it->h / 2;
    // Pixel for pixel only where the three pictures share the 2x pixel grid.
    if (!whole(2 * (pl - hl)) || !whole(2 * (pt - ht)) || !whole(2 * (pl - cl)) || !whole(2 * (pt - ct))) continue;
    ++compared;
    SurfacePtr s = loadTwin(file);
    ASSERT_TRUE(s) << IMG_GetError();
    int edge = 0;
    double worst = 0;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        const double a = alphaAt(s.get(), x, y);
        if (a <= 0.02 || a >= 0.98) continue;  // the soft edge, where the hole shows through
        const int hx = x + int(std::lround(2 * (pl - hl))), hy = y + int(std::lround(2 * (pt - ht)));
        const int cx = x + int(std::lround(2 * (pl - cl))), cy = y + int(std::lround(2 * (pt - ct)));
        if (cx < 0 || cy < 0 || cx >= cov->w || cy >= cov->h) continue;
        const double placed = a * lumaAt(s.get(), x, y) + (1 - a) * lumaAt(holes.get(), hx, hy);
        worst = std::max(worst, std::abs(placed - lumaAt(cov.get(), cx, cy)));
        ++edge;
      }
    ASSERT_GT(edge, 100);
    EXPECT_LT(worst, 0.05);
  }
  EXPECT_GE(compared, 3);
}

}  // namespace
}  // namespace gp
