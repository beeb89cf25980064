// Puzzle 7 (jackhammer): pieces, cover and the walking jackhammer.
#pragma once

#include "puzzle/layout.h"

namespace gp::puzzle7 {

using layout::PictureSpec;
using layout::PieceSpec;
using layout::SpriteSpec;

inline constexpr double kGrowStep = 0.2;
inline constexpr double kShrinkStep = 0.1;

inline constexpr PictureSpec kHoles{"puzzle7holes.png", 385, 320, {289, 160}};
inline constexpr PictureSpec kCover{"puzzle7cover.png", 385, 320, {289, 160}};

// Pieces 5 and 6 lie near the back button and raise it when they snap.
inline constexpr int kRaiseBackButtonFrom = 5;

inline constexpr std::array<PieceSpec, 6> kPieces{{
    {1, "jack1.png", 185, 112, {42, 28}, 0.4, {368, 127}, {367.75, 127}, {367.75, 127}},
    {2, "jack2.png", 174, 87, {42, 83}, 0.4, {370, 221}, {370.5, 221}, {370.5, 221}},
    {3, "jack4.png", 132, 42, {42, 127}, 0.6, {172, 137}, {172, 137}, {172, 137}},
    {4, "jack5.png", 49, 86, {42, 180}, 0.6, {173, 188}, {173, 188}, {173, 188}},
    {5, "jack3.png", 99, 94, {42, 238}, 0.5, {256, 218.5}, {256, 218.5}, {256, 218.5}},
    {6, "jack6.png", 31, 70, {42, 293}, 0.6, {173, 258}, {173, 258}, {173, 258}},
}};

// The jackhammer of the show: its body without the hammer, and the hammer
// sprite whose canvas ends at the body's lower edge.
inline constexpr PictureSpec kBody{"jackhammerbodysm.png", 140, 120, {180, 180}};
inline constexpr SpriteSpec kHammer{"hammer", "jacks@2x", {190.5, 239.5}, {1, 1}, 0.5, 1};

inline constexpr std::array<int, 3> kLiftFrames{1, 3, 1};
inline constexpr int kLiftTime = 100;

// The walk: one unit a frame while the body is left of this; the cover shakes
// by this much on alternate frames.
inline constexpr double kWalkStep = 1;
inline constexpr double kWalkEndX = 570;
inline constexpr double kShake = 4;

// What the finished picture provides for the asset tool.
// Puzzle 7: the cover leaves out the jackhammer that walks off.
inline constexpr const layout::PictureSpec* kArtCovers[] = {&kCover};
inline constexpr int kArtReplaced[] = {3, 4, 6};
inline constexpr const layout::PictureSpec* kArtShows[] = {&kBody};
inline constexpr const layout::SpriteSpec* kArtSprites[] = {&kHammer};
inline constexpr layout::PuzzleArt kArt{
    "puzzle7", "art/puzzle7/picture.svg", kPieces, &kHoles, kArtCovers, kArtReplaced, kArtShows, kArtSprites,
    {}};

}  // namespace gp::puzzle7
