// The puzzle catalogue: the one list of the game's puzzles, read by scene
// registration, the asset tool, the tests and the title.
//
// Adding puzzle N: its own files, src/puzzles/puzzleN_layout.h (tables and
// `puzzleN::kArt`) and src/puzzles/puzzleN.{h,cpp} (scene class
// `puzzleN::PuzzleN`), then N in GP_PUZZLES (CMakeLists.txt) at its place in
// the title's strip. Nothing else.
#pragma once

#include <array>
#include <string_view>

// GP_PUZZLE_LIST (the puzzles with a scene, by number), GP_PUZZLE_ART_ONLY_LIST
// (art drawn before its scene exists), GP_PUZZLE_STRIP (the title's order) and
// every listed puzzle's layout header.
#include "puzzles/puzzle_list.h"

namespace gp::puzzles {

// N of an art's scene name "puzzleN".
constexpr int number(const layout::PuzzleArt* art) {
  int n = 0;
  for (const char* c = art->name + 6; *c; ++c) n = n * 10 + (*c - '0');
  return n;
}

struct CatalogEntry {
  int number;
  const layout::PuzzleArt* art;  // art->name is the scene name, "puzzleN"
  std::string_view scene() const { return art->name; }
};

#define GP_PUZZLE_ENTRY(n) CatalogEntry{n, &puzzle##n::kArt},
inline constexpr std::array kCatalog{GP_PUZZLE_LIST(GP_PUZZLE_ENTRY)};
#undef GP_PUZZLE_ENTRY

// The art of every puzzle, scene or not, in the order of the puzzles' numbers.
#define GP_PUZZLE_ART(n) &puzzle##n::kArt,
inline constexpr auto kAllArt = [] {
  std::array arts{GP_PUZZLE_LIST(GP_PUZZLE_ART) GP_PUZZLE_ART_ONLY_LIST(GP_PUZZLE_ART)};
  for (size_t i = 1; i < arts.size(); ++i)
    for (size_t j = i; j > 0 && number(arts[j]) < number(arts[j - 1]); --j)
      std::swap(arts[j], arts[j - 1]);
  return arts;
}();
#undef GP_PUZZLE_ART

constexpr const CatalogEntry* findPuzzle(int number) {
  for (const auto& e : kCatalog)
    if (e.number == number) return &e;
  return nullptr;
}

// The title's strip, left to right: each catalogued puzzle once.
inline constexpr std::array<int, kCatalog.size()> kStripOrder{GP_PUZZLE_STRIP};
constexpr bool stripConsistent() {
  for (const auto& e : kCatalog) {
    int seen = 0;
    for (int n : kStripOrder) seen += n == e.number;
    if (seen != 1) return false;
  }
  return true;
}
static_assert(stripConsistent(), "the strip must hold every catalogued puzzle once");

// Every entry names its own scene.
constexpr bool catalogConsistent() {
  for (const auto& e : kCatalog) {
    const std::string_view name = e.art->name;
    if (name.substr(0, 6) != "puzzle") return false;
    int n = 0;
    for (char c : name.substr(6)) n = n * 10 + (c - '0');
    if (n != e.number) return false;
  }
  return true;
}
static_assert(catalogConsistent(), "a catalogue entry's art names another puzzle");

}  // namespace gp::puzzles
