#include "scenes/stagehand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/stub_renderer.h"

namespace gp::scenes {
namespace {

namespace fs = std::filesystem;

struct Counters {
  int created = 0;
  int destroyed = 0;
  Params lastParams;
  int touchesSeen = 0;
};

// A scene whose group is one full-screen touchable rectangle.
class TestScene : public SceneModule {
 public:
  TestScene(Engine& e, Counters& c, bool strayOnBuild) : engine_(e), c_(c), stray_(strayOnBuild) {}
  ~TestScene() override { ++c_.destroyed; }
  std::unique_ptr<Group> create(const Params& p) override {
    ++c_.created;
    c_.lastParams = p;
    auto g = engine_.newGroup();
    auto r = engine_.newRect(480, 320, {1, 0, 0, 1});
    r->setAnchor(0, 0);
    r->setTouchHandler([this](const TouchEvent& e) {
      c_.touchesSeen += e.phase == TouchPhase::Began;
      return true;
    });
    g->insert(std::move(r));
    if (stray_) {
      auto s = engine_.newRect(10, 10, {0, 0, 1, 1});
      s->name = "stray-at-build";
      engine_.stage().insert(std::move(s));
    }
    return g;
  }

 private:
  Engine& engine_;
  Counters& c_;
  bool stray_;
};

class CollectingTrace : public TraceSink {
 public:
  void write(const nlohmann::json& e) override { events.push_back(e); }
  std::vector<nlohmann::json> events;
};

class StagehandTest : public ::testing::Test {
 protected:
  StagehandTest() : engine(EngineServices{}), sh(engine) {
    engine.setTrace(&trace);
    for (auto name : {"a", "b"})
      sh.scenes().add(name, [this, name] {
        return std::make_unique<TestScene>(engine, counters[name], std::string(name) == "b");
      });
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step();
  }
  void tap(double x, double y) {
    engine.queueTouch({1, TouchPhase::Began, x, y});
    engine.queueTouch({1, TouchPhase::Ended, x, y});
    engine.step();
  }
  size_t stageCount(const std::string& name) {
    size_t n = 0;
    for (size_t i = 0; i < engine.stage().size(); ++i) n += engine.stage().child(i)->name == name;
    return n;
  }

