// Puzzle 3 (yarder): pieces, the cover strip and the dancing digits.
#pragma once

#include "puzzle/layout.h"

namespace gp::puzzle3 {

using layout::PictureSpec;
using layout::PieceSpec;

inline constexpr double kGrowStep = 0.2;
inline constexpr double kShrinkStep = 0.2;

inline constexpr PictureSpec kHoles{"yarderback.png", 385, 320, {289, 160}};

// Piece 2 rests one unit left of its snap centre.
inline constexpr std::array<PieceSpec, 5> kPieces{{
    {1, "yarder1.png", 152, 152, {42, 38}, 0.4, {296, 159}, {296, 159}, {296, 159}},
    {2, "yarder2.png", 195, 161, {42, 98}, 0.3, {195, 81}, {194, 81}, {194, 81}},
    {3, "yarder3.png", 195, 160, {42, 158}, 0.3, {194, 240}, {194, 240}, {194, 240}},
    {4, "yarder4.png", 191, 161, {42, 218}, 0.3, {387, 81}, {387, 81}, {387, 81}},
    {5, "yarder5.png", 191, 160, {42, 278}, 0.3, {387, 240}, {387, 240}, {387, 240}},
}};

// Snapping this piece (it lies next to the back button) raises the button.
inline constexpr int kBesideButtonPiece = 5;

// The strip over the bottom of the picture and the four digits dancing on it.
inline constexpr PictureSpec kCoverStrip{"cover3.png", 351, 90, {287, 271}};
inline constexpr PictureSpec kDigit4{"4.png", 63, 80, {150, 271}};
inline constexpr PictureSpec kDigit7{"7.png", 63, 80, {246, 271}};
inline constexpr PictureSpec kDigit5{"5.png", 58, 80, {330, 271}};
inline constexpr PictureSpec kDigit2{"2.png", 53, 80, {425, 270}};

// What the finished picture provides for the asset tool.
inline constexpr const layout::PictureSpec* kArtShows[] = {&kCoverStrip, &kDigit4, &kDigit7, &kDigit5,
                                                           &kDigit2};
inline constexpr layout::PuzzleArt kArt{
    "puzzle3", "art/puzzle3/picture.svg", kPieces, &kHoles, {}, {}, kArtShows, {}, {}};

}  // namespace gp::puzzle3
