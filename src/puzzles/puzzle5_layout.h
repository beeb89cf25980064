// Puzzle 5 (grader and road roller): pieces, cover and the two machines that
// drive across the finished picture.
#pragma once

#include "puzzle/layout.h"

namespace gp::puzzle5 {

using layout::PictureSpec;
using layout::PieceSpec;
using layout::SpriteSpec;

inline constexpr double kGrowStep = 0.2;
inline constexpr double kShrinkStep = 0.1;

inline constexpr PictureSpec kHoles{"puzzle5.png", 385, 320, {289, 160}};
// The finished picture without the grader and the roller, which drive off.
inline constexpr PictureSpec kCover{"puzzle5cover.png", 385, 320, {289, 160}};

// Pieces 5 and 6 raise the back button when they snap.
inline constexpr int kRaiseBackButtonFrom = 5;

// eng5 is the road roller, eng3 the grader.
inline constexpr int kRollerPiece = 4;
inline constexpr int kGraderPiece = 5;

inline constexpr std::array<PieceSpec, 6> kPieces{{
    {1, "eng1.png", 100, 51, {42, 28}, 0.7, {411, 54}, {411, 54}, {411, 54}},
    {2, "eng2.png", 96, 48, {42, 83}, 0.7, {190.5, 60}, {190.5, 60}, {190.5, 60}},
    {3, "eng4.png", 89, 60, {42, 138}, 0.7, {203, 172}, {203, 172}, {203, 172}},
    {4, "eng5.png", 101, 63, {42, 188}, 0.7, {379, 226}, {379, 226}, {379, 226}},
    {5, "eng3.png", 127, 69, {42, 238}, 0.5, {175.5, 266.5}, {175.5, 266.5}, {175.5, 266.5}},
    {6, "eng6.png", 119, 43, {42, 283}, 0.7, {340.5, 124}, {340.5, 124}, {340.5, 124}},
}};

// The grader is drawn facing left and shown mirrored (x scale -kGraderScale),
// so that it faces right; its tyres' canvas thus lies right of their anchor.
inline constexpr double kGraderScale = 0.36;
inline constexpr PictureSpec kGraderBody{"graderbody.png", 350, 180, {171, 265}, {0.5, 0.5}, kGraderScale};
inline constexpr SpriteSpec kGraderTyres{"gradertyres", "gradertires", {122, 272}, {1, 1}, kGraderScale, 1};

// The road roller faces left. Its tyres and drum come from one sheet; the
// drum stands 1.5 left of the tyres' placement, and the sheet is cut through
// the tyres' placement (the drum frames are drawn 1.5 right in the art).
inline constexpr PictureSpec kRollerBody{"roadrollerbodysm.png", 280, 150, {380, 222}, {0.5, 0.5}, 0.35};
inline constexpr SpriteSpec kRollerTyres{"rollertyres", "roadrollers", {397, 234.5}, {1, 1}, 0.35, 4};
inline constexpr SpriteSpec kRollerDrum{"drum", "roadrollers", {395.5, 234.5}, {1, 1}, 0.35, 1};

// Sequences.
inline constexpr std::array<int, 2> kGraderDriveFrames{1, 2};
inline constexpr int kGraderDriveTime = 500;
inline constexpr std::array<int, 2> kRollerDriveFrames{4, 5};
inline constexpr int kRollerDriveTime = 800;
inline constexpr std::array<int, 3> kDrumFrames{1, 2, 3};
inline constexpr int kDrumTime = 900;

// The drive: every part moves this much a frame; a grader part beyond
// kGraderWrapX goes back by kGraderWrapBy, a roller part before kRollerWrapX
// on by kRollerWrapBy.
inline constexpr double kDriveStep = 0.7;
inline constexpr double kGraderWrapX = 600;
inline constexpr double kGraderWrapBy = 770;
inline constexpr double kRollerWrapX = -100;
inline constexpr double kRollerWrapBy = 870;

// What the finished picture provides for the asset tool.
// Puzzle 5: the cover leaves out the grader and the roller that drive off; the
// grader is shown mirrored.
inline constexpr const layout::PictureSpec* kArtCovers[] = {&kCover};
inline constexpr int kArtReplaced[] = {kRollerPiece, kGraderPiece};
inline constexpr const layout::PictureSpec* kArtShows[] = {&kRollerBody};
inline constexpr const layout::SpriteSpec* kArtSprites[] = {&kRollerTyres};
inline constexpr const layout::PictureSpec* kArtMirrored[] = {&kGraderBody};
inline constexpr const layout::SpriteSpec* kArtMirroredSprites[] = {&kGraderTyres};
inline constexpr const layout::SpriteSpec* kArtBelow[] = {&kRollerDrum};
inline constexpr layout::PuzzleArt kArt{"puzzle5",
                                        "art/puzzle5/picture.svg",
                                        kPieces,
                                        &kHoles,
                                        kArtCovers,
                                        kArtReplaced,
                                        kArtShows,
                                        kArtSprites,
                                        {},
                                        kArtMirrored,
                                        kArtMirroredSprites,
                                        kArtBelow};

}  // namespace gp::puzzle5
