// The checked-in title replays, played through the real game.
#include <gtest/gtest.h>

#include <fstream>

#include "title/title_session.h"

namespace gp {
namespace {

using TitleReplays = testing::TitleSession;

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

TEST_F(TitleReplays, ParentsHoldAsksForTheParentsCornerOnFrame270) {
  const auto events = script("title_parents_hold.txt");
  play(*this, events, 269);
  EXPECT_EQ(requested(), "");
  s->step();
  EXPECT_EQ(requested(), "credits2");
  EXPECT_TRUE(title->left());
}

}  // namespace
}  // namespace gp
