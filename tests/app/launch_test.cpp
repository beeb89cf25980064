// The launch counter across restarts of the real start-up on a headless engine.
#include <gtest/gtest.h>

#include "app/game.h"
#include "backend/desktop/box_folder.h"
#include "engine/box_store.h"
#include "storage/temp_dir.h"

namespace gp {
namespace {

using gp::testing::readFile;
using gp::testing::TempDir;
using gp::testing::writeFile;
using json = nlohmann::json;

// Keeps each event in the order it was written, which lets the tests take saves[0] as the start-up
// save and saves[1] as the later one. named() goes by the "event" key, and an event without that
// key counts as "".
struct Recorder : TraceSink {
  std::vector<json> events;
  void write(const json& e) override { events.push_back(e); }
  std::vector<json> named(const std::string& name) const {
    std::vector<json> r;
    for (const auto& e : events)
      if (e.value("event", "") == name) r.push_back(e);
    return r;
  }
};

std::vector<json> faults(const Recorder& trace) { return trace.named("error"); }

struct Launch {
  json atStart;  // the box file right after the start-up pass
  json atEnd;    // and after the hand-over
  Recorder trace;
};

// One run of the app: start-up, 136 frames (the hand-over is frame 135), quit.
Launch launch(const std::filesystem::path& dir, const std::string& store = "googleapp") {
  // Everything below is local to one call, so the folder is what carries state from one launch to
  // the next. A test that wants successive launches passes the same folder again.
  Launch l;
  FolderBoxFiles files(dir);
  EngineServices services;
  services.assetDir = GP_ASSET_DIR;
  services.boxFiles = &files;
  Engine engine(services);
  // Set before startGame, or the save and the errors of frame 0 would go unrecorded.
  engine.setTrace(&l.trace);
  auto game = app::startGame(engine, {.storeFlag = store});
  auto read = [&] {
    const auto f = dir / "settings.json";
    return std::filesystem::exists(f) ? json::parse(readFile(f)) : json();
  };
  l.atStart = read();
  for (int i = 0; i < 136; ++i) engine.step();
  l.atEnd = read();
  game.reset();
  return l;
}

// The rows are successive launches in one folder, so their order matters: each finds what the one
// before wrote. Launch 1 finds 0 and writes 1, launch 2 finds 1 and writes 2, and launch 3 finds
// 2, turns the prompt on and leaves the counter at 2 from then on.
TEST(Launch, CounterProgressesToThePromptAndStaysThere) {
  TempDir tmp;
  struct Row {
    std::string found, written;
    bool prompt;
  };
  const std::vector<Row> rows = {
      {"0", "1", false}, {"1", "2", false}, {"2", "2", true}, {"2", "2", true}, {"2", "2", true},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("launch " + std::to_string(i + 1));
    const Launch l = launch(tmp.path());
    EXPECT_EQ(l.atStart["ratingData"], rows[i].found);
    EXPECT_EQ(l.atEnd["ratingData"], rows[i].written);
    EXPECT_EQ(l.atEnd["showratingspopup"], rows[i].prompt);
    EXPECT_EQ(l.atEnd["puzzleplace"], 100);
    EXPECT_EQ(l.atEnd["adsactive6"], true);

    // A save at start-up and one at the hand-over, each traced with the values.
    const auto saves = l.trace.named("settings");
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves[0]["frame"], 0);
    // The traced values are compared with the file itself, so trace and disk have to agree.
    EXPECT_EQ(saves[0]["values"], l.atStart);
    EXPECT_EQ(saves[1]["frame"], 135);
    EXPECT_EQ(saves[1]["values"], l.atEnd);

    // The title is built at the hand-over and asks for a rating when it is due.
    const auto alerts = l.trace.named("alert");
    ASSERT_EQ(alerts.size(), rows[i].prompt ? 1u : 0u);
    if (rows[i].prompt) {
      EXPECT_EQ(alerts[0]["title"], "Enjoying Gravelpup?");
    }
    EXPECT_TRUE(faults(l.trace).empty());
  }
}

// Launch 1 counts from 0 to 1 as usual, but launch 2 goes from 1 straight to 10, passing over the
// 2 at which the prompt comes due in the test above. 10 is then left alone.
TEST(Launch, OtherStoreSkipsThePrompt) {
  TempDir tmp;
  const std::vector<std::string> written = {"1", "10", "10", "10"};
  for (size_t i = 0; i < written.size(); ++i) {
    SCOPED_TRACE("launch " + std::to_string(i + 1));
    const Launch l = launch(tmp.path(), "otherapp");
    EXPECT_EQ(l.atEnd["ratingData"], written[i]);
    EXPECT_EQ(l.atEnd["showratingspopup"], false);
  }
}

TEST(Launch, FinishedCounterNeverChangesAndTheStripStartsAtTheLeft) {
  TempDir tmp;
  const json stored = {{"puzzleplace", -640}, {"adsactive6", false}, {"showratingspopup", false}, {"ratingData", "10"}};
  writeFile(tmp / "settings.json", stored.dump());
  // Run 1 turns -640 into 100. Runs 2 and 3 find 100 already stored and still expect one save, so
  // the start-up pass writes even when no value changes.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("launch " + std::to_string(i + 1));
    const Launch l = launch(tmp.path());
    json want = stored;
    want["puzzleplace"] = 100;
    EXPECT_EQ(l.atStart, want);
    EXPECT_EQ(l.atEnd, want);
    EXPECT_EQ(l.trace.named("settings").size(), 1u);  // nothing to save at the hand-over
  }
}

