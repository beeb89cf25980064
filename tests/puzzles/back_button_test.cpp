// The puzzles whose later pieces lie near the back button: each snap of such a
// piece raises the button and then its label to the top; the other pieces lie
// above them when they snap.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "puzzle/puzzle_session.h"

namespace gp {
namespace {

struct RaiseCase {
  const char* scene;
  std::vector<int> order;  // a placing order mixing raising and other pieces; the last completes
  int raiseFrom;
};

void PrintTo(const RaiseCase& c, std::ostream* os) { *os << c.scene; }

const RaiseCase kCases[] = {
    {"puzzle4", {5, 6, 1, 2, 3, 4}, 5},
    {"puzzle5", {5, 6, 1, 2, 3, 4}, 5},
    {"puzzle6", {5, 6, 1, 2, 3, 4}, 5},
    {"puzzle7", {5, 6, 1, 2, 3, 4}, 5},
    {"puzzle8", {5, 6, 7, 1, 8, 2, 3, 4}, 5},
    {"puzzle9", {5, 1, 10, 2, 6, 3, 9, 7, 4, 8}, 5},
};

class BackButtonRaise : public testing::PuzzleSessionFor<puzzle::PuzzleScene>,
                        public ::testing::WithParamInterface<RaiseCase> {
 protected:
  BackButtonRaise() : PuzzleSessionFor(GetParam().scene) {}
};

TEST_P(BackButtonRaise, LaterPiecesRaiseTheBackButtonAndItsLabel) {
  ASSERT_EQ(int(scene->pieces().size()), int(GetParam().order.size()));
  expectSnapsRaiseBackButton(GetParam().order, GetParam().raiseFrom);
}

INSTANTIATE_TEST_SUITE_P(Puzzles, BackButtonRaise, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace gp
