// The parents' corner: placements, motion and wrap numbers, in content units.
#pragma once

#include <array>

#include "puzzle/layout.h"

namespace gp::parents {

using layout::PictureSpec;
using layout::SpriteSpec;
using layout::Vec;

inline constexpr const char* kBackgroundFile = "creditsback2.png";
inline constexpr double kBackgroundW = 568, kBackgroundH = 360;
inline constexpr Vec kBackgroundAt{-30, -20};
// A tall iPhone screen shows the background 15 further left.
inline constexpr Vec kBackgroundAtTallIPhone{-45, -20};
inline constexpr int kTallIPhonePixels = 960;

inline constexpr const char* kBlockFile = "greyblock.png";
inline constexpr double kBlockW = 69, kBlockH = 83, kBlockY = 180;
inline constexpr std::array<double, 10> kBlockXs{0, 65, 130, 195, 260, 325, 390, 455, 520, -65};
// The blocks raised every frame (the rockets rise from behind them), in order.
inline constexpr std::array<double, 4> kRaisedBlockXs{195, 260, 325, 130};

inline constexpr PictureSpec kVibratoryBody{"vibratorybodysm.png", 280, 180, {-210, 247}, {0.5, 0.5}, 0.5};
inline constexpr SpriteSpec kVibratoryTyres{"vibratorytyres", "vibratorys", {-285, 271}, {1, 1}, 0.5, 3};
inline constexpr PictureSpec kRollerBody{"roadrollerbodysm.png", 280, 150, {575, 203}, {0.5, 0.5}, 0.5};
inline constexpr SpriteSpec kRollerDrum{"drum", "roadrollers", {599, 222}, {1, 1}, 0.5, 1};
inline constexpr SpriteSpec kRollerTyres{"rollertyres", "roadrollers", {597, 222}, {1, 1}, 0.5, 4};
// The vibratory roller faces right: its body and tyres are mirrored.

inline constexpr std::array<int, 2> kVibratoryDriveFrames{3, 4};
inline constexpr int kVibratoryDriveTime = 800;
inline constexpr std::array<int, 3> kDrumFrames{1, 2, 3};
inline constexpr int kDrumTime = 900;
inline constexpr std::array<int, 2> kRollerDriveFrames{4, 5};
inline constexpr int kRollerDriveTime = 800;

// The two credit texts.
inline constexpr double kTextSize = 32;
inline constexpr Vec kLeftTextAt{417, 230};
inline constexpr Vec kRightTextAt{-29, 279};
inline constexpr int kPasses = 4;
inline constexpr double kLeftTextEndX = -200;   // a pass ends left of this
inline constexpr double kRightTextEndX = 800;   // a pass ends right of this
inline constexpr std::array<double, 2> kLeftTextRestarts{1129, 1195};
inline constexpr std::array<double, 2> kRightTextRestarts{-364, -560};

// Motion per frame and the wraps: a vibratory part beyond kVibratoryWrapX
// goes back by kVibratoryWrapBy, a road roller part before kRollerWrapX on
// by kRollerWrapBy. The right-going text waits in frames in which the
// vibratory body stands beyond kVibratoryWrapX.
inline constexpr double kStep = 1.5;
inline constexpr double kVibratoryWrapX = 600;
inline constexpr double kVibratoryWrapBy = 1270;
inline constexpr double kRollerWrapX = -100;
inline constexpr double kRollerWrapBy = 1370;

// Buttons. Their touch area is the picture's own size around its centre.
inline constexpr PictureSpec kRateButton{"rate-", 209, 29, {240, 32}};
inline constexpr PictureSpec kMoreAppsButton{"moreapps2-", 283, 33, {240, 72}};
inline constexpr PictureSpec kWebButton{"webtext-", 305, 33, {240, 112}};
// Left of the rate button: the column right of the links holds switch play.
inline constexpr PictureSpec kSocialButton{"gplus.png", 60, 60, {98, 32}, {0.5, 0.5}, 0.8};
inline constexpr PictureSpec kBackButton{"greybutton.png", 139, 50, {420, 300}, {0.5, 0.5}, 0.7};
inline constexpr PictureSpec kBackLabel{"backtext-", 93, 34, {420, 300}, {0.5, 0.5}, 0.7};
inline constexpr double kBackButtonArmMs = 350;
inline constexpr double kPressedAlpha = 0.5;

inline constexpr const char* kButtonSound = "button.wav";

// The parents' settings, in the free column left of the link buttons: a
// switch with its label below, one a row (sound, easy placing, stay in the
// game); "Leave the game" top right, shown only in kiosk mode and taken only
// after a hold; below it, right of the links, switch play and, while it is
// on, its pace: three chips of 1, 2 and 3 seconds.
inline constexpr const char* kToggleOn = "toggleon.png";
inline constexpr const char* kToggleOff = "toggleoff.png";
inline constexpr double kToggleW = 48, kToggleH = 28, kToggleScale = 0.8;
inline constexpr std::array<Vec, 4> kTogglePlaces{{{42, 20}, {42, 62}, {42, 104}, {436, 74}}};
inline constexpr const char* kPaceChipOn = "pacechipon.png";
inline constexpr const char* kPaceChipOff = "pacechipoff.png";
inline constexpr double kPaceChipW = 24, kPaceChipH = 20;
inline constexpr double kPaceChipX = 436, kPaceChipY = 123, kPaceChipSpacing = 27;  // the middle chip's
inline constexpr double kPaceLabelSize = 9;
inline constexpr double kToggleLabelDy = 19;
inline constexpr double kToggleLabelSize = 9;
inline constexpr double kToggleLabelWrap = 84;
inline constexpr PictureSpec kLeaveButton{"greybutton.png", 139, 50, {436, 26}, {0.5, 0.5}, 0.62};
inline constexpr double kLeaveLabelSize = 10;
inline constexpr double kLeaveHintDy = 24;
inline constexpr double kLeaveHintSize = 7;
// A hold completes when its frame count exceeds this (about three seconds).
inline constexpr int kLeaveHoldFrames = 100;

}  // namespace gp::parents
