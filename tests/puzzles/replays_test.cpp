// Every checked-in replay script (tests/replays/puzzleN_complete.txt) drags
// every piece of its puzzle home, may pop bubbles and leaves by the back
// button; each must keep doing so, and every catalogued puzzle has one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "puzzle/puzzle_session.h"
#include "puzzles/catalog.h"
#include "puzzles/puzzle6.h"
#include "puzzles/puzzle7.h"

namespace gp {
namespace {

namespace fs = std::filesystem;

const fs::path kReplayDir = fs::path(GP_SOURCE_DIR) / "tests" / "replays";

std::vector<std::string> replayScenes() {
  std::vector<std::string> scenes;
  const std::string suffix = "_complete.txt";
  for (const auto& f : fs::directory_iterator(kReplayDir)) {
    const std::string name = f.path().filename().string();
    if (name.rfind("puzzle", 0) == 0 && name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      scenes.push_back(name.substr(0, name.size() - suffix.size()));
  }
  std::sort(scenes.begin(), scenes.end());
  return scenes;
}

TEST(CheckedInReplays, OneForEveryCataloguedPuzzleAndNoneForAnother) {
  const auto files = replayScenes();
  std::set<std::string> have(files.begin(), files.end());
  for (const auto& e : puzzles::kCatalog) EXPECT_EQ(have.erase(std::string(e.scene())), 1u) << e.scene();
  EXPECT_TRUE(have.empty()) << *have.begin() << " is not in the catalogue";
}

// The last frame of a script.
int64_t lastFrame(const std::string& scene) {
  std::ifstream in(kReplayDir / (scene + "_complete.txt"));
  std::vector<replay::ScriptEvent> script;
  std::string error;
  if (!replay::parseScript(in, script, error) || script.empty()) return 0;
  return script.back().frame;
}

class CheckedInReplay : public testing::PuzzleSessionFor<puzzle::PuzzleScene>,
                        public ::testing::WithParamInterface<std::string> {
 protected:
  CheckedInReplay() : PuzzleSessionFor(GetParam()) {}
};

TEST_P(CheckedInReplay, PlaysThePuzzleThroughAndLeavesByTheBackButton) {
  const int64_t last = lastFrame(GetParam());
  ASSERT_GT(last, 0);
  const auto& cfg = scene->config();
  const auto delayFrames = int64_t(std::ceil(cfg.leaveDelayMs * kFps / 1000 - 1e-9));
  const int64_t asked = playCheckedInScript(last + delayFrames + 10);
  EXPECT_EQ(asked, last + delayFrames);  // the back button's release is the script's last event
  EXPECT_TRUE(scene->allPlaced());
  EXPECT_TRUE(scene->showFlag());
  EXPECT_TRUE(scene->left());
  // Where a show ends is the puzzle's own.
  if (auto* p6 = dynamic_cast<puzzle6::Puzzle6*>(scene)) {
    EXPECT_EQ(p6->load()->y, 136);
  }
  if (auto* p7 = dynamic_cast<puzzle7::Puzzle7*>(scene)) {
    EXPECT_EQ(p7->body()->x, 570);
  }
  const int pieces = int(scene->pieces().size());
  EXPECT_EQ(sounds("chime.wav"), pieces);
  EXPECT_EQ(sounds("boing2.wav"), pieces + sounds("return1.wav"));  // every press places or returns
  EXPECT_EQ(sounds("applause.wav"), 1);
  EXPECT_EQ(sounds("button.wav"), 1);
  const auto popped = std::count_if(scene->bubbles().begin(), scene->bubbles().end(), [](auto& b) { return b.popped; });
  EXPECT_EQ(sounds("pop.wav"), popped);
  // A missing picture or any other fault on the way is reported in the trace.
  for (const auto& e : s->trace().named("error")) ADD_FAILURE() << "frame " << e["frame"] << ": " << e["message"];
}

INSTANTIATE_TEST_SUITE_P(Replays, CheckedInReplay, ::testing::ValuesIn(replayScenes()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace gp
