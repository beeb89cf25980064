// The assetgen modules. Each renders one family of outputs into `out`
// (the build's assets folder) from the sources under `src` (the repo's assets/).
#pragma once

#include <filesystem>

namespace assetgen {

// Plain pictures: splash, frame art, buttons, particles (pictures.cpp).
void buildPictures(const std::filesystem::path& src, const std::filesystem::path& out);
// Puzzle pieces, hole pictures, covers, show pictures and sprite sheets (puzzles.cpp, sheets.cpp).
void buildPuzzles(const std::filesystem::path& src, const std::filesystem::path& out);
// Title pictures: thumbnails from the puzzles' finished pictures, the parade's
// pictures and sheets (title.cpp; after the puzzles, whose outputs it reads).
void buildTitle(const std::filesystem::path& src, const std::filesystem::path& out);
// Localized text pictures from translations.json (localized.cpp).
void buildLocalized(const std::filesystem::path& src, const std::filesystem::path& out);
// Composition previews of every completion show, into out/review (previews.cpp).
void buildPreviews(const std::filesystem::path& src, const std::filesystem::path& out);
// Contact sheets and show previews for review, into out/review (review.cpp).
void buildReview(const std::filesystem::path& src, const std::filesystem::path& out);
// The application icon, out/icons/N.png at the hicolor sizes and the SVG (icons.cpp).
void buildIcons(const std::filesystem::path& src, const std::filesystem::path& out);

}  // namespace assetgen
