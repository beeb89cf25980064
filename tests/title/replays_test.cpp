// The checked-in title replays, played through the real game.
#include <gtest/gtest.h>

#include <fstream>

#include "title/title_session.h"

namespace gp {
namespace {

using TitleReplays = testing::TitleSession;

// A failed open or parse is recorded but does not stop the test, so the caller gets whatever
// events were read. When the file does not open, the parser is not called and `error` prints
// empty.
std::vector<replay::ScriptEvent> script(const std::string& name) {
  std::ifstream in(std::string(GP_SOURCE_DIR) + "/tests/replays/" + name);
  std::vector<replay::ScriptEvent> events;
  std::string error;
  EXPECT_TRUE(in && replay::parseScript(in, events, error)) << name << ": " << error;
  return events;
}

// Plays `events` from the start of a launch up to frame `last`.
void play(testing::TitleSession& t, const std::vector<replay::ScriptEvent>& events, int64_t last) {
  t.s.reset();
  std::filesystem::remove(t.tmp / "settings.json");
  replay::Options o;
  o.settingsDir = t.tmp.path().string();
  o.assetDir = GP_ASSET_DIR;
  t.s = std::make_unique<replay::Session>(o);
  size_t next = 0;
  for (int64_t f = 1; f <= last; ++f) {
    while (next < events.size() && events[next].frame <= f) t.s->apply(events[next++]);
    t.s->step();
  }
  t.retakeTitle();
  for (const auto& e : t.s->trace().named("error")) ADD_FAILURE() << "frame " << e["frame"] << ": " << e["message"];
}

TEST_F(TitleReplays, PuzzleOneAndBackFindsTheStripWhereItWas) {
  play(*this, script("title_puzzle1_and_back.txt"), 530);
  std::vector<std::string> names;
  for (const auto& e : s->trace().named("scene")) names.push_back(e["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"title", "puzzle1", "title"}));
  int applause = 0;
  for (const auto& e : s->trace().named("sound")) applause += e["file"] == "applause.wav";
  EXPECT_EQ(applause, 1);  // puzzle 1 was completed
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(P(), 75);
  EXPECT_EQ(thumb(1).x, 75);
  EXPECT_EQ(title->thumbnail(1)->alpha, 1);
  EXPECT_FALSE(scenes().isLoaded("puzzle1"));
}

// A leave started during the crossfade into the title (a touch beyond the
// blocking overlay) is carried out once the title is shown, instead of leaving
// a title without handlers for good: by a tap there (the checked-in replay), and
// by a mouse pressed in the window (on the overlay) and dragged out of it, to be
// released over a thumbnail, as the window reports such a drag.
TEST_F(TitleReplays, ALeaveAskedForDuringTheCrossfadeIsCarriedOut) {
  const auto window = std::vector<replay::ScriptEvent>{
      {140, "down", 240, 160, 0, {}, {}, 0}, {141, "move", 700, 140, 0, {}, {}, 0},
      {142, "move", 1100, 140, 0, {}, {}, 0}, {143, "up", 1100, 140, 0, {}, {}, 0}};
  for (const auto& [name, events] : {std::pair{"replay", script("title_tap_during_crossfade.txt")},
                                     std::pair{"window", window}}) {
    SCOPED_TRACE(name);
    play(*this, events, 300);
    std::vector<std::pair<int64_t, std::string>> shown;
    for (const auto& e : s->trace().named("scene")) shown.emplace_back(e["frame"], e["name"]);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], (std::pair<int64_t, std::string>{165, "title"}));
    EXPECT_EQ(shown[1], (std::pair<int64_t, std::string>{195, "puzzle6"}));
    if (std::string(name) == "replay") {  // and puzzle 6 answers its back button
      ASSERT_EQ(shown.size(), 3u);
      EXPECT_EQ(shown[2].second, "title");
    }
  }
}

TEST_F(TitleReplays, ParentsHoldAsksForTheParentsCornerOnFrame270) {
  const auto events = script("title_parents_hold.txt");
  play(*this, events, 269);
  EXPECT_EQ(requested(), "");
  // This bare step makes frame 270 and applies no script events; play() has delivered those up to
  // 269.
  s->step();
  EXPECT_EQ(requested(), "credits2");
  EXPECT_TRUE(title->left());
}

}  // namespace
}  // namespace gp