  // Declared first so they outlive the modules the manager destroys.
  std::map<std::string, Counters> counters;
  CollectingTrace trace;
  Engine engine;
  Stagehand sh;
};

TEST_F(StagehandTest, CrossfadeBlocksTouchesThenShowsTheNewScene) {
  EXPECT_TRUE(sh.changeScene("a"));
  EXPECT_TRUE(sh.isChangingScene());
  EXPECT_TRUE(sh.blockingOverlay()->visible);
  EXPECT_DOUBLE_EQ(sh.blockingOverlay()->alpha, 0.01);
  EXPECT_EQ(sh.getNextScene(), "a");
  EXPECT_EQ(sh.getCurrScene(), "main");
  tap(240, 160);
  EXPECT_EQ(counters["a"].touchesSeen, 0);
  frames(14);  // frame 15 = 500 ms: half way
  EXPECT_NEAR(sh.nextLayer()->alpha, 0.5, 0.01);
  frames(14);  // frame 29: not yet
  EXPECT_TRUE(sh.isChangingScene());
  frames(1);   // frame 30 = 1000 ms
  EXPECT_FALSE(sh.isChangingScene());
  EXPECT_FALSE(sh.blockingOverlay()->visible);
  EXPECT_EQ(sh.getCurrScene(), "a");
  EXPECT_EQ(sh.getNextScene(), "main");
  EXPECT_EQ(sh.getPrevScene(), "main");
  tap(240, 160);
  EXPECT_EQ(counters["a"].touchesSeen, 1);
  ASSERT_FALSE(trace.events.empty());
  EXPECT_EQ(trace.events.back()["event"], "scene");
  EXPECT_EQ(trace.events.back()["name"], "a");
}

// A scene that asks to leave while the change that brings it in still runs
// (its handlers already gone) is not stranded: the first request made during a
// change is kept and started in the frame the change ends; later ones are dropped.
TEST_F(StagehandTest, ARequestDuringAChangeIsKeptForItsEnd) {
  EXPECT_TRUE(sh.changeScene("a"));
  frames(10);
  EXPECT_TRUE(sh.changeScene("b"));
  EXPECT_TRUE(sh.changeScene("a"));  // dropped
  EXPECT_EQ(counters["b"].created, 0);
  frames(20);  // frame 30: "a" is shown and "b" asked for at once
  EXPECT_EQ(sh.getCurrScene(), "a");
  EXPECT_EQ(sh.getNextScene(), "b");
  EXPECT_EQ(counters["b"].created, 1);
  frames(30);
  EXPECT_EQ(sh.getCurrScene(), "b");
  EXPECT_FALSE(sh.isChangingScene());
  EXPECT_EQ(counters["a"].created, 1);
  std::vector<std::pair<int64_t, std::string>> shown;
  for (const auto& e : trace.events)
    if (e["event"] == "scene") shown.emplace_back(e["frame"], e["name"]);
  EXPECT_EQ(shown, (std::vector<std::pair<int64_t, std::string>>{{30, "a"}, {60, "b"}}));
}

TEST_F(StagehandTest, LeavingUnloadsTheOldModuleAndRemovesItsStrays) {
  sh.changeScene("a");
  frames(30);
  // Made on the stage after the load: joins "a" at the start of the next change.
  auto late = engine.newRect(5, 5, {1, 1, 1, 1});
  late->name = "late-stray";
  engine.stage().insert(std::move(late));

  sh.changeScene("b");
  // The stray made during b's build was gathered into b's group at once.
  EXPECT_EQ(stageCount("stray-at-build"), 0u);
  EXPECT_EQ(stageCount("late-stray"), 0u);
  EXPECT_TRUE(sh.scenes().isLoaded("a"));
  frames(30);
  EXPECT_EQ(sh.getCurrScene(), "b");
  EXPECT_FALSE(sh.scenes().isLoaded("a"));
  EXPECT_EQ(counters["a"].destroyed, 1);
  EXPECT_EQ(sh.currentLayer()->size(), 1u);  // only b's group
  // The stagehand's own view stays on the stage, tagged as start-up context.
  EXPECT_EQ(sh.strayTag(sh.stagehandView()), "main");
}

TEST_F(StagehandTest, ChangeToItselfBuildsAfreshAndKeepsTheModule) {
  sh.changeScene("a");
  frames(30);
  SceneModule* before = sh.scenes().get("a");
  sh.changeScene("a");
  frames(30);
  EXPECT_EQ(counters["a"].created, 2);
  EXPECT_EQ(counters["a"].destroyed, 0);
  EXPECT_EQ(sh.scenes().get("a"), before);
  EXPECT_EQ(sh.currentLayer()->size(), 1u);
}

TEST_F(StagehandTest, ParametersOptionalAndShiftedArguments) {
  sh.changeScene({.scene = "a", .params = {{"level", 3}}});
  EXPECT_EQ(counters["a"].lastParams["level"], 3);
  frames(30);
  sh.changeScene("b");
  EXPECT_TRUE(counters["b"].lastParams.empty());
}

TEST_F(StagehandTest, NoEffectCompletesAfterTheSafeDelay) {
  sh.changeScene("a", SceneEffect::None);
  EXPECT_GT(sh.nextLayer()->x, 480);  // waits off screen
  frames(2);
  EXPECT_TRUE(sh.isChangingScene());
  frames(1);  // 100 ms
  EXPECT_FALSE(sh.isChangingScene());
  EXPECT_EQ(sh.getCurrScene(), "a");
}

TEST_F(StagehandTest, FadeVeilsInTheResolvedColour) {
  sh.changeScene({.scene = "a", .effect = SceneEffect::Fade, .veil = Stagehand::fadeColor("Yellow", nullptr, nullptr)});
  const auto* effect = dynamic_cast<const Group*>(sh.stagehandView()->child(4));
  ASSERT_NE(effect, nullptr);
  ASSERT_EQ(effect->size(), 1u);
  const auto* veil = dynamic_cast<const Rect*>(effect->child(0));
  ASSERT_NE(veil, nullptr);
  EXPECT_EQ(veil->fill.r, 1);
  EXPECT_EQ(veil->fill.g, 1);
  EXPECT_EQ(veil->fill.b, 0);
  EXPECT_EQ(sh.nextLayer()->x, 960);
  frames(15);
  EXPECT_EQ(sh.nextLayer()->x, 0);
  frames(15);
  EXPECT_EQ(effect->size(), 0u);
  EXPECT_EQ(sh.getCurrScene(), "a");
}

TEST(StagehandColour, FadeColourTable) {
  using J = nlohmann::json;
  struct Case {
    J c1, c2, c3;
    Color want;
  } cases[] = {
      {nullptr, nullptr, nullptr, {0, 0, 0, 1}},
      {"red", nullptr, nullptr, {1, 0, 0, 1}},
      {"GREEN", nullptr, nullptr, {0, 1, 0, 1}},
      {"blue", nullptr, nullptr, {0, 0, 1, 1}},
      {"Yellow", nullptr, nullptr, {1, 1, 0, 1}},
      {"pink", nullptr, nullptr, {1, 0, 1, 1}},
      {"white", nullptr, nullptr, {1, 1, 1, 1}},
      {0.2, 0.4, 0.6, {0.2, 0.4, 0.6, 1}},
      {"mauve", nullptr, nullptr, {0, 0, 0, 1}},
      {0.2, "x", 0.6, {0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    const Color got = Stagehand::fadeColor(c.c1, c.c2, c.c3);
    EXPECT_EQ(got.r, c.want.r) << c.c1;
    EXPECT_EQ(got.g, c.want.g) << c.c1;
    EXPECT_EQ(got.b, c.want.b) << c.c1;
  }
}

TEST_F(StagehandTest, MissingModuleShowsTheAlertAndLocksTheManager) {
  EXPECT_FALSE(sh.changeScene("title"));
  ASSERT_TRUE(engine.alertOpen());
  const auto& alert = *engine.currentAlert();
  EXPECT_EQ(alert["title"], "Stagehand Class - ERROR");
  EXPECT_EQ(alert["text"],
            "Stagehand ERROR: Failed to load module 'title' - Please check if the file exists and it is correct.");
  EXPECT_EQ(alert["buttons"], nlohmann::json::array({"OK"}));
  engine.answerAlert(1);
  EXPECT_FALSE(engine.alertOpen());
  EXPECT_FALSE(engine.exitRequested());  // reported, not a crash
  bool errorTraced = false;
  for (const auto& e : trace.events) errorTraced |= e["event"] == "error";
  EXPECT_TRUE(errorTraced);
  // Locked: later requests are dropped and the overlay stays.
  EXPECT_TRUE(sh.changeScene("a"));
  frames(40);
  EXPECT_EQ(counters["a"].created, 0);
  EXPECT_TRUE(sh.blockingOverlay()->visible);
}

TEST_F(StagehandTest, MainChangesNothing) {
  EXPECT_TRUE(sh.changeScene("main"));
  EXPECT_FALSE(sh.isChangingScene());
  EXPECT_FALSE(sh.blockingOverlay()->visible);
  EXPECT_TRUE(sh.changeScene("a"));  // still ready
  frames(30);
  EXPECT_EQ(sh.getCurrScene(), "a");
}

TEST_F(StagehandTest, FxTimeSetsTheCrossfade) {
  EXPECT_EQ(sh.fxTime(), 500);
  EXPECT_EQ(sh.safeDelay(), 100);
  sh.changeFxTime(250);
  sh.changeScene("a");
  frames(15);  // 2 x 250 ms
  EXPECT_EQ(sh.getCurrScene(), "a");
}

// A crossfade ends exactly 1000 ms after its request on the virtual clock,
// 30 frames, whatever the frame of the request (frame F is at F x 1000 / 30 ms:
// a request in frame 217 ends in 247, in 218 in 248, not 249). Every request
// frame from 170 to 900, each of 31 runs asking again the frame after a change.
TEST(StagehandTiming, ACrossfadeEndsThirtyFramesAfterItsRequest) {
  std::vector<int64_t> late;
  int requests = 0;
  for (int64_t first = 170; first < 170 + 31; ++first) {
    Engine engine{EngineServices{}};
    Stagehand sh(engine);
    Counters counters;
    for (const char* name : {"a", "b"})
      sh.scenes().add(name, [&] { return std::make_unique<TestScene>(engine, counters, false); });
    while (engine.frame() < first) engine.step();
    for (bool toA = true; engine.frame() <= 900; toA = !toA) {
      const int64_t asked = engine.frame();
      sh.changeScene(toA ? "a" : "b");
      ++requests;
      while (sh.isChangingScene()) engine.step();
      if (engine.frame() != asked + 30) late.push_back(asked);
      engine.step();
    }
  }
  EXPECT_GE(requests, 731);
  EXPECT_EQ(late, std::vector<int64_t>{}) << "requests that did not end 30 frames later";
}

// A manager that goes while a change runs takes the change's timer and tweens
// with it: nothing of the change runs afterwards (no scene trace, no crash).
TEST(StagehandGone, NothingOfARunningChangeOutlivesTheManager) {
  for (SceneEffect effect : {SceneEffect::Crossfade, SceneEffect::Fade, SceneEffect::None}) {
    Counters counters;
    CollectingTrace trace;
    Engine engine{EngineServices{}};
    engine.setTrace(&trace);
    auto sh = std::make_unique<Stagehand>(engine);
    sh->scenes().add("a", [&] { return std::make_unique<TestScene>(engine, counters, false); });
    sh->changeScene("a", effect);
    engine.step();
    sh.reset();
    for (int i = 0; i < 60; ++i) engine.step();
    for (const auto& e : trace.events) EXPECT_NE(e["event"], "scene") << int(effect);
    EXPECT_EQ(counters.created, 1) << int(effect);
  }
}

// Counts how often it is told to drop what it keeps from the frames so far.
class DropCounter : public StubRenderer {
 public:
  int drops = 0;
  void dropFrameCaches() override { ++drops; }
};

// A scene that notes how many drops came before it was built.
class WatchingScene : public SceneModule {
 public:
  WatchingScene(Engine& e, const DropCounter& r, std::vector<int>& seen) : engine_(e), renderer_(r), seen_(seen) {}
  std::unique_ptr<Group> create(const Params&) override {
    seen_.push_back(renderer_.drops);
    return engine_.newGroup();
  }

 private:
  Engine& engine_;
  const DropCounter& renderer_;
  std::vector<int>& seen_;
};

// The new scene's pictures are decoded while the old one is still drawn: the
// renderer's layers and samples of the old frames go before the new scene is built.
TEST(StagehandMemory, TheRenderersFrameCachesGoBeforeEachNewSceneIsBuilt) {
  DropCounter renderer;
  std::vector<int> dropsWhenBuilt;
  EngineServices s;
  s.renderer = &renderer;
  Engine engine{std::move(s)};
  Stagehand sh(engine);
  for (const char* name : {"a", "b"})
    sh.scenes().add(name, [&] { return std::make_unique<WatchingScene>(engine, renderer, dropsWhenBuilt); });
  for (const auto& [scene, effect] :
       {std::pair{"a", SceneEffect::Crossfade}, {"b", SceneEffect::Fade}, {"a", SceneEffect::None}}) {
    sh.changeScene(scene, effect);
    for (int i = 0; i < 60; ++i) engine.step();
    EXPECT_EQ(sh.getCurrScene(), scene);
  }
  EXPECT_EQ(dropsWhenBuilt, (std::vector<int>{1, 2, 3}));
}


// A renderer that notes what is prepared, loaded and dropped.
class PreparingRenderer : public StubRenderer {
 public:
  std::vector<std::string> prepared, loaded;
  int dropped = 0;
  void prepareTexture(const std::string& path) override { prepared.push_back(fs::path(path).filename()); }
  void dropPrepared() override { ++dropped; }
  TexturePtr loadTexture(const std::string& path, std::string&) override {
    loaded.push_back(fs::path(path).filename());
    auto t = std::make_shared<Texture>();
    t->width = t->height = 4;
    return t;
  }
};

// A scene that loads its pictures, one of them twice.
class PictureScene : public SceneModule {
 public:
  PictureScene(Engine& e, std::vector<std::string> files) : engine_(e), files_(std::move(files)) {}
  std::unique_ptr<Group> create(const Params&) override {
    auto g = engine_.newGroup();
    for (const std::string& f : files_) g->insert(engine_.newImage(f, 4, 4));
    return g;
  }

 private:
  Engine& engine_;
  std::vector<std::string> files_;
};

// A scene's build teaches the manager its pictures (once each): a later
// prepareScene() has them decoded ahead, except those still in use, and what
// was prepared and not loaded is let go of after each build. Before a first
// build the list shipped with the assets serves; one that does not read is said.
TEST(StagehandPictures, ABuildTeachesWhatAPrepareDecodesAhead) {
  const fs::path dir = fs::temp_directory_path() / ("gp-scene-pictures-" + std::to_string(::getpid()));
  for (const std::string& manifest : {std::string(R"({"p": ["m.png", "x.png"]})"), std::string("[1, 2]"), std::string()}) {
    SCOPED_TRACE(manifest);
    fs::create_directories(dir);
    if (!manifest.empty()) std::ofstream(dir / "scenepictures.json") << manifest;
    PreparingRenderer renderer;
    CollectingTrace trace;
    EngineServices s;
    s.renderer = &renderer;
    s.assetDir = dir.string();
    Engine engine{std::move(s)};
    engine.setTrace(&trace);
    Stagehand sh(engine);
    sh.scenes().add("p", [&] { return std::make_unique<PictureScene>(engine, std::vector<std::string>{"x.png", "y.png", "x.png"}); });
    sh.scenes().add("q", [&] { return std::make_unique<PictureScene>(engine, std::vector<std::string>{"y.png", "z.png"}); });

    sh.prepareScene("p");
    const bool listed = manifest.find("m.png") != std::string::npos;
    EXPECT_EQ(renderer.prepared, listed ? std::vector<std::string>({"m.png", "x.png"}) : std::vector<std::string>{});
    size_t errors = 0;
    for (const auto& e : trace.events)
      if (e["event"] == "error") {
        ++errors;
        EXPECT_NE(e["message"].get<std::string>().find("scenepictures.json"), std::string::npos);
      }
    EXPECT_EQ(errors, manifest == "[1, 2]" ? 1u : 0u);

    sh.changeScene("p");
    EXPECT_EQ(sh.scenePictures().at("p"), (std::vector<std::string>{"x.png", "y.png"}));
    const int dropsAfterFirst = renderer.dropped;
    EXPECT_GE(dropsAfterFirst, 1);
    for (int i = 0; i < 40; ++i) engine.step();

    // On "p", "y.png" is in use: only "z.png" is decoded ahead for "q".
    renderer.prepared.clear();
    sh.prepareScene("q");
    EXPECT_TRUE(renderer.prepared.empty());  // "q" was never built and is not listed
    sh.changeScene("q");
    for (int i = 0; i < 40; ++i) engine.step();
    renderer.prepared.clear();
    sh.prepareScene("p");
    EXPECT_EQ(renderer.prepared, (std::vector<std::string>{"x.png"}));  // "y.png" is on screen with "q"
    sh.changeScene("p");
    EXPECT_GT(renderer.dropped, dropsAfterFirst);
    fs::remove_all(dir);
  }
}

// A scene module that fails at one of its steps.
enum class Fault { None, CreateThrows, CreateNothing, InitVarsThrows, CleanSceneThrows, CleanModuleThrows };

class FaultyScene : public SceneModule {
 public:
  FaultyScene(Engine& e, Fault f) : engine_(e), fault_(f) {}
  std::unique_ptr<Group> create(const Params&) override {
    if (fault_ == Fault::CreateThrows) throw std::runtime_error("no pictures");
    if (fault_ == Fault::CreateNothing) return nullptr;
    return engine_.newGroup();
  }
  void initVars(Group&) override {
    if (fault_ == Fault::InitVarsThrows) throw std::runtime_error("init");
  }
  void cleanScene() override {
    if (fault_ == Fault::CleanSceneThrows) throw std::runtime_error("clean");
  }
  void cleanModule() override {
    if (fault_ == Fault::CleanModuleThrows) throw std::runtime_error("unload");
  }

 private:
  Engine& engine_;
  Fault fault_;
};

// Every fault of a scene module is reported (an alert, or only the error
// trace with the debug alert off) and leaves the manager locked: later
// requests are dropped and touches stay blocked.
TEST(StagehandFaults, EveryFaultIsReportedAndLocksTheManager) {
  struct Case {
    const char* what;
    Fault fault;
    bool onLeaving;  // the fault shows when the scene is left, not built
    const char* message;
  };
  const Case cases[] = {
      {"new throws", Fault::CreateThrows, false, "Failed to execute new( params ) function on 'x'."},
      {"new gives no group", Fault::CreateNothing, false, "Module 'x' must return a new display group."},
      {"initVars throws", Fault::InitVarsThrows, false,
       "Failed to initiate variables of object 'x' - Please verify the localGroup.initVars() function."},
      {"clean throws", Fault::CleanSceneThrows, true,
       "Failed to clean object 'x' - Please verify the localGroup.clean() function."},
      {"module clean throws", Fault::CleanModuleThrows, true,
       "Failed to clean module 'x' - Please verify the clean() function."},
  };
  for (const Case& c : cases)
    for (bool debug : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (debug ? ", with the alert" : ", trace only"));
      CollectingTrace trace;
      Engine engine{EngineServices{}};
      engine.setTrace(&trace);
      Counters counters;
      Stagehand sh(engine);
      sh.showDebug = debug;
      sh.scenes().add("x", [&] { return std::make_unique<FaultyScene>(engine, c.fault); });
      sh.scenes().add("a", [&] { return std::make_unique<TestScene>(engine, counters, false); });
      const bool asked = sh.changeScene("x");
      if (c.onLeaving) {
        EXPECT_TRUE(asked);
        for (int i = 0; i < 40; ++i) engine.step();
        ASSERT_EQ(sh.getCurrScene(), "x");
        sh.changeScene("a");
        for (int i = 0; i < 40; ++i) engine.step();
      } else {
        EXPECT_FALSE(asked);
      }
      const std::string text = std::string("Stagehand ERROR: ") + c.message;
      EXPECT_EQ(engine.alertOpen(), debug);
      if (debug) {
        EXPECT_EQ((*engine.currentAlert())["title"], "Stagehand Class - ERROR");
        EXPECT_EQ((*engine.currentAlert())["text"], text);
        engine.answerAlert(1);
      }
      std::vector<std::string> errors;
      for (const auto& e : trace.events)
        if (e["event"] == "error") errors.push_back(e["message"]);
      ASSERT_FALSE(errors.empty());
      EXPECT_EQ(errors.back(), "uncaught scene manager error: " + text);
      EXPECT_TRUE(sh.changeScene("a"));  // dropped: the manager stays locked
      for (int i = 0; i < 40; ++i) engine.step();
      EXPECT_EQ(sh.getCurrScene(), c.onLeaving ? "x" : "main");
      EXPECT_EQ(counters.created, c.onLeaving ? 1 : 0);
      EXPECT_TRUE(sh.blockingOverlay()->visible);
    }
}

// Assets that arrive while the game runs: the withheld scenes' are not there yet.
class ArrivingAssets : public AssetFolder {
 public:
  ArrivingAssets() : AssetFolder("") {}
  bool sceneReady(const std::string& name) const override {
    ++asked;
    return !withheld.count(name);
  }
  std::set<std::string> withheld;
  mutable int asked = 0;
};

const Group* findGroup(const Group& g, const std::string& name) {
  for (size_t i = 0; i < g.size(); ++i) {
    if (auto* c = dynamic_cast<const Group*>(g.child(i))) {
      if (c->name == name) return c;
      if (const Group* f = findGroup(*c, name)) return f;
    }
  }
  return nullptr;
}

// A scene whose assets are on their way is not built: the old scene stays
// under a moving sign with touches blocked, a request made meanwhile is kept,
// and the change runs as usual from the frame they arrive.
TEST(StagehandArrival, AChangeWaitsUnderASignUntilTheScenesAssetsArrive) {
  std::map<std::string, Counters> counters;
  CollectingTrace trace;
  ArrivingAssets assets;
  EngineServices s;
  s.assets = &assets;
  Engine engine(std::move(s));
  engine.setTrace(&trace);
  Stagehand sh(engine);
  for (auto name : {"a", "b"})
    sh.scenes().add(name, [&, name] { return std::make_unique<TestScene>(engine, counters[name], false); });
  sh.changeScene("a");
  for (int i = 0; i < 30; ++i) engine.step();
  ASSERT_EQ(sh.getCurrScene(), "a");

  assets.withheld = {"b"};
  EXPECT_TRUE(sh.changeScene("b"));
  EXPECT_TRUE(sh.changeScene("a"));  // kept for the end of the change
  std::set<double> scales;
  for (int i = 0; i < 45; ++i) {
    engine.queueTouch({1, TouchPhase::Began, 240, 160});
    engine.queueTouch({1, TouchPhase::Ended, 240, 160});
    engine.step();
    const Group* sign = findGroup(engine.stage(), "waitSign");
    ASSERT_NE(sign, nullptr) << i;
    ASSERT_EQ(sign->size(), size_t(kWaitBubbles));
    scales.insert(sign->child(0)->xScale);
  }
  EXPECT_GT(scales.size(), 5u) << "the sign moves";
  EXPECT_EQ(counters["b"].created, 0);
  EXPECT_EQ(counters["a"].touchesSeen, 0);
  EXPECT_TRUE(sh.isChangingScene());
  EXPECT_EQ(sh.getCurrScene(), "a");

  assets.withheld.clear();
  const int64_t arrived = engine.frame() + 1;
  engine.step();
  EXPECT_EQ(counters["b"].created, 1);
  EXPECT_EQ(findGroup(engine.stage(), "waitSign"), nullptr);
  while (sh.getCurrScene() != "b" && engine.frame() < arrived + 100) engine.step();
  EXPECT_EQ(engine.frame(), arrived + 30);
  for (int i = 0; i < 31; ++i) engine.step();
  EXPECT_EQ(sh.getCurrScene(), "a");
  std::vector<std::string> shown;
  for (const auto& e : trace.events)
    if (e["event"] == "scene") shown.push_back(e["name"]);
  EXPECT_EQ(shown, (std::vector<std::string>{"a", "b", "a"}));
}

// A manager that goes while it waits leaves nothing behind.
TEST(StagehandArrival, NothingOfAWaitOutlivesTheManager) {
  Counters counters;
  ArrivingAssets assets;
  assets.withheld = {"a"};
  EngineServices s;
  s.assets = &assets;
  Engine engine(std::move(s));
  auto sh = std::make_unique<Stagehand>(engine);
  sh->scenes().add("a", [&] { return std::make_unique<TestScene>(engine, counters, false); });
  sh->changeScene("a");
  engine.step();
  sh.reset();
  const int asked = assets.asked;
  assets.withheld.clear();
  for (int i = 0; i < 10; ++i) engine.step();
  EXPECT_EQ(assets.asked, asked);
  EXPECT_EQ(counters.created, 0);
}

}  // namespace
}  // namespace gp::scenes
