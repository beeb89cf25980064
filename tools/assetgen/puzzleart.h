// What each puzzle's finished picture provides: the table read by the puzzle,
// sheet and preview modules. Numbers come from the shared layout headers.
#pragma once

#include <span>
#include <string>

#include "artdoc.h"
#include "puzzle/layout.h"
#include "sheets/catalog.h"

namespace assetgen {

// A part drawn only in a puzzle's previews, from a picture or sheet that
// another entry makes (a shared vehicle, a plain picture).
struct PreviewPart {
  const gp::layout::PictureSpec* picture = nullptr;
  const gp::layout::SpriteSpec* sprite = nullptr;
  bool mirrored = false;
};

// One puzzle's art. Element ids in the picture SVG follow the file names:
// a piece "bullpiece1.png" is the element "bullpiece1", a show picture
// "bulldozersm@2x.png" the element "bulldozersm", a sprite frame the frame's name.
struct PuzzleArt {
  const char* name;                                   // "puzzle1"
  const char* svg;                                    // picture, relative to the assets folder
  std::span<const gp::layout::PieceSpec> pieces;
  const gp::layout::PictureSpec* holes;
  std::span<const gp::layout::PictureSpec* const> covers;  // the picture without the replaced pieces
  std::span<const int> replaced;                      // pieces the completion show hides (by index)
  std::span<const gp::layout::PictureSpec* const> shows;   // show pictures cut from the picture
  std::span<const gp::layout::SpriteSpec* const> sprites;  // sprites whose sheets this picture draws
  // Show pictures cut like `shows` that wait hidden when the show begins
  // (left out of its first-frame preview).
  std::span<const gp::layout::PictureSpec* const> laterShows;
  // Show pictures and sprites that the scene shows with a negative x scale:
  // cut from the picture as they look there and stored mirrored.
  std::span<const gp::layout::PictureSpec* const> mirroredShows = {};
  std::span<const gp::layout::SpriteSpec* const> mirroredSprites = {};
  // Sprites that the show draws below its show pictures and whose sheet is cut
  // through another sprite's placement (only drawn in the previews).
  std::span<const gp::layout::SpriteSpec* const> spritesBelow = {};
  // Preview-only parts: `previewBelow` right over the covers, `previewAbove` last.
  std::span<const PreviewPart> previewBelow = {};
  std::span<const PreviewPart> previewAbove = {};
  // Canvas pixels by which this picture's sheet frames may reach beyond their
  // canvas on every side (a sheet shared by two placements, `teles`).
  int frameBleed = 0;
  // Pictures cut from this picture for another puzzle's show (not in this one).
  std::span<const gp::layout::PictureSpec* const> exports = {};
};

std::span<const PuzzleArt> puzzleArt();

// "bullpiece1.png" -> "bullpiece1"; "bulldozersm@2x.png" -> "bulldozersm".
std::string elementId(const char* file);

// The sprite's canvas in the picture's coordinates.
Box canvasBox(const gp::layout::SpriteSpec& place, const gp::sheets::SheetSpec& sheet);
// A placed picture's rectangle in the picture's coordinates.
Box pictureBox(const gp::layout::PictureSpec& p);

// Renders every frame of `sheet` from `art` through the sprite placement `place`,
// packs the atlas and writes out/ATLAS and out/sheets/NAME.json (sheets.cpp).
// `mirrored`: the sprite is shown with x scale -place.scale, so its canvas lies
// mirrored about the anchor and every frame is stored flipped.
// `bleed`: canvas pixels the frames may reach beyond the canvas on every side
// (their offsets then lie outside it).
void buildSheet(const ArtDoc& art, const gp::sheets::SheetSpec& sheet, const gp::layout::SpriteSpec& place,
                const fs::path& out, bool mirrored = false, int bleed = 0);
// The surface flipped left to right.
Surface flipped(cairo_surface_t* s);

}  // namespace assetgen
