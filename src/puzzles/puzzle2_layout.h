// Puzzle 2 (cement mixer): pieces, drum stripes and the smoke point.
#pragma once

#include "puzzle/layout.h"

namespace gp::puzzle2 {

using layout::PictureSpec;
using layout::PieceSpec;
using layout::Vec;

inline constexpr double kGrowStep = 0.15;
inline constexpr double kShrinkStep = 0.15;

inline constexpr PictureSpec kHoles{"puzzle2holes.png", 385, 320, {289, 160}};

inline constexpr int kDrumPiece = 2;

inline constexpr std::array<PieceSpec, 3> kPieces{{
    {1, "mixerfront.png", 125, 147, {42, 70}, 0.6, {197, 177}, {197, 176.5}, {197, 177}},
    {2, "mixerround.png", 183, 108, {42, 155}, 0.4, {362, 147}, {362, 147}, {362, 147}},
    {3, "mixerbottom.png", 185, 103, {42, 240}, 0.4, {348, 200}, {348, 199.5}, {348, 199.5}},
}};

// The drum's stripes in two phases half a period apart. The first travels
// with the drum piece (its placement here is the drum's place); the second
// waits hidden on the drum's place until the drum turns.
inline constexpr PictureSpec kStripes{"mixerlines.png", 183, 108, {362, 147}};
inline constexpr PictureSpec kStripes2{"mixerlines2.png", 183, 108, {362, 147}};

// Where the smoke rises from: the mixer's exhaust.
inline constexpr Vec kSmokePoint{257, 103};

// What the finished picture provides for the asset tool.
inline constexpr const layout::PictureSpec* kArtShows[] = {&kStripes};
inline constexpr const layout::PictureSpec* kArtLater[] = {&kStripes2};
inline constexpr layout::PuzzleArt kArt{
    "puzzle2", "art/puzzle2/picture.svg", kPieces, &kHoles, {}, {}, kArtShows, {}, kArtLater};

}  // namespace gp::puzzle2
