// Puzzle 1 (bulldozer): pieces, cover and show objects.
#pragma once

#include "puzzle/layout.h"

namespace gp::puzzle1 {

using layout::PictureSpec;
using layout::PieceSpec;
using layout::SpriteSpec;

inline constexpr double kGrowStep = 0.2;
// Twice the shrink step of the large puzzles, which use 0.1.
inline constexpr double kShrinkStep = 0.2;

inline constexpr PictureSpec kHoles{"puzzle1holes.png", 385, 320, {289, 160}};
// About the size of piece 1 and within 1.5 of its snap position, so it covers that piece's place
// and not the whole picture, unlike the large puzzles' covers.
inline constexpr PictureSpec kCover{"cover1.png", 135, 95, {329, 232.5}};

// Indices must run from 1 in array order, because Puzzle1 finds the sun at kPieces[4 - 1]. The
// last pair is the sparkle point; only piece 1 has it away from its snap position.
inline constexpr std::array<PieceSpec, 4> kPieces{{
    {1, "bullpiece1.png", 136, 97, {42, 38}, 0.6, {328, 234}, {328, 234}, {338, 254}},
    {2, "window1.png", 93, 80, {42, 115}, 0.7, {256, 105}, {256, 105}, {256, 105}},
    {3, "sign.png", 42, 42, {42, 185}, 1, {189, 207}, {189, 207}, {189, 207}},
    {4, "sun.png", 61, 60, {42, 255}, 1, {426, 39}, {426, 39}, {426, 39}},
}};

// The assembled machine shown over the placed bulldozer piece.
inline constexpr PictureSpec kBody{"bulldozersm@2x.png", 350, 300, {346, 234.5}, {0.5, 0.5}, 0.3};
// The tyres, arm and eye are placed to fit kBody at its starting point, the tyres 78 right of it
// and 53.5 below. The drive shifts all four equally, so moving one here means moving the others.
inline constexpr SpriteSpec kTyres{"tyres", "bulldozertires@2x", {424, 288}, {1, 1}, 0.3, 1};
inline constexpr SpriteSpec kArm{"arm", "bulldozerarm@2x", {422.5, 292}, {1, 1}, 0.3, 1};
inline constexpr SpriteSpec kEye{"eye", "eye@2x", {490, 306.5}, {1, 1}, 0.3, 5};

// Sequences.
inline constexpr std::array<int, 2> kDriveFrames{1, 2};
// Milliseconds for the whole sequence, so each of the two frames lasts 250.
inline constexpr int kDriveTime = 500;
inline constexpr std::array<int, 3> kLiftFrames{1, 2, 3};
inline constexpr int kLiftTime = 300;
// Runs out and back, beginning and ending on frame 5, so the eye finishes as it started.
inline constexpr std::array<int, 9> kBlinkFrames{5, 1, 2, 3, 4, 3, 2, 1, 5};
inline constexpr int kBlinkTime = 300;

// What the finished picture provides for the asset tool.
inline constexpr const layout::PictureSpec* kArtCovers[] = {&kCover};
// Must agree with Puzzle1::onAllPlaced(), which hides piece 1 alone.
inline constexpr int kArtReplaced[] = {1};
inline constexpr const layout::PictureSpec* kArtShows[] = {&kBody};
inline constexpr const layout::SpriteSpec* kArtSprites[] = {&kTyres, &kArm, &kEye};
inline constexpr layout::PuzzleArt kArt{
    "puzzle1", "art/puzzle1/picture.svg", kPieces, &kHoles, kArtCovers, kArtReplaced, kArtShows, kArtSprites,
    {}};

}  // namespace gp::puzzle1
