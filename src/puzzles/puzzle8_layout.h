// Puzzle 8 (highway dump trucks): the two-column tray, pieces, cover, grey
// blocks and the two trucks that drive off in opposite directions.
#pragma once

#include "puzzle/layout.h"

namespace gp::puzzle8 {

using layout::PictureSpec;
using layout::PieceSpec;
using layout::SpriteSpec;
using layout::Vec;

inline constexpr double kGrowStep = 0.2;
inline constexpr double kShrinkStep = 0.1;

inline constexpr PictureSpec kHoles{"puzzle8holes.png", 385, 320, {289, 160}};
// The highway without the two trucks, which drive off.
inline constexpr PictureSpec kCover{"puzzle8cover.png", 385, 320, {289, 160}};

inline constexpr PictureSpec kGreyBlock1{"greyblock.png", 69, 83, {252, 188.5}};
inline constexpr PictureSpec kGreyBlock2{"greyblock.png", 69, 83, {317, 188.5}};

// The tray table: eight slots in two columns, odd slots left, even right,
// two slots a row; piece k waits in slot k.
inline constexpr std::array<double, 2> kTrayColumns{22, 62};
inline constexpr std::array<double, 4> kTrayRows{38, 118, 198, 278};
constexpr Vec traySlot(int k) { return {kTrayColumns[size_t((k - 1) % 2)], kTrayRows[size_t((k - 1) / 2)]}; }

// Pieces 5 to 8 raise the back button when they snap.
inline constexpr int kRaiseBackButtonFrom = 5;

inline constexpr std::array<PieceSpec, 8> kPieces{{
    {1, "trucks1.png", 79, 93, traySlot(1), 0.5, {257, 252}, {257, 252}, {257, 252}},
    {2, "trucks8.png", 32, 63, traySlot(2), 0.6, {421, 38}, {421, 38}, {421, 38}},
    {3, "trucks3.png", 79, 94, traySlot(3), 0.5, {323, 196}, {323, 196}, {323, 196}},
    {4, "trucks5.png", 45, 65, traySlot(4), 0.6, {153, 99}, {153, 99}, {153, 99}},
    {5, "trucks7.png", 32, 63, traySlot(5), 0.6, {452, 38}, {452, 38}, {452, 38}},
    {6, "trucks2.png", 113, 93, traySlot(6), 0.4, {161, 252}, {161.5, 252}, {161.5, 252}},
    {7, "trucks6.png", 43, 65, traySlot(7), 0.6, {195, 99}, {195, 99}, {195, 99}},
    {8, "trucks4.png", 114, 94, traySlot(8), 0.4, {418, 196}, {418, 196}, {418, 196}},
}};

// The trucks: the lower one (pieces 6 and 1) drives right, so its body and
// tyres are shown mirrored; the upper one (pieces 3 and 8) drives left. Both
// tyre sprites use one sheet, cut through the upper truck's placement.
inline constexpr int kLowerTruckPieces[] = {1, 6};
inline constexpr int kUpperTruckPieces[] = {3, 8};
inline constexpr PictureSpec kLowerBody{"highwaydumpg.png", 194, 79, {200, 244}};
inline constexpr SpriteSpec kLowerTyres{"lowertyres", "oiltrucktires", {123, 265}, {1, 1}, 0.5, 1};
inline constexpr PictureSpec kUpperBody{"highwaydumpy.png", 194, 79, {380, 188}};
inline constexpr SpriteSpec kUpperTyres{"uppertyres", "oiltrucktires", {457.5, 209}, {1, 1}, 0.5, 1};

inline constexpr std::array<int, 2> kDriveFrames{1, 2};
inline constexpr int kDriveTime = 500;

// The drive: one unit a frame; a lower-truck part beyond kLowerWrapX goes
// back by kLowerWrapBy, an upper-truck part before kUpperWrapX on by kUpperWrapBy.
inline constexpr double kDriveStep = 1;
inline constexpr double kLowerWrapX = 600;
inline constexpr double kLowerWrapBy = 770;
inline constexpr double kUpperWrapX = -100;
inline constexpr double kUpperWrapBy = 870;

// What the finished picture provides for the asset tool. The cover leaves out
// both trucks; the yellow truck's body and the tyre sheet are cut where it
// stands, the green truck's body as it looks mirrored (stored flipped), and
// its tyres come from the same sheet, mirrored, only in the previews.
inline constexpr const layout::PictureSpec* kArtCovers[] = {&kCover};
inline constexpr int kArtReplaced[] = {1, 3, 6, 8};
inline constexpr const layout::PictureSpec* kArtShows[] = {&kUpperBody};
inline constexpr const layout::SpriteSpec* kArtSprites[] = {&kUpperTyres};
inline constexpr const layout::PictureSpec* kArtMirrored[] = {&kLowerBody};
inline constexpr layout::PreviewPart kArtPreviewBelow[] = {{&kGreyBlock1}, {&kGreyBlock2}};
inline constexpr layout::PreviewPart kArtPreviewAbove[] = {{nullptr, &kLowerTyres, true}};
inline constexpr layout::PuzzleArt kArt{"puzzle8",        "art/puzzle8/picture.svg",
                                        kPieces,          &kHoles,
                                        kArtCovers,       kArtReplaced,
                                        kArtShows,        kArtSprites,
                                        {},               kArtMirrored,
                                        {},               {},
                                        kArtPreviewBelow, kArtPreviewAbove};

}  // namespace gp::puzzle8
