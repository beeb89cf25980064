// What each puzzle's finished picture provides: the table read by the puzzle,
// sheet and preview modules. Numbers come from the shared layout headers.
#pragma once

#include <span>
#include <string>

#include "artdoc.h"
#include "puzzle/layout.h"
#include "sheets/catalog.h"

namespace assetgen {

using PreviewPart = gp::layout::PreviewPart;
using PuzzleArt = gp::layout::PuzzleArt;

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
