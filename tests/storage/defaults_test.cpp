// The system-wide defaults file of the parents' settings: what it may hold,
// how a bad one is reported, and that a player's own choices win over it.
#include <gtest/gtest.h>

#include "app/game.h"
#include "backend/desktop/box_folder.h"
#include "replay/replay.h"
#include "storage/defaults.h"
#include "scenes/stagehand.h"
#include "storage/temp_dir.h"
#include "title/title.h"

namespace gp::storage {
namespace {

// A refused file yields the plain defaults even for its valid keys: with "kiosk" true beside the
// unknown "volume", kiosk still comes back false.
TEST(ParentsDefaults, ReadsTheThreeSettingsAndRefusesAnythingElseWhole) {
  gp::testing::TempDir tmp;
  struct Case {
    const char* text;  // nullptr: no file
    // Filled in the order sound, easyPlacing, kiosk, switchPlay, switchPace. An empty {} means the
    // struct's own defaults, where sound is on and kiosk is off.
    ParentsDefaults want;
    const char* problem;  // "" for none
  };
  const Case cases[] = {
      {nullptr, {}, ""},
      {R"({"sound": false, "easyplacing": true, "kiosk": true})", {false, true, true}, ""},
      {R"({"kiosk": true})", {true, false, true}, ""},
      {R"({"switchplay": true})", {true, false, false, true}, ""},
      {R"({"switchplay": true, "switchpace": 3})", {true, false, false, true, 3}, ""},
      {R"({"switchpace": 1})", {true, false, false, false, 1}, ""},
      {R"({"switchpace": 4})", {}, "\"switchpace\" must be 1, 2 or 3"},
      {R"({"switchpace": 2.5})", {}, "\"switchpace\" must be 1, 2 or 3"},
      {R"({"switchpace": "2"})", {}, "\"switchpace\" must be 1, 2 or 3"},
      {"{}", {}, ""},
      {R"({"kiosk": true,)", {}, "is not JSON"},
      {"", {}, "is not JSON"},
      {R"([true])", {}, "is not a JSON object"},
      {R"({"kiosk": true, "volume": 3})", {}, "unknown key \"volume\""},
      {R"({"kiosk": "yes"})", {}, "\"kiosk\" must be true or false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(no file)");
    const auto file = tmp / "defaults.json";
    // The cases share one folder, so the previous file has to go before the case that expects
    // none.
    std::filesystem::remove(file);
    if (c.text) gp::testing::writeFile(file, c.text);
    // Starts non-empty to prove that a successful read clears the text, not merely leaves it
    // alone.
    std::string problem = "stale";
    const ParentsDefaults d = readParentsDefaults(file, problem);
    EXPECT_EQ(d.sound, c.want.sound);
    EXPECT_EQ(d.easyPlacing, c.want.easyPlacing);
    EXPECT_EQ(d.kiosk, c.want.kiosk);
    EXPECT_EQ(d.switchPlay, c.want.switchPlay);
    EXPECT_EQ(d.switchPace, c.want.switchPace);
    if (!*c.problem) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
      // Searching backwards from position 0 can match only at the very start, so this is a "starts
      // with" check.
      EXPECT_EQ(problem.rfind(file.string(), 0), 0u) << problem;  // names the file first
      EXPECT_EQ(problem.find('\n'), std::string::npos);
    }
  }
}

// An engine on the game's assets whose settings box lives in `dir`.
struct BoxedEngine {
  // Members are built in declaration order, so files must stay declared above engine: services()
  // hands its address to the engine. That pointer also ties the engine to this very object, which
  // therefore must not be copied or moved.
  explicit BoxedEngine(const std::filesystem::path& dir) : files(dir), engine(services()) {}
  EngineServices services() {
    EngineServices s;
    s.assetDir = GP_ASSET_DIR;
    s.boxFiles = &files;
    return s;
  }
  FolderBoxFiles files;
  Engine engine;
};

TEST(ParentsDefaults, ThePlayersOwnChoicesWin) {
  gp::testing::TempDir tmp;
  const auto defaults = tmp / "defaults.json";
  gp::testing::writeFile(defaults, R"({"sound": false, "easyplacing": true, "kiosk": true})");
  struct Case {
    nlohmann::json box;  // what the player chose before
    bool muted, kiosk;
  };
  // The first case has no choices, so the file decides: sound off means muted, and kiosk is on.
  // The second overrides both. The third overrides kiosk alone, so muted still comes from the
  // file, which shows that the sources are merged key by key.
  for (const Case& c : {Case{nlohmann::json::object(), true, true},
                        Case{{{"soundon", true}, {"kioskmode", false}}, false, false},
                        Case{{{"kioskmode", false}}, true, false}}) {
    SCOPED_TRACE(c.box.dump());
    // The folder is the same for each case, so the box is overwritten before the engine that will
    // read it is built.
    gp::testing::writeFile(tmp / "settings.json", c.box.dump());
    replay::Trace trace;
    BoxedEngine boxed(tmp.path());
    Engine& engine = boxed.engine;
    engine.setTrace(&trace);
    auto game = app::startGame(engine, {.defaultsFile = defaults.string()});
    EXPECT_EQ(engine.muted(), c.muted);
    EXPECT_EQ(engine.kioskMode(), c.kiosk);
    EXPECT_TRUE(trace.named("error").empty());
  }
  // The pace: the run's option, else the player's choice, else the file's.
  gp::testing::writeFile(defaults, R"({"switchplay": true, "switchpace": 3})");
  struct Pace {
    nlohmann::json box;
    int option;
    // Thirty frames for each step of the pace: 3 gives 90, 1 gives 30 and 2 gives 60.
    int frames;  // the title's scan pace
  };
  // An option of 0 counts as not given. The first case falls through to the file's 3, the second
  // stops at the player's 1, and in the third the run's 2 beats that 1.
  for (const Pace& c : {Pace{nlohmann::json::object(), 0, 90}, Pace{{{"switchpace", 1}}, 0, 30},
                        Pace{{{"switchpace", 1}}, 2, 60}}) {
    SCOPED_TRACE(c.box.dump());
    gp::testing::writeFile(tmp / "settings.json", c.box.dump());
    BoxedEngine boxed(tmp.path());
    Engine& engine = boxed.engine;
    auto game = app::startGame(engine, {.switchPace = c.option, .defaultsFile = defaults.string()});
    // The scan is looked up only after these steps, and the check below needs it to exist by then.
    for (int i = 0; i < 170; ++i) engine.step();
    auto* title = dynamic_cast<title::Title*>(game->stagehand().scenes().get("title"));
    // The cast gives null when the scene is absent or of another type, so this has to stop the
    // test before the pace is read.
    ASSERT_TRUE(title && title->scan());
    EXPECT_EQ(title->scan()->paceFrames(), c.frames);
  }
  // A bad file is said once and changes nothing.
  gp::testing::writeFile(defaults, "kiosk = true");
  gp::testing::writeFile(tmp / "settings.json", "{}");
  replay::Trace trace;
  BoxedEngine boxed(tmp.path());
  Engine& engine = boxed.engine;
  engine.setTrace(&trace);
  auto game = app::startGame(engine, {.defaultsFile = defaults.string()});
  // The text asks for kiosk mode, so a lenient reader would turn it on here.
  EXPECT_FALSE(engine.kioskMode());
  EXPECT_FALSE(engine.muted());
  ASSERT_EQ(trace.named("error").size(), 1u);
  EXPECT_NE(trace.named("error")[0]["message"].get<std::string>().find("is not JSON"), std::string::npos);
}

}  // namespace
}  // namespace gp::storage
