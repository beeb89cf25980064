// The large puzzles (ten or twelve pieces): a two-column tray, pieces matched
// to their own places only, the back button raised by the later snaps, and a
// completion that opens with a full-picture cover.
//
// A large puzzle is its tables and its show:
//
//   // puzzleN_layout.h
//   inline constexpr std::array<PieceSpec, 12> kPieces{{
//       large::piece<12>(1, "tele1.png", 40, 78, 0.5, {325, 78}, {325, 78}),
//       ...}};
//   static_assert(large::validPieces(kPieces));
//   inline constexpr PictureSpec kCover = large::cover("puzzle11cover.png");
//
//   // puzzleN.cpp
//   PuzzleN::PuzzleN(appstate::AppState& app)
//       : LargePuzzle(app, large::frameConfig(kPieces, kHoles), kCover) {}
//   void buildShow() override;  // makes the show objects, calling makeCover() in its place
//   void startShow() override;  // completion, between the cover and the back button
//   void showStep() override;   // every show frame; must call bubbleStep() and then
//                               // raiseOverlay() in the puzzle's own order
#pragma once

#include <span>

#include "appstate/app_state.h"
#include "puzzle/frame.h"
#include "puzzle/layout.h"

namespace gp::large {

using layout::PictureSpec;
using layout::PieceSpec;
using layout::Vec;

inline constexpr double kGrowStep = 0.2;
inline constexpr double kShrinkStep = 0.1;
// Pieces with this index or higher raise the back button and its label when they snap.
inline constexpr int kRaiseBackButtonFrom = 5;

inline constexpr double kLeftColumnX = 22;  // odd indices
inline constexpr double kRightColumnX = 62;  // even indices

// The tray of a large puzzle with n = 10 pieces (rows 60 apart from y 38) or
// n = 12 pieces (rows 50 apart from y 28); pieces 2r-1 and 2r share row r.
constexpr Vec trayPosition(int n, int k) {
  const int row = (k + 1) / 2;
  const double x = k % 2 == 1 ? kLeftColumnX : kRightColumnX;
  return n == 10 ? Vec{x, 38.0 + 60.0 * (row - 1)} : Vec{x, 28.0 + 50.0 * (row - 1)};
}

// A piece of an N-piece large puzzle: the tray place comes from the index, the
// sparkle point is the snap position.
template <int N>
constexpr PieceSpec piece(int k, const char* file, double w, double h, double trayScale, Vec snapCentre,
                          Vec snapPos) {
  static_assert(N == 10 || N == 12, "large puzzles have 10 or 12 pieces");
  return {k, file, w, h, trayPosition(N, k), trayScale, snapCentre, snapPos, snapPos};
}

// The table rules of the large puzzles: indices 1..N in order, the tray from the
// table above, tray scale 0.3, 0.4 or 0.5, the snap position at most 1.25 off
// the snap centre on either axis, the sparkle at the snap position.
constexpr bool validPieces(std::span<const PieceSpec> pieces) {
  const int n = int(pieces.size());
  if (n != 10 && n != 12) return false;
  for (int i = 0; i < n; ++i) {
    const PieceSpec& p = pieces[size_t(i)];
    const Vec t = trayPosition(n, i + 1);
    if (p.index != i + 1 || p.tray.x != t.x || p.tray.y != t.y) return false;
    if (p.trayScale != 0.3 && p.trayScale != 0.4 && p.trayScale != 0.5) return false;
    const double dx = p.snapPos.x - p.snapCentre.x, dy = p.snapPos.y - p.snapCentre.y;
    if (dx > 1.25 || dx < -1.25 || dy > 1.25 || dy < -1.25) return false;
    if (p.sparkle.x != p.snapPos.x || p.sparkle.y != p.snapPos.y) return false;
  }
  return true;
}

// The cover every large puzzle lays over its picture at completion.
constexpr PictureSpec cover(const char* file) { return {file, 385, 320, {290, 161}}; }

// The frame settings the four share; a puzzle may change its own (puzzle 13's
// back button) before handing them on.
puzzle::FrameConfig frameConfig(std::span<const PieceSpec> pieces, const PictureSpec& holes);

class LargePuzzle : public puzzle::PuzzleScene {
 public:
  LargePuzzle(appstate::AppState& app, puzzle::FrameConfig config, const PictureSpec& cover);

  Picture* cover() const { return cover_; }

 protected:
  // Makes the cover, hidden, at this point of the drawing order; buildShow()
  // calls it once, where the puzzle's stacking has the cover.
  Picture* makeCover();

  // Completion: the frame's show opening with bubbles, startShow() in its place.
  void onAllPlaced() final;
  // Shows, starts and raises the show objects (above the cover, or from the
  // first show frame on).
  virtual void startShow() = 0;

 private:
  PictureSpec coverSpec_;
  Picture* cover_ = nullptr;
};

}  // namespace gp::large
