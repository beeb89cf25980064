/*
 * Plays the opening splash in a replay session and checks pictures, sounds and alerts at chosen
 * frames. The fixture gives each test a new settings folder, which splashOptions hands to the
 * session together with the asset folder. A test steps the session itself, and the steps add up:
 * 60, 22 and 68 make frame 150. Pictures are found by name in a dump of the display tree, so a new
 * dump is taken after stepping, while sounds and alerts come from the trace.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "replay/replay.h"
#include "storage/temp_dir.h"

namespace gp {
namespace {

replay::Options splashOptions(const std::filesystem::path& settings) {
  replay::Options o;
  o.settingsDir = settings.string();
  o.assetDir = GP_ASSET_DIR;
  return o;
}

class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch.emplace();
    dir = scratch->path();
  }
  void TearDown() override { scratch.reset(); }
  std::optional<testing::TempDir> scratch;
  std::filesystem::path dir;
};

TEST_F(SplashTest, TimelineBlinksTwiceThenHandsOver) {
  replay::Session s(splashOptions(dir));
  const auto start = s.trace().named("start");
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0]["language"], "en");

  // Kept in a variable because the pointers found below lead into it.
  const auto tree0 = s.dump();
  const auto* eyes = replay::findInDump(tree0, "splasheyes.png");
  const auto* closed = replay::findInDump(tree0, "splasheyesclosed.png");
  const auto* mouth = replay::findInDump(tree0, "splashmouth.png");
  const auto* back = replay::findInDump(tree0, "splashscreen.jpg");
  ASSERT_TRUE(eyes && closed && mouth && back);
  EXPECT_EQ((*eyes)["x"], 65);
  EXPECT_EQ((*eyes)["y"], 69);
  EXPECT_EQ((*eyes)["alpha"], 0);
  EXPECT_EQ((*closed)["y"], 70);
  EXPECT_EQ((*closed)["visible"], false);
  EXPECT_EQ((*mouth)["x"], 64);
  EXPECT_EQ((*mouth)["y"], 91);
  EXPECT_EQ((*back)["x"], -106.5);
  EXPECT_EQ((*back)["anchorX"], 0);
  EXPECT_EQ((*back)["width"], 693);

  s.steps(60);  // 2000 ms: faded in
  EXPECT_EQ((*replay::findInDump(s.dump(), "splasheyes.png"))["alpha"], 1);
  // 82 frames at 30 a second make 2733 ms, just after the first blink at 2700 ms.
  s.steps(22);  // 2733 ms: eyes closed
  EXPECT_EQ((*replay::findInDump(s.dump(), "splasheyes.png"))["visible"], false);
  EXPECT_EQ((*replay::findInDump(s.dump(), "splasheyesclosed.png"))["visible"], true);

  // 150 frames make 5000 ms, past both blinks and the hand-over.
  s.steps(68);  // frame 150
  std::vector<double> blinks;
  for (const auto& e : s.trace().named("sound"))
    if (e["file"] == "splashblink.wav") blinks.push_back(e["ms"]);
  EXPECT_EQ(blinks, (std::vector<double>{2700, 3100}));

  // The hand-over at 4500 ms: pictures gone, the splash group holds only the manager's view.
  const auto tree = s.dump();
  EXPECT_EQ(replay::findInDump(tree, "splashscreen.jpg"), nullptr);
  const auto* splash = replay::findInDump(tree, "splash");
  ASSERT_NE(splash, nullptr);
  ASSERT_EQ((*splash)["children"].size(), 1u);
  EXPECT_EQ((*splash)["children"][0]["name"], "stagehandView");
  // The title is built in the hand-over's change request; no prompt on a first launch.
  EXPECT_TRUE(s.scenes().isLoaded("title"));
  EXPECT_TRUE(s.trace().named("alert").empty());
}

TEST_F(SplashTest, BackKeyDuringTheSplashOnlyRaisesTheFlag) {
  replay::Session s(splashOptions(dir));
  s.key("back", "down");
  // 20 frames are about 667 ms, far short of the hand-over at 4500 ms, so the key is met by the
  // splash and not by the title.
  s.steps(20);
  EXPECT_TRUE(s.trace().named("alert").empty());
  EXPECT_FALSE(s.engine().exitRequested());
}

}  // namespace
}  // namespace gp
