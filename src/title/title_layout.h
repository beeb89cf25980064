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

// The strip: thumbnail "puzN.png" of each slot, left to right, at x = P + 200 × (slot - 1);
// the puzzle of each slot is the catalogue's (puzzles::kStripOrder).
inline constexpr double kThumbW = 168;
inline constexpr double kThumbH = 143;
inline constexpr double kThumbY = 140;
inline constexpr double kThumbSpacing = 200;
inline constexpr double kStripStartX = 100;  // P at the first title of a launch
inline constexpr double kStripMin = -2015;  // a move must leave P strictly between these
inline constexpr double kStripMax = 100;
inline constexpr double kTapTolerance = 10;  // horizontal travel of a tap stays below this
inline constexpr double kBackdropDragFactor = 1.25;
inline constexpr double kTapDelayMs = 100;
// Switch play: a thumbnail is in view while all of it lies in the content
// space; the strip is scrolled to bring the lit one this far inside, over a
// number of frames that grows with the distance (a wrap to the first one
// takes the longest).
inline constexpr double kInViewLeft = kThumbW / 2, kInViewRight = 480 - kThumbW / 2;
inline constexpr double kScrollToLeft = 100, kScrollToRight = 380;
inline constexpr int kScrollMinFrames = 9, kScrollMaxFrames = 24;
inline constexpr double kScrollUnitsPerFrame = 150;

// Parents button and its localized label ("parents-" + language + ".png").
inline constexpr PictureSpec kParentsButton{"bluebutton.png", 139, 50, {420, 300}, {0.5, 0.5}, 0.8};
inline constexpr double kParentsLabelW = 128, kParentsLabelH = 33, kParentsLabelScale = 0.75;
inline constexpr Vec kParentsLabelPos{420, 300};
inline constexpr Vec kParentsHintPos{420, 278};
inline constexpr double kParentsHintSize = 10;
// Keeps a long translation of the hint inside the content space.
inline constexpr double kParentsHintMaxW = 120;

// Promotion notice: picture, localized text ("tryme6-" + language + ".png"), cancel button, hint bar.
inline constexpr PictureSpec kPromoPicture{"puz2set.jpg", 168, 143, {290, 265}, {0.5, 0.5}, 0.7};
inline constexpr double kNoticeTextW = 164, kNoticeTextH = 73;
inline constexpr Vec kNoticeTextPos{140, 280};
inline constexpr PictureSpec kCancelButton{"cancelbutton.png", 37, 37, {54, 232}, {0.5, 0.5}, 0.6};
inline constexpr double kHintBarW = 162, kHintBarH = 21;
inline constexpr Vec kHintBarPos{148, 230};
inline constexpr Vec kNoticeHintPos{149, 231};
inline constexpr double kNoticeHintSize = 16;
inline constexpr double kNoticeHintMaxW = 160;
inline constexpr double kRemovalHintMaxW = 159;
inline constexpr double kHintBarAlpha = 0.8;
inline constexpr double kNoticeFadeMs = 600;

// Hold gates.
inline constexpr int kHoldFrames = 100;  // a hold completes on the count above this
inline constexpr double kPressedAlpha = 0.5;
inline constexpr double kHintInQuickMs = 50;
inline constexpr double kHintInSlowMs = 400;
inline constexpr double kHintOutMs = 400;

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

// Where runs end and restart, and the speeds (units per frame).
inline constexpr double kParadeRight = 680;  // mixer and bulldozer end; first starts of the others
inline constexpr double kDumpRestart = 690;
inline constexpr double kDumpEnd = -240;
inline constexpr double kJackEnd = -221;
inline constexpr double kFastStep = 1.5;
inline constexpr double kJackStep = 1;

}  // namespace gp::title
