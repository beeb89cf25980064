// Puzzle 6 (knuckle-boom claw): pieces, cover, the load and the loader of the show.
#pragma once

#include "puzzle/layout.h"

namespace gp::puzzle6 {

using layout::PictureSpec;
using layout::PieceSpec;
using layout::SpriteSpec;

inline constexpr double kGrowStep = 0.2;
inline constexpr double kShrinkStep = 0.1;

inline constexpr PictureSpec kHoles{"puzzle6.png", 385, 320, {289, 160}};
inline constexpr PictureSpec kCover{"puzzle6back.png", 385, 320, {289, 160}};

// The letter block that stands beside the loader from the start.
inline constexpr PictureSpec kLoad{"a.png", 108, 108, {176, 244}};

// Pieces 5 and 6 lie near the back button and raise it when they snap.
inline constexpr int kRaiseBackButtonFrom = 5;

inline constexpr std::array<PieceSpec, 6> kPieces{{
    {1, "knuckle1.png", 66, 68, {42, 28}, 0.4, {443, 150}, {443, 150.5}, {443, 150.5}},
    {2, "knuckle2.png", 205, 81, {42, 83}, 0.3, {342, 226}, {342, 226}, {342, 226}},
    {3, "knuckle4.png", 111, 115, {42, 127}, 0.4, {367, 129}, {367.5, 129.5}, {367.5, 129.5}},
    {4, "knuckle5.png", 41, 131, {42, 188}, 0.4, {314, 91}, {314, 91}, {314, 91}},
    {5, "knuckle3.png", 50, 65, {42, 238}, 0.5, {172, 105.5}, {172.5, 105.5}, {172.5, 105.5}},
    {6, "knuckle6.png", 152, 74, {42, 283}, 0.4, {245, 53.5}, {244.5, 53.5}, {244.5, 53.5}},
}};

// The loader of the show: the body (cab, chassis, pedestal) over the boom
// sprite, whose first frame is the boom of the placed pieces.
inline constexpr PictureSpec kBody{"knucklebodysm.png", 240, 190, {362.5, 172.5}};
inline constexpr SpriteSpec kBoom{"boom", "knucklesclaw", {293.5, 155.5}, {0.5, 0.5}, 0.5, 1};

// "lift" reaches down to the load, "lower" brings the boom back up.
inline constexpr std::array<int, 6> kLiftFrames{1, 2, 3, 4, 5, 6};
inline constexpr std::array<int, 6> kLowerFrames{6, 5, 4, 3, 2, 1};
inline constexpr int kBoomTime = 500;

// Show timeline in show frames: "lower" starts and the load is released at
// kLowerAt; the load rises by kRise a frame while below kRiseUntilY, then turns
// by kTurn degrees a frame; a sparkle bursts when the counter reaches
// kSparkleAt, which sets it back to kSparkleRestart (one burst every 74 frames).
inline constexpr int kLowerAt = 150;
inline constexpr double kRise = 9;
inline constexpr double kRiseUntilY = 141;
inline constexpr double kTurn = 4;
inline constexpr int kSparkleAt = 225;
inline constexpr int kSparkleRestart = 151;

// What the finished picture provides for the asset tool.
// Puzzle 6: the cover leaves out the whole loader, which the show draws as
// body and boom sprite over it.
inline constexpr const layout::PictureSpec* kArtCovers[] = {&kCover};
inline constexpr int kArtReplaced[] = {1, 2, 3, 4, 5, 6};
inline constexpr const layout::PictureSpec* kArtShows[] = {&kBody, &kLoad};
inline constexpr const layout::SpriteSpec* kArtSprites[] = {&kBoom};
inline constexpr layout::PuzzleArt kArt{"puzzle6",  "art/puzzle6/picture.svg",
                                        kPieces,    &kHoles,
                                        kArtCovers, kArtReplaced,
                                        kArtShows,  kArtSprites,
                                        {},         {},
                                        {}};

}  // namespace gp::puzzle6
