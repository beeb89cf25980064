// Layout records shared by the puzzle scenes and the asset tool that cuts their art.
// Every number is in content units (480 x 320), positions are centres unless an
// anchor is given.
#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace gp::layout {

struct Vec {
  double x = 0;
  double y = 0;
};

// One loose piece of a puzzle.
struct PieceSpec {
  int index;            // 1..N, order of the all-placed check
  const char* file;     // picture file
  double w, h;          // picture size
  Vec tray;             // where it waits
  double trayScale;     // scale while waiting
  Vec snapCentre;       // centre of the snap test
  Vec snapPos;          // where it is set when it snaps
  Vec sparkle;          // where the sparkle bursts
};

// A plain picture placed in a scene.
struct PictureSpec {
  const char* file;
  double w, h;
  Vec pos;
  Vec anchor{0.5, 0.5};
  double scale = 1;
};

// A sprite placed in a scene; the sprite has its sheet's canvas size.
struct SpriteSpec {
  const char* name;     // role in the show ("tyres", "arm", ...)
  const char* sheet;    // sheet data module name
  Vec pos;
  Vec anchor;
  double scale;
  int restFrame;        // frame shown when the show starts (first entry of its first sequence)
};

// A part drawn only in a puzzle's previews, from a picture or sheet that
// another entry makes (a shared vehicle, a plain picture).
struct PreviewPart {
  const PictureSpec* picture = nullptr;
  const SpriteSpec* sprite = nullptr;
  bool mirrored = false;
};

// One puzzle's art, as the asset tool cuts it. Element ids in the picture SVG follow the file names:
// a piece "bullpiece1.png" is the element "bullpiece1", a show picture
// "bulldozersm@2x.png" the element "bulldozersm", a sprite frame the frame's name.
struct PuzzleArt {
  const char* name;                                   // "puzzle1"
  const char* svg;                                    // picture, relative to the assets folder
  std::span<const PieceSpec> pieces;
  const PictureSpec* holes;
  std::span<const PictureSpec* const> covers;  // the picture without the replaced pieces
  std::span<const int> replaced = {};                 // pieces the completion show hides (by index)
  std::span<const PictureSpec* const> shows = {};  // show pictures cut from the picture
  std::span<const SpriteSpec* const> sprites = {};  // sprites whose sheets this picture draws
  // Show pictures cut like `shows` that wait hidden when the show begins
  // (left out of its first-frame preview).
  std::span<const PictureSpec* const> laterShows = {};
  // Show pictures and sprites that the scene shows with a negative x scale:
  // cut from the picture as they look there and stored mirrored.
  std::span<const PictureSpec* const> mirroredShows = {};
  std::span<const SpriteSpec* const> mirroredSprites = {};
  // Sprites that the show draws below its show pictures and whose sheet is cut
  // through another sprite's placement (only drawn in the previews).
  std::span<const SpriteSpec* const> spritesBelow = {};
  // Preview-only parts: `previewBelow` right over the covers, `previewAbove` last.
  std::span<const PreviewPart> previewBelow = {};
  std::span<const PreviewPart> previewAbove = {};
  // Canvas pixels by which this picture's sheet frames may reach beyond their
  // canvas on every side (a sheet shared by two placements, `teles`).
  int frameBleed = 0;
  // Pictures cut from this picture for another puzzle's show (not in this one).
  std::span<const PictureSpec* const> exports = {};
  // Pieces the covers leave out that stay drawn, above the cover, in the show.
  std::span<const int> offCover = {};
};

// Fixed frame objects of every puzzle scene.
inline constexpr PictureSpec kBackdrop{"back.png", 387, 322, {94, 0}, {0, 0}, 1};
inline constexpr PictureSpec kFrameOverlay{"puzzleback2.png", 693, 360, {-106.5, -20}, {0, 0}, 1};
inline constexpr PictureSpec kBackButton{"greybutton.png", 139, 50, {443, 301}, {0.5, 0.5}, 0.5};
inline constexpr PictureSpec kBackLabel{"backtext.png", 93, 34, {443, 301}, {0.5, 0.5}, 0.5};
inline constexpr Vec kHolesCentre{289, 160};
inline constexpr double kHolesW = 385;
inline constexpr double kHolesH = 320;

// Converts a content position into the puzzle picture's own coordinates
// (the 385 x 320 picture centred at (289, 160)).
constexpr Vec toPicture(Vec content) {
  return {content.x - (kHolesCentre.x - kHolesW / 2), content.y - (kHolesCentre.y - kHolesH / 2)};
}

}  // namespace gp::layout
