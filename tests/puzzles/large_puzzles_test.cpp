// What the large puzzles share, checked on each of them: the tray (inside the
// tray area, no two waiting pieces overlapping), same-size pieces refused at
// each other's places, the sparkle at off-centre snap positions, the back
// button raised only from piece 5, and placed pieces under the cover.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "puzzle/puzzle_session.h"
#include "puzzles/large_layout.h"
#include "puzzles/puzzle10_layout.h"
#include "puzzles/puzzle11_layout.h"
#include "puzzles/puzzle12_layout.h"
#include "puzzles/puzzle13_layout.h"

namespace gp {
namespace {

struct LargeCase {
  const char* scene;
  std::span<const layout::PieceSpec> pieces;
  int wrong, onto;  // a piece of nearly one size with `onto`, dropped on its place
  int offCentre;    // a piece whose snap position lies off its snap centre
  std::vector<int> order;  // a placing order that mixes early and late pieces
};

const LargeCase kCases[] = {
    {"puzzle10", puzzle10::kPieces, 5, 1, 3, {7, 1, 9, 2, 10, 3, 5, 4, 6, 8}},
    {"puzzle11", puzzle11::kPieces, 12, 11, 3, {6, 12, 1, 9, 3, 10, 2, 7, 4, 11, 8, 5}},
    {"puzzle12", puzzle12::kPieces, 5, 1, 11, {8, 2, 12, 1, 5, 3, 9, 4, 6, 10, 11, 7}},
    {"puzzle13", puzzle13::kPieces, 7, 3, 4, {11, 4, 9, 1, 6, 2, 12, 3, 8, 5, 10, 7}},
};

std::string caseName(const ::testing::TestParamInfo<LargeCase>& info) { return info.param.scene; }

// Names the case in test listings rather than dumping its bytes.
void PrintTo(const LargeCase& c, std::ostream* os) { *os << c.scene; }

class LargeTrays : public ::testing::TestWithParam<LargeCase> {};

TEST_P(LargeTrays, WaitingPiecesLieInTheTrayAndNeverOverlap) {
  const auto pieces = GetParam().pieces;
  auto box = [](const layout::PieceSpec& p) {
    const double hw = p.w * p.trayScale / 2, hh = p.h * p.trayScale / 2;
    return std::array<double, 4>{p.tray.x - hw, p.tray.y - hh, p.tray.x + hw, p.tray.y + hh};
  };
  for (const auto& p : pieces) {
    const auto b = box(p);
    EXPECT_GE(b[0], 1) << p.file;
    EXPECT_GE(b[1], 6) << p.file;
    EXPECT_LE(b[2], 83) << p.file;
    EXPECT_LE(b[3], 304) << p.file;
    for (const auto& q : pieces) {
      if (q.index <= p.index) continue;
      const auto c = box(q);
      const bool apart = b[2] <= c[0] || c[2] <= b[0] || b[3] <= c[1] || c[3] <= b[1];
      EXPECT_TRUE(apart) << p.file << " and " << q.file;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Large, LargeTrays, ::testing::ValuesIn(kCases), caseName);

class LargePuzzles : public testing::PuzzleSessionFor<large::LargePuzzle>,
                     public ::testing::WithParamInterface<LargeCase> {
 protected:
  LargePuzzles() : PuzzleSessionFor(GetParam().scene) {}
};

TEST_P(LargePuzzles, APieceOnAnotherPiecesPlaceGlidesBack) {
  const LargeCase& c = GetParam();
  const auto target = piece(c.onto).spec->snapCentre;
  drop(c.wrong, {target.x, target.y});
  EXPECT_FALSE(piece(c.wrong).placed);
  EXPECT_EQ(sounds("return1.wav"), 1);
  EXPECT_EQ(sounds("chime.wav"), 0);
  s->steps(40);
  const Vec2 home = piece(c.wrong).tray();
  EXPECT_LE(std::abs(at(c.wrong).x - home.x), 1);
  EXPECT_LE(std::abs(at(c.wrong).y - home.y), 1);
  EXPECT_EQ(piece(c.wrong).image->xScale, piece(c.wrong).spec->trayScale);
  dropOnPlace(c.onto);  // the place is still free for its own piece
  EXPECT_TRUE(piece(c.onto).placed);
}

TEST_P(LargePuzzles, SnapOffTheSnapCentreSparklesAtTheSnapPosition) {
  const int k = GetParam().offCentre;
  const auto& spec = *piece(k).spec;
  dropOnPlace(k);
  ASSERT_TRUE(piece(k).placed);
  const Emitter& e1 = *scene->effects().sparkleEmitter();
  EXPECT_EQ(at(k).x, spec.snapPos.x);
  EXPECT_EQ(at(k).y, spec.snapPos.y);
  EXPECT_EQ(e1.x, spec.snapPos.x);
  EXPECT_EQ(e1.y, spec.snapPos.y);
  EXPECT_TRUE(e1.emitting());
}

TEST_P(LargePuzzles, BackButtonRisesOnlyFromPieceFiveAndPlacedPiecesEndUnderTheCover) {
  const auto& order = GetParam().order;
  const Group& g = scene->group();
  for (size_t i = 0; i < order.size(); ++i) {
    const int k = order[i];
    dropOnPlace(k);
    ASSERT_TRUE(piece(k).placed) << k;
    if (i + 1 == order.size()) break;  // the last snap starts the show
    if (k >= 5) {
      EXPECT_EQ(g.child(g.size() - 1), scene->backLabel()) << "piece " << k;
      EXPECT_EQ(g.child(g.size() - 2), scene->backButton()) << "piece " << k;
    } else {
      EXPECT_EQ(g.child(g.size() - 1), piece(k).image) << "piece " << k;
    }
  }
  ASSERT_TRUE(scene->showFlag());
  EXPECT_TRUE(scene->cover()->visible);
  EXPECT_EQ(sounds("applause.wav"), 1);
  s->steps(30);
  const int boings = sounds("boing2.wav");
  for (auto& p : scene->pieces()) {
    EXPECT_LT(g.indexOf(p.image), g.indexOf(scene->cover())) << p.spec->file;
    EXPECT_EQ(p.image->xScale, 1) << p.spec->file;
  }
  const auto& first = *piece(order.front()).spec;
  drop(order.front(), {first.snapPos.x + 60, first.snapPos.y});
  EXPECT_EQ(at(order.front()).x, first.snapPos.x);
  EXPECT_EQ(sounds("boing2.wav"), boings);
  EXPECT_EQ(sounds("applause.wav"), 1);
}

INSTANTIATE_TEST_SUITE_P(Large, LargePuzzles, ::testing::ValuesIn(kCases), caseName);

}  // namespace
}  // namespace gp
