// The puzzle catalogue: the one list of the game's puzzles, read by scene
// registration, the asset tool, the tests and the title.
//
// Adding puzzle N: its own files, src/puzzles/puzzleN_layout.h (tables and
// `puzzleN::kArt`) and src/puzzles/puzzleN.{h,cpp} (scene class
// `puzzleN::PuzzleN`), then N in GP_PUZZLE_LIST below. Nothing else.
#pragma once

#include <array>
#include <string_view>

// clang-format off
#define GP_PUZZLE_LIST(X) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13)
// Puzzles whose art is drawn before their scene exists: the asset tool and the
// title's thumbnails read them too. A puzzle moves up once its scene lands.
#define GP_PUZZLE_ART_ONLY_LIST(X)
// clang-format on

// The layout headers of puzzles 1 to 20, as far as they exist (a new puzzle
// up to 20 needs no line here).
#if __has_include("puzzles/puzzle1_layout.h")
#include "puzzles/puzzle1_layout.h"
#endif
#if __has_include("puzzles/puzzle2_layout.h")
#include "puzzles/puzzle2_layout.h"
#endif
#if __has_include("puzzles/puzzle3_layout.h")
#include "puzzles/puzzle3_layout.h"
#endif
#if __has_include("puzzles/puzzle4_layout.h")
#include "puzzles/puzzle4_layout.h"
#endif
#if __has_include("puzzles/puzzle5_layout.h")
#include "puzzles/puzzle5_layout.h"
#endif
#if __has_include("puzzles/puzzle6_layout.h")
#include "puzzles/puzzle6_layout.h"
#endif
#if __has_include("puzzles/puzzle7_layout.h")
#include "puzzles/puzzle7_layout.h"
#endif
#if __has_include("puzzles/puzzle8_layout.h")
#include "puzzles/puzzle8_layout.h"
#endif
#if __has_include("puzzles/puzzle9_layout.h")
#include "puzzles/puzzle9_layout.h"
#endif
#if __has_include("puzzles/puzzle10_layout.h")
#include "puzzles/puzzle10_layout.h"
#endif
#if __has_include("puzzles/puzzle11_layout.h")
#include "puzzles/puzzle11_layout.h"
#endif
#if __has_include("puzzles/puzzle12_layout.h")
#include "puzzles/puzzle12_layout.h"
#endif
#if __has_include("puzzles/puzzle13_layout.h")
#include "puzzles/puzzle13_layout.h"
#endif
#if __has_include("puzzles/puzzle14_layout.h")
#include "puzzles/puzzle14_layout.h"
#endif
#if __has_include("puzzles/puzzle15_layout.h")
#include "puzzles/puzzle15_layout.h"
#endif
#if __has_include("puzzles/puzzle16_layout.h")
#include "puzzles/puzzle16_layout.h"
#endif
#if __has_include("puzzles/puzzle17_layout.h")
#include "puzzles/puzzle17_layout.h"
#endif
#if __has_include("puzzles/puzzle18_layout.h")
#include "puzzles/puzzle18_layout.h"
#endif
#if __has_include("puzzles/puzzle19_layout.h")
#include "puzzles/puzzle19_layout.h"
#endif
#if __has_include("puzzles/puzzle20_layout.h")
#include "puzzles/puzzle20_layout.h"
#endif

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
