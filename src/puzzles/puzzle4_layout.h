// Puzzle 4 (rollers at night): pieces, cover, grey blocks and the two rollers
// that drive in from either side. The rollers' offsets are shared with the
// parents' corner, which places the same art.
#pragma once

#include "puzzle/layout.h"

namespace gp::puzzle4 {

using layout::PictureSpec;
using layout::PieceSpec;
using layout::SpriteSpec;
using layout::Vec;

inline constexpr double kGrowStep = 0.2;
inline constexpr double kShrinkStep = 0.1;

inline constexpr PictureSpec kHoles{"puzzle4shadow.png", 385, 320, {289, 160}};
// The finished night scene; the rollers are not part of it, they drive in.
inline constexpr PictureSpec kCover{"puzzle4.png", 385, 320, {289, 160}};

// Concrete blocks the rockets rise behind.
inline constexpr PictureSpec kGreyBlock1{"greyblock.png", 69, 83, {252, 188.5}};
inline constexpr PictureSpec kGreyBlock2{"greyblock.png", 69, 83, {317, 188.5}};

// Pieces 5 and 6 lie near the back button and raise it when they snap.
inline constexpr int kRaiseBackButtonFrom = 5;

inline constexpr std::array<PieceSpec, 6> kPieces{{
    {1, "night1.png", 172, 168, {42, 28}, 0.2, {183, 84}, {183, 84}, {183, 84}},
    {2, "night2.png", 121, 221, {42, 83}, 0.2, {158, 209}, {157.5, 210}, {157.5, 210}},
    {3, "night4.png", 118, 181, {42, 138}, 0.2, {422, 91}, {423, 91}, {423, 91}},
    {4, "night5.png", 114, 165, {42, 188}, 0.2, {275, 238}, {275, 238}, {275, 238}},
    {5, "night3.png", 179, 156, {42, 238}, 0.2, {294, 78}, {296, 78}, {296, 78}},
    {6, "night6.png", 151, 165, {42, 283}, 0.2, {407, 238}, {407, 238}, {407, 238}},
}};

// The rollers, at half size. The vibratory roller is drawn facing left and
// shown mirrored (x scale -kRollerScale), so it faces right; its tyres'
// canvas thus lies right of their anchor. The road roller faces left.
inline constexpr double kRollerScale = 0.5;
inline constexpr Vec kVibratoryTyresOffset{-75, 24};  // tyres' anchor (1, 1) from the body's centre
inline constexpr Vec kRollerDrumOffset{24, 19};
inline constexpr Vec kRollerTyresOffset{22, 19};

constexpr PictureSpec vibratoryBody(Vec at) {
  return {"vibratorybodysm.png", 280, 180, at, {0.5, 0.5}, kRollerScale};
}
constexpr SpriteSpec vibratoryTyres(Vec body) {
  return {"vibratorytyres", "vibratorys", {body.x + kVibratoryTyresOffset.x, body.y + kVibratoryTyresOffset.y},
          {1, 1}, kRollerScale, 3};
}
constexpr PictureSpec rollerBody(Vec at) {
  return {"roadrollerbodysm.png", 280, 150, at, {0.5, 0.5}, kRollerScale};
}
constexpr SpriteSpec rollerDrum(Vec body) {
  return {"drum", "roadrollers", {body.x + kRollerDrumOffset.x, body.y + kRollerDrumOffset.y}, {1, 1},
          kRollerScale, 1};
}
constexpr SpriteSpec rollerTyres(Vec body) {
  return {"rollertyres", "roadrollers", {body.x + kRollerTyresOffset.x, body.y + kRollerTyresOffset.y}, {1, 1},
          kRollerScale, 4};
}

// Where the show starts them: outside the picture, under the frame overlay.
inline constexpr Vec kVibratoryStart{-210, 237};
inline constexpr Vec kRollerStart{595, 193};
inline constexpr PictureSpec kVibratoryBody = vibratoryBody(kVibratoryStart);
inline constexpr SpriteSpec kVibratoryTyres = vibratoryTyres(kVibratoryStart);
inline constexpr PictureSpec kRollerBody = rollerBody(kRollerStart);
inline constexpr SpriteSpec kRollerDrum = rollerDrum(kRollerStart);
inline constexpr SpriteSpec kRollerTyres = rollerTyres(kRollerStart);

// Sequences.
inline constexpr std::array<int, 2> kVibratoryDriveFrames{3, 4};
inline constexpr int kVibratoryDriveTime = 800;
inline constexpr std::array<int, 2> kRollerDriveFrames{4, 5};
inline constexpr int kRollerDriveTime = 800;
inline constexpr std::array<int, 3> kDrumFrames{1, 2, 3};
inline constexpr int kDrumTime = 900;

// The drive: one unit a frame; a vibratory roller part beyond kVibratoryWrapX
// goes back by kVibratoryWrapBy, a road roller part before kRollerWrapX on by
// kRollerWrapBy.
inline constexpr double kDriveStep = 1;
inline constexpr double kVibratoryWrapX = 600;
inline constexpr double kVibratoryWrapBy = 770;
inline constexpr double kRollerWrapX = -100;
inline constexpr double kRollerWrapBy = 870;

// What the finished picture provides for the asset tool. The rollers are not
// in the picture, they drive in over the whole cover. The vibratory roller is
// drawn in the picture's frames at an in-sight spot and cut through the
// scene's offsets (stored mirrored); the road roller is puzzle 5's, shown here
// only in the previews, beside it.
inline constexpr layout::Vec kArtVibratoryAt{220, 237};
inline constexpr layout::Vec kArtRollerAt{390, 193};
inline constexpr layout::PictureSpec kArtVibratoryBody = vibratoryBody(kArtVibratoryAt);
inline constexpr layout::SpriteSpec kArtVibratoryTyres = vibratoryTyres(kArtVibratoryAt);
inline constexpr layout::PictureSpec kArtRollerBody = rollerBody(kArtRollerAt);
inline constexpr layout::SpriteSpec kArtRollerDrum = rollerDrum(kArtRollerAt);
inline constexpr layout::SpriteSpec kArtRollerTyres = rollerTyres(kArtRollerAt);
inline constexpr const layout::PictureSpec* kArtCovers[] = {&kCover};
inline constexpr const layout::PictureSpec* kArtMirrored[] = {&kArtVibratoryBody};
inline constexpr const layout::SpriteSpec* kArtMirroredSprites[] = {&kArtVibratoryTyres};
inline constexpr layout::PreviewPart kArtPreviewBelow[] = {
    {&kGreyBlock1}, {&kGreyBlock2}, {nullptr, &kArtRollerDrum}, {&kArtRollerBody}, {nullptr, &kArtRollerTyres},
};
inline constexpr layout::PuzzleArt kArt{"puzzle4",    "art/puzzle4/picture.svg",
                                        kPieces,      &kHoles,
                                        kArtCovers,   {},
                                        {},           {},
                                        {},           kArtMirrored,
                                        kArtMirroredSprites, {},
                                        kArtPreviewBelow};

}  // namespace gp::puzzle4
