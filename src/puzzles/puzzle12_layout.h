// Puzzle 12 (shapes): six pairs of halves and the three whole shapes that
// replace the heart, circle and oval pairs at completion.
#pragma once

#include <array>

#include "puzzle/layout.h"
#include "puzzles/large_layout.h"

namespace gp::puzzle12 {

using large::piece;
using layout::PictureSpec;
using layout::PieceSpec;

inline constexpr PictureSpec kHoles{"puzzle12holes.png", 385, 320, {289, 160}};
inline constexpr PictureSpec kCover = large::cover("puzzle12cover.png");

// Pairs: heart 1 | 2, circle 3 | 4, oval 6 over 5, star 7 | 8, triangle 9 | 10,
// square 11 | 12 (left or upper half first).
inline constexpr std::array<PieceSpec, 12> kPieces{{
    piece<12>(1, "shape1.png", 43, 66, 0.5, {134, 74}, {134.5, 74}),
    piece<12>(2, "shape5.png", 59, 39, 0.5, {406, 102}, {406.5, 102}),
    piece<12>(3, "shape4.png", 42, 85, 0.5, {304, 98}, {304, 98.5}),
    piece<12>(4, "shape9.png", 44, 63, 0.5, {263, 229}, {263, 229}),
    piece<12>(5, "shape2.png", 42, 66, 0.5, {177, 74}, {177, 74}),
    piece<12>(6, "shape3.png", 43, 85, 0.5, {262, 98.5}, {262, 98.5}),
    piece<12>(7, "shape10.png", 43, 63, 0.4, {305, 229}, {305, 229}),
    piece<12>(8, "shape6.png", 59, 42, 0.5, {406, 62}, {406.5, 62}),
    piece<12>(9, "shape8.png", 41, 82, 0.5, {194, 220}, {194, 220}),
    piece<12>(10, "shape7.png", 42, 82, 0.5, {152, 220}, {152.5, 220}),
    piece<12>(11, "shape11.png", 41, 72, 0.5, {372, 223}, {371.5, 224}),
    piece<12>(12, "shape12.png", 40, 72, 0.5, {412, 224}, {412, 224}),
}};
static_assert(large::validPieces(kPieces));

// The pieces the whole shapes replace (by index): the heart's, the circle's, the oval's.
inline constexpr std::array<int, 6> kReplaced{1, 5, 6, 3, 8, 2};

// "circle.png" is puzzle 13's rolling circle too.
inline constexpr PictureSpec kHeart{"heart.png", 91, 109, {155, 54}};
inline constexpr PictureSpec kCircle{"circle.png", 85, 85, {282, 98.5}};
inline constexpr PictureSpec kOval{"oval.png", 62, 123, {406, 61}};

// Show motion per frame: the heart drifts right while x < kHeartEndX, the oval
// left and the circle left and turning anticlockwise while x > kLeftEndX.
inline constexpr double kDrift = 0.5;
inline constexpr double kCircleTurn = -4;
inline constexpr double kHeartEndX = 870;
inline constexpr double kLeftEndX = -870;

// What the finished picture provides for the asset tool.
// Puzzle 12: the cover keeps the star, triangle and square; the heart, ball
// and oval halves give way to the whole shapes.
inline constexpr const layout::PictureSpec* kArtCovers[] = {&kCover};
inline constexpr const layout::PictureSpec* kArtShows[] = {&kCircle, &kOval, &kHeart};
inline constexpr layout::PuzzleArt kArt{
    "puzzle12", "art/puzzle12/picture.svg", kPieces, &kHoles, kArtCovers, kReplaced, kArtShows, {}, {}};

}  // namespace gp::puzzle12
