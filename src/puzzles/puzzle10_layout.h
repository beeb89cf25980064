// Puzzle 10 (kids and telehandler): ten children in two rows of five, the
// faint hint of the first child, and the telehandler and smoke of the show.
#pragma once

#include <array>

#include "puzzle/layout.h"
#include "puzzles/teles_layout.h"
#include "puzzles/large_layout.h"

namespace gp::puzzle10 {

using layout::PictureSpec;
using layout::PieceSpec;
using layout::SpriteSpec;
using layout::Vec;
using large::piece;

inline constexpr PictureSpec kHoles{"puzzle10holes.png", 385, 320, {289, 160}};
inline constexpr PictureSpec kCover = large::cover("puzzle10cover.png");

// The places: "kids1.png" to "kids5.png" left to right in the top row (y 81),
// "kids6.png" to "kids10.png" in the bottom row (y 241).
inline constexpr std::array<PieceSpec, 10> kPieces{{
    piece<10>(1, "kids1.png", 78, 160, 0.3, {136, 81}, {136, 81}),
    piece<10>(2, "kids5.png", 78, 160, 0.3, {445, 81}, {445, 81}),
    piece<10>(3, "kids4.png", 78, 160, 0.3, {367, 81}, {368.25, 81}),
    piece<10>(4, "kids9.png", 78, 160, 0.3, {368, 241}, {368.5, 241}),
    piece<10>(5, "kids2.png", 78, 160, 0.3, {213, 81}, {213.5, 81}),
    piece<10>(6, "kids3.png", 78, 160, 0.3, {290, 81}, {290.95, 81}),
    piece<10>(7, "kids10.png", 78, 160, 0.3, {446, 241}, {446, 241}),
    piece<10>(8, "kids6.png", 78, 160, 0.3, {136, 241}, {136, 241}),
    piece<10>(9, "kids8.png", 78, 160, 0.3, {291, 241}, {291.5, 241}),
    piece<10>(10, "kids7.png", 78, 160, 0.3, {213, 241}, {213.5, 241}),
}};
static_assert(large::validPieces(kPieces));

// A faint first child on its place from the start: drawn between the hole
// picture and the frame overlay, never moved.
inline constexpr PictureSpec kHint{"kids1.png", 78, 160, {136, 81}};
inline constexpr double kHintAlpha = 0.2;

// The show: the telehandler body and its wheels (sheet `teles`, 31 left of
// and 14 below the body), driving right without end; smoke from a fixed point.
// Both are drawn in puzzle 11's picture (teles_layout.h).
inline constexpr const PictureSpec& kBody = teles::kBody10;
inline constexpr const SpriteSpec& kWheels = teles::kWheels10;
inline constexpr std::array<int, 2> kDriveFrames = teles::kDriveFrames;
inline constexpr int kDriveTime = int(teles::kDriveTime);
inline constexpr double kDrive = 0.5;  // units per frame, to the right
inline constexpr Vec kSmokePoint{273, 66};
inline constexpr double kSmokeRate = 10;
inline constexpr double kSmokeMs = 9999;

// What the finished picture provides for the asset tool: the cover is the
// whole picture, children included; the telehandler (body and sheet `teles`)
// is drawn in puzzle 11's picture.
inline constexpr const layout::PictureSpec* kArtCovers[] = {&kCover};
inline constexpr layout::PreviewPart kArtPreviewAbove[] = {{&kBody}, {nullptr, &kWheels}};
inline constexpr layout::PuzzleArt kArt{
    "puzzle10", "art/puzzle10/picture.svg", kPieces, &kHoles, kArtCovers, {}, {}, {}, {}, {}, {}, {}, {},
    kArtPreviewAbove};

}  // namespace gp::puzzle10
