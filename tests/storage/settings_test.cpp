/*
 * Checks how the stored settings are read, defaulted, repaired and saved, using a real
 * settings.json in a temporary folder. Opened stands for one launch of the game: it opens the box
 * on that folder and collects the errors reported on the way. The tests usually write a file, open
 * it, read the settings, call writeDefaults() and then save(), and compare both the values in
 * memory and the file on disk. Opening the same folder a second time plays the next launch and
 * shows what really lasted.
 */
#include "storage/settings.h"

#include <gtest/gtest.h>

#include "backend/desktop/box_folder.h"
#include "storage/temp_dir.h"

namespace gp::storage {
namespace {

using gp::testing::filesStartingWith;
using gp::testing::readFile;
using gp::testing::TempDir;
using gp::testing::writeFile;
using json = nlohmann::json;

struct Opened {
  // The declaration order matters: store uses files, and settings comes out of store. The list of
  // errors is declared first so that it already exists if opening the box reports something. The
  // callback captures this, so an Opened must stay where it was built.
  explicit Opened(const std::filesystem::path& dir)
      : files(dir), store(files, [this](const std::string& m) { errors.push_back(m); }), settings(store.open(kBoxName)) {}
  std::vector<std::string> errors;
  FolderBoxFiles files;
  BoxStore store;
  Settings settings;
};

// Parses the file afresh on each call, so it shows what was last saved and not what the settings
// hold in memory.
json onDisk(const TempDir& tmp) { return json::parse(readFile(tmp / "settings.json")); }

TEST(Settings, DefaultsOnAFreshBox) {
  TempDir tmp;
  Opened run(tmp.path());
  // Before the defaults, every read is already the default.
  EXPECT_EQ(run.settings.puzzleplace(), 100);
  EXPECT_TRUE(run.settings.adsactive6());
  EXPECT_FALSE(run.settings.showratingspopup());
  EXPECT_EQ(run.settings.ratingData(), "0");

  run.settings.writeDefaults();
  ASSERT_TRUE(run.settings.save());
  const json want = {{"puzzleplace", 100}, {"adsactive6", true}, {"showratingspopup", false}, {"ratingData", "0"}};
  // Compares the whole object, so an extra key written by the defaults would fail here too.
  EXPECT_EQ(onDisk(tmp), want);
  EXPECT_TRUE(onDisk(tmp)["puzzleplace"].is_number());
  EXPECT_TRUE(onDisk(tmp)["ratingData"].is_string());
  EXPECT_TRUE(run.errors.empty());
}

TEST(Settings, DefaultsKeepStoredValuesButResetTheStripPosition) {
  TempDir tmp;
  writeFile(tmp / "settings.json",
            R"({"puzzleplace": -812.5, "adsactive6": false, "showratingspopup": true, "ratingData": "10"})");
  Opened run(tmp.path());
  EXPECT_EQ(run.settings.puzzleplace(), -812.5);
  run.settings.writeDefaults();
  // The one value that does not survive: the strip position goes from -812.5 back to 100, while
  // the three others keep what was stored.
  EXPECT_EQ(run.settings.puzzleplace(), 100);
  EXPECT_FALSE(run.settings.adsactive6());
  EXPECT_TRUE(run.settings.showratingspopup());
  EXPECT_EQ(run.settings.ratingData(), "10");
  EXPECT_TRUE(run.errors.empty());
}

TEST(Settings, WrongTypesReadAsDefaultsAndAreReplacedByTheDefaults) {
  struct Case {
    const char* key;
    json bad;
  };
  // Nothing is converted: 0 and 1 do not pass for booleans, nor "false" for false, nor the number
  // 5 for the text "5".
  const std::vector<Case> cases = {
      {kPuzzlePlace, "abc"},      {kPuzzlePlace, json::array({1})}, {kAdsActive, "false"},
      {kAdsActive, 0},            {kShowRatingsPopup, 1},           {kShowRatingsPopup, "true"},
      {kRatingData, 5},           {kRatingData, true},              {kRatingData, json::object()},
  };
  // Each value differs from its default below, so a read shows whether it came from the box or
  // from the fallback.
  const json good = {{"puzzleplace", 300}, {"adsactive6", false}, {"showratingspopup", true}, {"ratingData", "2"}};
  const json defaults = {{"puzzleplace", 100}, {"adsactive6", true}, {"showratingspopup", false}, {"ratingData", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.bad.dump());
    TempDir tmp;
    json stored = good;
    stored[c.key] = c.bad;
    writeFile(tmp / "settings.json", stored.dump());
    Opened run(tmp.path());

    json reads = {{"puzzleplace", run.settings.puzzleplace()},
                  {"adsactive6", run.settings.adsactive6()},
                  {"showratingspopup", run.settings.showratingspopup()},
                  {"ratingData", run.settings.ratingData()}};
    // Only the damaged key falls back. With a ratingData of 5, for instance, the reads are 300,
    // false, true and "0".
    json want = good;
    want[c.key] = defaults[c.key];
    EXPECT_EQ(reads, want);

    run.settings.writeDefaults();
    // writeDefaults() resets the position whichever key was bad, so the stored 300 becomes 100
    // here as well.
    want[kPuzzlePlace] = 100;
    EXPECT_EQ(run.settings.box().values(), want);
    // The bad value was met by the read and again by writeDefaults(), yet it must be reported
    // once.
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_NE(run.errors[0].find(c.key), std::string::npos) << run.errors[0];
    // The repair leaves a copy beside the box, and it must hold the complete contents from before
    // the repair, bad value included.
    const auto kept = filesStartingWith(tmp.path(), "settings.json.mistyped-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(json::parse(readFile(tmp / kept[0])), stored);
    ASSERT_TRUE(run.settings.save());
    EXPECT_EQ(onDisk(tmp), want);
  }
}

TEST(Settings, ParentsSettingsOfTheWrongTypeAreReportedOnceAndReplaced) {
  struct Case {
    const char* key;
    json bad;
    // What the setting reads as when its stored type is wrong: true for sound, false for the
    // others. The box below stores the opposite of each, so a fallback cannot be mistaken for a
    // stored value.
    bool fallback;
  };
  const std::vector<Case> cases = {
      {kKioskMode, "true", false}, {kKioskMode, 1, false}, {kSoundOn, "off", true},
      {kSoundOn, json::array({false}), true}, {kEasyPlacing, 1, false}, {kSwitchPlay, "yes", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.bad.dump());
    TempDir tmp;
    json stored = {{"puzzleplace", 100}, {"soundon", false}, {"kioskmode", true}, {"easyplacing", true},
                   {"switchplay", true}};
    stored[c.key] = c.bad;
    writeFile(tmp / "settings.json", stored.dump());
    {
      Opened run(tmp.path());
      const json reads = {{"soundon", run.settings.soundOn()},
                          {"kioskmode", run.settings.kioskMode()},
                          {"easyplacing", run.settings.easyPlacing()},
                          {"switchplay", run.settings.switchPlay()}};
      json want = {{"soundon", false}, {"kioskmode", true}, {"easyplacing", true}, {"switchplay", true}};
      want[c.key] = c.fallback;
      EXPECT_EQ(reads, want);
      run.settings.writeDefaults();
      ASSERT_TRUE(run.settings.save());
      EXPECT_EQ(onDisk(tmp)[c.key], c.fallback);
      ASSERT_EQ(run.errors.size(), 1u);
      EXPECT_NE(run.errors[0].find(c.key), std::string::npos) << run.errors[0];
    }
    Opened again(tmp.path());  // the next launch finds nothing to say
    again.settings.writeDefaults();
    EXPECT_TRUE(again.errors.empty());
  }
}

// The pace is whole seconds, 1 to 3: anything else in the box (another
// type, another number) reads as 2, is reported once and replaced by 2.
TEST(Settings, SwitchPaceOutsideOneToThreeIsReportedOnceAndReplaced) {
  struct Case {
    json stored;
    int reads;
    bool reported;
  };
  // Being equal to a whole number is not enough: 2.0 is stored as a floating-point number, so it
  // is reported although it reads as 2.
  const std::vector<Case> cases = {
      {1, 1, false},   {3, 3, false},    {2, 2, false},           {0, 2, true},   {4, 2, true},
      {-1, 2, true},   {2.5, 2, true},   {2.0, 2, true},          {"3", 2, true}, {true, 2, true},
      {json::array({3}), 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.dump());
    TempDir tmp;
    writeFile(tmp / "settings.json", json{{"switchplay", true}, {"switchpace", c.stored}}.dump());
    {
      Opened run(tmp.path());
      EXPECT_EQ(run.settings.switchPace(), c.reads);
      run.settings.writeDefaults();
      ASSERT_TRUE(run.settings.save());
      // JSON numbers compare by value, so 2.0 would equal 2 here. For that case it is the silent
      // second launch below that shows the value was replaced.
      EXPECT_EQ(onDisk(tmp)["switchpace"], c.reported ? json(2) : c.stored);
      ASSERT_EQ(run.errors.size(), c.reported ? 1u : 0u);
      if (c.reported) {
        EXPECT_NE(run.errors[0].find("switchpace"), std::string::npos) << run.errors[0];
      }
    }
    Opened again(tmp.path());
    again.settings.writeDefaults();
    EXPECT_TRUE(again.errors.empty());
    EXPECT_EQ(again.settings.switchPace(), c.reads);
  }
  // A box without it reads the fallback and gets nothing written.
  TempDir tmp;
  Opened run(tmp.path());
  run.settings.writeDefaults();
  // The argument is what to return when the box has no pace, so 3 comes back even though a
  // mistyped value would read as 2.
  EXPECT_EQ(run.settings.switchPace(3), 3);
  EXPECT_FALSE(run.settings.box().values().contains("switchpace"));
}

TEST(Settings, SettersOnlyWriteUntilSaved) {
  TempDir tmp;
  Opened run(tmp.path());
  run.settings.writeDefaults();
  ASSERT_TRUE(run.settings.save());

  run.settings.setPuzzleplace(-437.25);
  run.settings.setAdsactive6(false);
  run.settings.setShowratingspopup(true);
  run.settings.setRatingData("10");
  // The file still has the old "0" while memory already has "10": a setter does not touch the
  // disk, save() does.
  EXPECT_EQ(onDisk(tmp)["ratingData"], "0");
  EXPECT_EQ(run.settings.ratingData(), "10");

  ASSERT_TRUE(run.settings.save());
  // Opened on the same folder while run still exists, so these values can only have come through
  // the file.
  Opened next(tmp.path());
  EXPECT_EQ(next.settings.puzzleplace(), -437.25);
  EXPECT_FALSE(next.settings.adsactive6());
  EXPECT_TRUE(next.settings.showratingspopup());
  EXPECT_EQ(next.settings.ratingData(), "10");

  // A whole position is stored as a whole number.
  next.settings.setPuzzleplace(-1180);
  ASSERT_TRUE(next.settings.save());
  // True only for a number written without a fraction part, so -1180.0 in the file would fail.
  EXPECT_TRUE(onDisk(tmp)["puzzleplace"].is_number_integer());
  EXPECT_EQ(Opened(tmp.path()).settings.puzzleplace(), -1180);
}

}  // namespace
}  // namespace gp::storage
