// The telehandler of puzzles 10 and 11: a body picture with the wheel sprite of
// sheet `teles` over it, both driving. The sheet is drawn once, in puzzle 11's
// picture, through puzzle 11's placement. The two placements map a content
// point p of puzzle 11 to (p.x / 3 + 78, p.y / 3 + 221.5) in puzzle 10, so
// puzzle 10's telehandler is puzzle 11's at a third of the size: its body
// "telebody.png" is that cab, and the sheet's frames draw everything below it
// (boom, chassis, forks and the turning wheels). Those frames reach beyond the
// canvas (right and below), which the engine draws as it draws any offset.
#pragma once

#include <array>

#include "puzzle/layout.h"

namespace gp::teles {

using layout::PictureSpec;
using layout::SpriteSpec;

inline constexpr PictureSpec kBody10{"telebody.png", 125, 95, {160, 216}};
inline constexpr SpriteSpec kWheels10{"wheels", "teles", {129, 230}, {0.5, 0.5}, 0.3, 5};

inline constexpr PictureSpec kBody11{"telehbody.png", 357, 196, {280.5, 137}};
inline constexpr SpriteSpec kWheels11{"wheels", "teles", {369, 169.5}, {1, 1}, 0.9, 5};

// "drive": the two tyre frames, 500 ms for the pair, for ever.
inline constexpr std::array<int, 2> kDriveFrames{5, 6};
inline constexpr double kDriveTime = 500;

// Canvas pixels the frames may reach beyond the 480 x 320 canvas.
inline constexpr int kFrameBleed = 128;

}  // namespace gp::teles