TEST(Launch, UnwritableFolderIsReportedOnceAndTheGameRunsOn) {
  TempDir tmp;
  // A regular file stands where a parent folder is needed, so creating the folder below it fails
  // whatever the user's permissions.
  writeFile(tmp / "blocker", "x");
  const auto dir = tmp / "blocker" / "gravelpup";
  const Launch l = launch(dir);
  EXPECT_TRUE(l.atEnd.is_null());
  EXPECT_TRUE(l.trace.named("settings").empty());
  const auto errors = faults(l.trace);
  ASSERT_EQ(errors.size(), 1u);  // the start-up save; the hand-over's failure is not repeated
  EXPECT_NE(errors[0]["message"].get<std::string>().find(dir.string()), std::string::npos);
  EXPECT_EQ(errors[0]["frame"], 0);
  EXPECT_TRUE(l.trace.named("alert").empty());  // the hand-over still ran, into the title
}

// Every kind of bad box: set aside, reported once with a short message, the
// defaults written, and the game runs on into the title.
TEST(Launch, CorruptBoxIsKeptAsideAndTheDefaultsWritten) {
  struct Row {
    const char* what;
    // A std::string, because one case holds a NUL byte in its middle, where a C string would end.
    std::string text;
    const char* said;  // in the report
  };
  const std::string longKey(5000, 'k');
  const Row rows[] = {
      {"truncated", R"({"puzzleplace": 250, "ratingDa)", "parse error"},
      {"number beyond double range", R"({"puzzleplace": 1e400})", "overflow"},
      {"negative overflow", R"({"puzzleplace": -1e99999, "adsactive6": false})", "overflow"},
      {"deep nesting under an unknown key",
       R"({"puzzleplace": 7, "x": )" + std::string(10000, '[') + std::string(10000, ']') + "}", "nested deeper"},
      {"bigger than the limit", R"({"puzzleplace": 7, "pad": ")" + std::string(300000, ' ') + "\"}", "larger than"},
      {"empty", "", "empty file"},
      {"NUL byte", std::string("{\"puzzleplace\": 7}\0{\"x\": 1}", 28), "NUL"},
      {"long token with bad bytes", "{\"" + longKey + "\xff\xfe", "parse error"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // A new folder for each case, so that exactly one set-aside file can be expected.
    TempDir tmp;
    writeFile(tmp / "settings.json", r.text);
    const Launch l = launch(tmp.path());
    // Nothing is salvaged from a bad box: the negative overflow case stores adsactive6 as false,
    // yet true is expected.
    EXPECT_EQ(l.atStart,
              json({{"puzzleplace", 100}, {"adsactive6", true}, {"showratingspopup", false}, {"ratingData", "0"}}));
    // The defaults then go through an ordinary first launch, 0 to 1.
    EXPECT_EQ(l.atEnd["ratingData"], "1");
    const auto errors = faults(l.trace);
    ASSERT_EQ(errors.size(), 1u);
    const std::string m = errors[0]["message"];
    EXPECT_NE(m.find(r.said), std::string::npos) << m;
    // The 5000-byte key must not be quoted whole in the message.
    EXPECT_LT(m.size(), 600u) << m;
    EXPECT_TRUE(l.trace.named("alert").empty());
    const auto kept = gp::testing::filesStartingWith(tmp.path(), "settings.json.corrupt-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFile(tmp / kept[0]), r.text);
    EXPECT_LT(readFile(tmp / "settings.json").size(), 200u);
  }
}

// Both files share the name prefix, so a second one that replaced the first would leave a count of
// 1. The texts differ so that the last check can tell the two apart.
TEST(Launch, TwoCorruptBoxesInOneSecondAreBothKept) {
  TempDir tmp;
  for (const char* text : {"{", "[[["}) {
    writeFile(tmp / "settings.json", text);
    launch(tmp.path());
  }
  const auto kept = gp::testing::filesStartingWith(tmp.path(), "settings.json.corrupt-");
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_NE(readFile(tmp / kept[0]), readFile(tmp / kept[1]));
}

}  // namespace
}  // namespace gp
