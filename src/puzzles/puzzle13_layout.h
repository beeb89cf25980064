// Puzzle 13 (dump truck): twelve pieces that tile the building site of puzzle
// 11 with a dump truck and a ball on it; at completion puzzle 11's cover, the
// truck, its wheels and the ball take their place and drive and roll off.
#pragma once

#include <array>

#include "puzzle/layout.h"
#include "puzzles/large_layout.h"

namespace gp::puzzle13 {

using layout::PictureSpec;
using layout::PieceSpec;
using layout::SpriteSpec;
using large::piece;

inline constexpr PictureSpec kHoles{"puzzle13shadow.png", 385, 320, {289, 160}};
// The building site alone, made with puzzle 11.
inline constexpr PictureSpec kCover = large::cover("puzzle11cover.png");

inline constexpr std::array<PieceSpec, 12> kPieces{{
    piece<12>(1, "dump1.png", 97, 97, 0.4, {210, 98}, {210, 98}),
    piece<12>(2, "dump2.png", 136, 84, 0.3, {375, 81}, {375, 81}),
    piece<12>(3, "dump9.png", 97, 176, 0.3, {145, 232}, {145, 232.25}),
    piece<12>(4, "dump5.png", 98, 146, 0.3, {144, 74}, {145.25, 73}),
    piece<12>(5, "dump7.png", 92, 150, 0.3, {339, 74}, {339, 74.5}),
    piece<12>(6, "dump11.png", 101, 173, 0.3, {339, 234}, {339, 234}),
    piece<12>(7, "dump10.png", 97, 171, 0.3, {240, 235}, {240.5, 235}),
    piece<12>(8, "dump8.png", 98, 149, 0.3, {432, 74}, {432.25, 74.25}),
    piece<12>(9, "dump4.png", 122, 122, 0.3, {356, 217}, {356, 217}),
    piece<12>(10, "dump6.png", 100, 150, 0.3, {243, 75}, {243.5, 75}),
    piece<12>(11, "dump3.png", 64, 103, 0.5, {160, 242}, {161, 242.5}),
    piece<12>(12, "dump12.png", 94, 173, 0.3, {435, 234}, {435, 234}),
}};
static_assert(large::validPieces(kPieces));

// The show objects, hidden at build; "circle.png" is puzzle 12's ball.
inline constexpr PictureSpec kCircle{"circle.png", 85, 85, {177, 193.5}};
inline constexpr PictureSpec kBody{"dumpt.png", 256, 185, {348, 145.5}};
inline constexpr SpriteSpec kWheels{"wheels", "dumptires@2x", {544.5, 298}, {1, 1}, 0.47, 1};

// "lift": the two wheel frames, 700 ms for the pair, for ever.
inline constexpr std::array<int, 2> kLiftFrames{1, 2};
inline constexpr double kLiftTime = 700;

// Show motion per frame, each while its x is above kLeftEndX: the truck left,
// the ball left and turning anticlockwise.
inline constexpr double kTruckDrive = 0.4;
inline constexpr double kCircleRoll = 0.5;
inline constexpr double kCircleTurn = -4;
inline constexpr double kLeftEndX = -870;

// Its own back button: touchable 350 ms after the build, leaving at once.
inline constexpr double kBackButtonAttachMs = 350;

// What the finished picture provides for the asset tool: the pieces tile the
// whole picture; puzzle 11's cover (the site), puzzle 12's ball, the truck and
// its wheels take their place, so the cover and the ball are only drawn in the
// previews.
inline constexpr int kArtReplaced[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
inline constexpr const layout::PictureSpec* kArtShows[] = {&kBody};
inline constexpr const layout::SpriteSpec* kArtSprites[] = {&kWheels};
inline constexpr layout::PreviewPart kArtBelow[] = {{&kCover}, {&kCircle}};
inline constexpr layout::PuzzleArt kArt{
    "puzzle13", "art/puzzle13/picture.svg", kPieces, &kHoles, {}, kArtReplaced, kArtShows, kArtSprites, {}, {}, {},
    {},         kArtBelow};

}  // namespace gp::puzzle13
