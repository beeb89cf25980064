// Title screen: placements of the backdrop, the strip's thumbnails, the parents
// button, the promotion notice and the parade, shared by the title scene and
// the asset tool that draws and composes their pictures.
#pragma once

#include <array>

#include "puzzle/layout.h"

namespace gp::title {

using layout::PictureSpec;
using layout::Vec;

inline constexpr PictureSpec kBackdrop{"title.png", 693, 360, {-106.5, -20}, {0, 0}, 1};

// The strip: thumbnail "puzN.png" of each slot, left to right, at x = P + 200 × (slot - 1).
inline constexpr double kThumbW = 168;
inline constexpr double kThumbH = 143;
inline constexpr double kThumbY = 140;
inline constexpr double kThumbSpacing = 200;
inline constexpr double kStripStartX = 100;  // P at the first title of a launch
inline constexpr int kThumbCount = 13;
inline constexpr std::array<int, kThumbCount> kSlotPuzzle{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 10};

// Parents button and its localized label ("parents-" + language + ".png").
inline constexpr PictureSpec kParentsButton{"bluebutton.png", 139, 50, {420, 300}, {0.5, 0.5}, 0.8};
inline constexpr double kParentsLabelW = 128, kParentsLabelH = 33, kParentsLabelScale = 0.75;
inline constexpr Vec kParentsLabelPos{420, 300};
inline constexpr Vec kParentsHintPos{420, 278};

// Promotion notice: picture, localized text ("tryme6-" + language + ".png"), cancel button, hint bar.
inline constexpr PictureSpec kPromoPicture{"puz2set.jpg", 168, 143, {290, 265}, {0.5, 0.5}, 0.7};
inline constexpr double kNoticeTextW = 164, kNoticeTextH = 73;
inline constexpr Vec kNoticeTextPos{140, 280};
inline constexpr PictureSpec kCancelButton{"cancelbutton.png", 37, 37, {54, 232}, {0.5, 0.5}, 0.6};
inline constexpr double kHintBarW = 162, kHintBarH = 21;
inline constexpr Vec kHintBarPos{148, 230};
inline constexpr Vec kNoticeHintPos{149, 231};

// The parade. Positions are centres at the start of a run; a negative x scale
// mirrors. Parts that follow a body keep their x at `dx` from the body's x.
struct ParadePicture {
  const char* file;
  double w, h;
  Vec start;
  double xScale, yScale;
};
struct ParadeSprite {
  const char* sheet;
  const char* sequence;
  Vec start;
  double xScale, yScale;
};

// 4: bulldozer, right; body, tracks and eye move together.
inline constexpr ParadePicture kDozerBody{"bulldozermini@2x.png", 135, 120, {-177, 263}, -0.7, 0.7};
inline constexpr ParadeSprite kDozerTracks{"bulldozertiresmini", "drive", {-210, 297}, -0.7, 0.7};
inline constexpr ParadePicture kDozerEye{"eye1.png", 58, 60, {-180, 240}, -0.3, 0.3};

// 1: cement mixer, right; drum lines and wheels held at an offset from the body.
inline constexpr ParadePicture kMixerBody{"mixerdrive.png", 163, 70, {-180, 250}, 1, 1};
inline constexpr double kMixerLinesDx = -36;
inline constexpr double kMixerWheelsDx = -2;
inline constexpr ParadePicture kMixerLinesA{"mixlines1.png", 109, 63, {-180 + kMixerLinesDx, 242}, -0.81, 0.81};
inline constexpr ParadePicture kMixerLinesB{"mixlines2.png", 113, 60, {-180 + kMixerLinesDx, 242}, -0.81, 0.81};
inline constexpr ParadePicture kMixerWheelsA{"mixtires1.png", 145, 26, {-180 + kMixerWheelsDx, 282}, -1, 1};
inline constexpr ParadePicture kMixerWheelsB{"mixtires2.png", 145, 26, {-180 + kMixerWheelsDx, 282}, -1, 1};

// 2: highway dump truck, left, on the mixer's wheel pictures at 1.2.
inline constexpr ParadePicture kDumpBody{"highwaydumpr.png", 388, 158, {680, 263}, 0.5, 0.5};
inline constexpr double kDumpWheelsDx = 2;
inline constexpr ParadePicture kDumpWheelsA{"mixtires1.png", 145, 26, {680 + kDumpWheelsDx, 301}, 1.2, 1.2};
inline constexpr ParadePicture kDumpWheelsB{"mixtires2.png", 145, 26, {680 + kDumpWheelsDx, 301}, 1.2, 1.2};

// 3: jackhammer, left; the hammer sprite follows the body.
inline constexpr ParadePicture kJackBody{"jackhammerbodysm.png", 140, 120, {680, 250}, 0.5, 0.5};
inline constexpr double kJackHammerDx = -1;
inline constexpr ParadeSprite kJackHammer{"jacks", "lift", {680 + kJackHammerDx, 254}, 0.5, 0.5};

}  // namespace gp::title
