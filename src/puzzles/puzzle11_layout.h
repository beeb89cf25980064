// Puzzle 11 (telehandler): twelve pieces that make the telehandler, the sun,
// and the telehandler that drives off the finished picture.
#pragma once

#include <array>

#include "puzzle/layout.h"
#include "puzzles/large_layout.h"
#include "puzzles/teles_layout.h"

namespace gp::puzzle11 {

using layout::PictureSpec;
using layout::PieceSpec;
using large::piece;

inline constexpr PictureSpec kHoles{"puzzle11holes.png", 385, 320, {289, 160}};
// The building site alone: the telehandler drives off it. Puzzle 13 lays it too.
inline constexpr PictureSpec kCover = large::cover("puzzle11cover.png");

inline constexpr std::array<PieceSpec, 12> kPieces{{
    piece<12>(1, "tele1.png", 40, 78, 0.5, {325, 78}, {325, 78}),
    piece<12>(2, "tele5.png", 44, 87, 0.5, {184, 190}, {184, 190}),
    piece<12>(3, "tele4.png", 54, 43, 0.5, {129, 173}, {129, 173.5}),
    piece<12>(4, "tele9.png", 78, 42, 0.5, {299, 195}, {299.5, 195}),
    piece<12>(5, "tele2.png", 38, 78, 0.5, {364, 78}, {364, 78}),
    piece<12>(6, "tele3.png", 60, 55, 0.5, {132, 207}, {132, 207}),
    piece<12>(7, "tele10.png", 52, 121, 0.4, {364, 174}, {364.5, 174.5}),
    piece<12>(8, "tele6.png", 49, 25, 0.5, {230, 159}, {230, 159}),
    piece<12>(9, "tele8.png", 84, 60, 0.5, {296, 144}, {296.5, 144}),
    piece<12>(10, "tele7.png", 50, 50, 0.5, {282, 210}, {282, 210}),
    piece<12>(11, "tele11.png", 69, 48, 0.5, {424, 163}, {424, 163}),
    piece<12>(12, "tele12.png", 64, 48, 0.5, {423, 211}, {422.5, 211}),
}};
static_assert(large::validPieces(kPieces));

// Shown from the start, above the pieces; turns only in the show.
inline constexpr PictureSpec kSun{"sun.png", 61, 60, {210, 35}};

inline constexpr const PictureSpec& kBody = teles::kBody11;
inline constexpr const layout::SpriteSpec& kWheels = teles::kWheels11;

// Show motion per frame: the telehandler left while its x is above kStopX;
// the sun turns clockwise; the show counter sparkles the sun when it passes
// kSparkleAfter and starts again from kSparkleRestart.
inline constexpr double kDrive = 0.5;
inline constexpr double kStopX = -570;
inline constexpr double kSunTurn = 3;
inline constexpr int kSparkleAfter = 44;
inline constexpr int kSparkleRestart = -14;

// What the finished picture provides for the asset tool: every piece is the
// telehandler, so the cover is the building site alone; the sun turns over it.
// The picture also draws puzzle 10's telehandler body, and the sheet `teles`
// for both.
inline constexpr const layout::PictureSpec* kArtCovers[] = {&kCover};
inline constexpr int kArtReplaced[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
inline constexpr const layout::PictureSpec* kArtShows[] = {&kSun, &kBody};
inline constexpr const layout::SpriteSpec* kArtSprites[] = {&kWheels};
inline constexpr const layout::PictureSpec* kArtExports[] = {&teles::kBody10};
inline constexpr layout::PuzzleArt kArt{
    "puzzle11",   "art/puzzle11/picture.svg", kPieces, &kHoles, kArtCovers, kArtReplaced, kArtShows, kArtSprites, {},
    {},           {},                         {},      {},      {},         teles::kFrameBleed, kArtExports};

}  // namespace gp::puzzle11
