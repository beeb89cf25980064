#include "appstate/back_key.h"

#include <gtest/gtest.h>

#include "app/game.h"
#include "scenes/stagehand.h"
#include "storage/temp_dir.h"

namespace gp::scenes {
namespace {

using appstate::AppState;
using appstate::BuildFlags;
using appstate::installBackKey;

// A scene that counts the back presses handed to it; a non-home one leaves
// for the title on the first and ignores the rest, as every scene does.
class BackScene : public scenes::SceneModule {
 public:
  BackScene(Engine& e, scenes::Stagehand& sh, std::vector<std::string>& log, std::string name)
      : engine_(e), sh_(sh), log_(log), name_(std::move(name)) {}
  std::unique_ptr<Group> create(const scenes::Params&) override {
    left_ = false;
    return engine_.newGroup();
  }
  bool onBack() override {
    log_.push_back(name_ + "@" + std::to_string(engine_.frame()));
    if (name_ == "title") return true;
    if (left_) return false;
    left_ = true;
    sh_.changeScene("title");
    return true;
  }

 private:
  Engine& engine_;
  scenes::Stagehand& sh_;
  std::vector<std::string>& log_;
  std::string name_;
  bool left_ = false;
};

class BackKey : public ::testing::Test {
 protected:
  BackKey() : engine(EngineServices{}), sh(engine), app(engine) {
    app.flags = BuildFlags::forStore("googleapp", false);
    app.stagehand = &sh;
    EXPECT_TRUE(installBackKey(app));
    for (const char* name : {"title", "puzzle1"})
      sh.scenes().add(name, [this, name] { return std::make_unique<BackScene>(engine, sh, log, name); });
  }
  // Delivers the key at the start of the next frame; whether it was consumed.
  bool press(const std::string& name = "back", const std::string& phase = "down") {
    bool consumed = false;
    engine.queueInput([&] { consumed = engine.dispatchKey({name, phase}); });
    engine.step();
    return consumed;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.step();
  }
  // Steps until `switchscene` drops; the time at which it did.
  double stepUntilCleared() {
    for (int i = 0; i < 60 && sh.switchscene(); ++i) engine.step();
    return engine.now();
  }
  void show(const std::string& scene) {
    sh.changeScene(scene);
    steps(30);
    ASSERT_EQ(sh.getCurrScene(), scene);
  }
  std::string at(int64_t frame, const char* scene) { return std::string(scene) + "@" + std::to_string(frame); }

  Engine engine;
  scenes::Stagehand sh;
  AppState app;
  std::vector<std::string> log;
};

TEST_F(BackKey, OutsideTheHomeSceneTheSceneOnScreenLeavesOncePerPress) {
  show("puzzle1");
  ASSERT_TRUE(press());
  const double pressedAt = engine.now();
  EXPECT_EQ(log, std::vector<std::string>{at(engine.frame(), "puzzle1")});  // in the frame of the press
  EXPECT_TRUE(sh.switchscene());
  const double clearedAt = stepUntilCleared();
  // Cleared on the first frame at or after 350 ms, not a frame earlier.
  EXPECT_GE(clearedAt - pressedAt, 350);
  EXPECT_LT(clearedAt - pressedAt, 350 + 1000.0 / kFps);
  // The title was loaded at once: it never sees the flag, and the puzzle left once.
  EXPECT_EQ(log.size(), 1u);
  steps(30);
  EXPECT_EQ(sh.getCurrScene(), "title");
  EXPECT_FALSE(engine.alertOpen());
}

TEST_F(BackKey, SecondPressWithin350msDoesNotExtendTheFlag) {
  ASSERT_TRUE(press());
  const double first = engine.now();
  steps(5);
  ASSERT_TRUE(press());
  const double clearedAt = stepUntilCleared();
  EXPECT_GE(clearedAt - first, 350);
  EXPECT_LT(clearedAt - first, 350 + 1000.0 / kFps);
  // The second press's timer later finds it already down.
  for (int i = 0; i < 20; ++i) {
    engine.step();
    EXPECT_FALSE(sh.switchscene());
  }
}

TEST_F(BackKey, OtherKeysAndTheBackReleaseAreNotConsumed) {
  show("title");
  for (auto [name, phase] : std::vector<std::pair<std::string, std::string>>{
           {"back", "up"}, {"volumeup", "down"}, {"volumedown", "up"}, {"a", "down"}, {"f11", "down"}}) {
    SCOPED_TRACE(name + " " + phase);
    EXPECT_FALSE(press(name, phase));
    EXPECT_FALSE(sh.switchscene());
  }
  EXPECT_TRUE(log.empty());
}

// While the title is loaded (on screen, arriving or leaving) it answers at
// once, in the frame of the press; nobody sees `switchscene`.
TEST_F(BackKey, WhileTheTitleIsLoadedItAnswersAtOnce) {
  sh.changeScene("title");  // arriving
  ASSERT_TRUE(press());
  steps(29);
  ASSERT_TRUE(press());  // on screen
  sh.changeScene("puzzle1");
  ASSERT_TRUE(press());  // leaving
  EXPECT_EQ(log, (std::vector<std::string>{at(1, "title"), at(31, "title"), at(32, "title")}));
  EXPECT_FALSE(sh.switchscene());
}

// A press while a change brings in a scene other than the title is kept
// (though the flag drops long before) and handed over when the change ends.
TEST_F(BackKey, APressDuringAChangeIsHandedOverWhenItEnds) {
  sh.changeScene("puzzle1");  // frame 0: the change ends in frame 30
  steps(3);
  ASSERT_TRUE(press());
  steps(25);
  EXPECT_TRUE(log.empty());
  engine.step();
  EXPECT_EQ(log, std::vector<std::string>{at(30, "puzzle1")});
  EXPECT_TRUE(sh.isChangingScene());  // to the title
}

// Before any scene (the splash) a press does nothing; a scene shown after the
// flag has dropped never sees it.
TEST_F(BackKey, APressWhereNoSceneListensIsLost) {
  ASSERT_TRUE(press());
  steps(11);
  ASSERT_FALSE(sh.switchscene());
  show("puzzle1");
  steps(10);
  EXPECT_TRUE(log.empty());
}

TEST(BackKeyInstall, EveryStoreButApplesHandlesTheKey) {
  for (auto [store, listeners] : std::vector<std::pair<std::string, size_t>>{{"googleapp", 1},
                                                                             {"amazonapp", 1},
                                                                             {"nookapp", 1},
                                                                             {"samsungapp", 1},
                                                                             {"windowsapp", 1},
                                                                             {"otherapp", 1},
                                                                             {"appleapp", 0}}) {
    SCOPED_TRACE(store);
    EngineServices services;
    services.assetDir = GP_ASSET_DIR;
    Engine engine(services);
    auto game = app::startGame(engine, {.storeFlag = store});
    EXPECT_EQ(engine.keyListenerCount(), listeners);
  }
}

}  // namespace
}  // namespace gp::scenes
