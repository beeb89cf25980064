// Puzzle 9 (numbers and bulldozer): pieces with their physics settings, the
// ground line and the bulldozer that pushes the fallen numbers away.
#pragma once

#include <array>
#include <span>

#include "puzzle/layout.h"
#include "puzzles/puzzle1_layout.h"

namespace gp::puzzle9 {

using layout::PictureSpec;
using layout::PieceSpec;
using layout::SpriteSpec;
using layout::Vec;

inline constexpr double kGrowStep = 0.2;
inline constexpr double kShrinkStep = 0.1;
inline constexpr int kRaiseBackButtonFrom = 5;

inline constexpr PictureSpec kHoles{"puzzle9holes.png", 385, 320, {289, 160}};
inline constexpr PictureSpec kCover{"puzzle9cover.png", 385, 320, {289, 160}};

// The tray table: ten slots zig-zagging down two columns.
inline constexpr int kSlots = 10;
constexpr double trayX(int k) { return k % 2 == 1 ? 22 : 62; }
constexpr double trayY(int k) { return 28 + 30 * (k - 1); }

constexpr PieceSpec number(int k, const char* file, double w, double trayScale, Vec snapCentre, Vec snapPos) {
  return {k, file, w, 97, {trayX(k), trayY(k)}, trayScale, snapCentre, snapPos, snapPos};
}

inline constexpr std::array<PieceSpec, kSlots> kPieces{{
    number(1, "number1.png", 80, 0.5, {139, 55}, {139, 55}),
    number(2, "number2.png", 80, 0.5, {211, 82}, {211, 82}),
    number(3, "number5.png", 80, 0.5, {426, 91}, {426, 91.25}),
    number(4, "number8.png", 80, 0.5, {273, 247}, {273, 247}),
    number(5, "number3.png", 80, 0.5, {285, 100}, {285, 100}),
    number(6, "number6.png", 80, 0.5, {138, 202}, {138, 202}),
    number(7, "number7.png", 80, 0.5, {207, 236}, {207, 236}),
    number(8, "number4.png", 80, 0.5, {354, 64}, {354, 64}),
    number(9, "number9.png", 80, 0.5, {339, 206}, {339, 206}),
    number(10, "number10.png", 113, 0.4, {423, 245}, {423, 245.25}),
}};

// Physics outlines, corners about the object's position as the game lists them.
using Outline = std::array<Vec, 4>;
inline constexpr Outline kOneShape{{{-20, -42}, {20, -42}, {20, 42}, {-20, 42}}};
inline constexpr Outline kTwoShape{{{-30, -42}, {30, -42}, {30, 42}, {-30, 42}}};
inline constexpr Outline kTenShape{{{-50, -42}, {50, -42}, {50, 42}, {-50, 42}}};
inline constexpr Outline kSquareShape{{{-46, -70}, {80, -70}, {80, 73}, {-143, 73}}};    // bulldozer body
inline constexpr Outline kSquareShape2{{{-162, -55}, {-190, 15}, {-135, 15}, {-135, -55}}};  // the blade

// What each number gets at completion.
inline constexpr double kNumberDensity = 1;
inline constexpr double kNumberBounce = 0.3;
// A little air drag: on the frictionless line a nudged number slows down, so
// the blade catches it up and pushes it steadily instead of sending it
// gliding off as on ice.
inline constexpr double kNumberDamping = 0.8;
struct NumberBody {
  const Outline* outline;
  double friction;
};
inline constexpr std::array<NumberBody, kSlots> kNumberBodies{{
    {&kOneShape, 1},
    {&kTwoShape, 1},
    {&kTwoShape, 1},
    {&kTwoShape, 1},
    {&kTwoShape, 10},
    {&kTwoShape, 1},
    {&kTwoShape, 1},
    {&kTwoShape, 1},
    {&kTwoShape, 1},
    {&kTenShape, 10},
}};

// The ground line: a black rectangle from x -80 to 820 centred on y 289.
inline constexpr double kGroundW = 900;
inline constexpr double kGroundH = 4;
inline constexpr Vec kGroundPos{-80 + kGroundW / 2, 289};
inline constexpr double kGroundFriction = 0;

// The bulldozer, assembled from puzzle 1's body picture and sheets at 5/3 of
// puzzle 1's size (sheets at 0.5 instead of 0.3). Each part keeps the offset
// from the body that it has in puzzle 1, so the parts sit where they belong
// in the drawing.
inline constexpr Vec kBodyStart{746, 214};
inline constexpr double kSheetScale = 0.5;
inline constexpr PictureSpec kBody{"bulldozersm.png", 175, 150, kBodyStart};

namespace detail {
// A puzzle 1 sprite placed here: same offset from the body, scaled, with the anchor `anchor`.
constexpr SpriteSpec fromPuzzle1(const SpriteSpec& s, Vec anchor, double canvasW, double canvasH) {
  const double k = kSheetScale / s.scale;  // this size over puzzle 1's
  const Vec tl{s.pos.x - s.anchor.x * canvasW * s.scale, s.pos.y - s.anchor.y * canvasH * s.scale};
  const Vec rel{(tl.x - puzzle1::kBody.pos.x) * k, (tl.y - puzzle1::kBody.pos.y) * k};
  return {s.name, s.sheet,
          {kBodyStart.x + rel.x + anchor.x * canvasW * kSheetScale,
           kBodyStart.y + rel.y + anchor.y * canvasH * kSheetScale},
          anchor, kSheetScale, s.restFrame};
}
}  // namespace detail

inline constexpr double kCanvasW = 960;  // the @2x bulldozer sheets' canvas
inline constexpr double kCanvasH = 640;
// The tyres sit at body + (129, 89); puzzle 1's offset scaled would put them
// 1 unit further right and 0.17 lower, which the shared frames do not need.
inline constexpr SpriteSpec kTyres{"tyres", "bulldozertires@2x", {kBodyStart.x + 129, kBodyStart.y + 89}, {1, 1},
                                   kSheetScale, 1};
inline constexpr SpriteSpec kArm = detail::fromPuzzle1(puzzle1::kArm, {0.5, 0.5}, kCanvasW, kCanvasH);
inline constexpr SpriteSpec kEye = detail::fromPuzzle1(puzzle1::kEye, {1, 1}, kCanvasW, kCanvasH);

// The blade's body: `kSquareShape2` about body + (47, 60), wherever the arm
// picture itself is placed.
inline constexpr Vec kBladeOrigin{kBodyStart.x + 47, kBodyStart.y + 60};
inline constexpr Vec kBladeOffset{kBladeOrigin.x - kArm.pos.x, kBladeOrigin.y - kArm.pos.y};  // from the arm
inline constexpr double kMachineDensity = 5;
inline constexpr double kMachineFriction = 0;
inline constexpr double kMachineBounce = 0;
inline constexpr Vec kWeldPoint = kBodyStart;

// The drive: 1 unit per frame to the left until the body's x is -570; while
// moving, one chance in 100 per frame that the eye blinks.
inline constexpr double kDriveStep = 1;
inline constexpr double kDriveEndX = -570;
inline constexpr int kBlinkChance = 100;
inline constexpr int kBlinkDraw = 2;

// A number that has fallen this far below the line is out of every screen for
// good: its body is switched off so it does not fall for ever.
inline constexpr double kOutOfSightY = 1200;

// Sequences (as puzzle 1's).
using puzzle1::kBlinkFrames;
using puzzle1::kBlinkTime;
using puzzle1::kDriveFrames;
using puzzle1::kDriveTime;
using puzzle1::kLiftFrames;
using puzzle1::kLiftTime;

// What the finished picture provides for the asset tool: the cover is the
// picture without the numbers, which fall over it. The bulldozer is drawn in
// puzzle 1's picture.
inline constexpr const layout::PictureSpec* kArtCovers[] = {&kCover};
inline constexpr int kArtOffCover[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
inline constexpr layout::PuzzleArt kArt{.name = "puzzle9",
                                        .svg = "art/puzzle9/picture.svg",
                                        .pieces = kPieces,
                                        .holes = &kHoles,
                                        .covers = kArtCovers,
                                        .offCover = kArtOffCover};

}  // namespace gp::puzzle9
