/*
 * Checks what the back key does on and off the title scene, by feeding key events to a real engine
 * and stepping it frame by frame. Off the title a press raises app.switchscene for 350 ms; on the
 * title it opens the exit prompt. Further tests cover a scene's own listener for the key and which
 * stores install the handler.
 */
#include "app/backkey.h"

#include <gtest/gtest.h>

#include "app/game.h"
#include "storage/temp_dir.h"

namespace gp::app {
namespace {

// Installs the handler on an engine with default services, for a store that handles the key. No
// scene is loaded until a test calls loadTitle().
class BackKey : public ::testing::Test {
 protected:
  BackKey() : engine(EngineServices{}), app(engine) {
    app.flags = BuildFlags::forStore("googleapp", false);
    // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    EXPECT_TRUE(installBackKey(app));
  }
  // Delivers the key at the start of the next frame; whether it was consumed.
  bool press(const std::string& name, const std::string& phase) {
    bool consumed = false;
    // The queued function runs inside step(), so the local variable is still alive when it is
    // written.
    engine.queueInput([&] { consumed = engine.dispatchKey({name, phase}); });
    engine.step();
    return consumed;
  }
  // Steps until `switchscene` drops; the time at which it did.
  double stepUntilCleared() {
    // The limit of 60 frames ends the loop even if the flag never drops; the time checks in the
    // tests then fail.
    for (int i = 0; i < 60 && app.switchscene; ++i) engine.step();
    return engine.now();
  }
  void loadTitle() {
    // A bare module under the name "title" is enough here: these tests need the handler to find
    // the title loaded, not its pictures.
    engine.modules().add("title", [] { return std::make_unique<Module>(); });
    ASSERT_NE(engine.modules().load("title"), nullptr);
  }

  // The engine must be declared before app, which is built on it and has to be destroyed first.
  Engine engine;
  AppState app;
};

TEST_F(BackKey, OutsideTheTitleRaisesSwitchsceneFor350ms) {
  engine.step();
  ASSERT_TRUE(press("back", "down"));
  const double pressedAt = engine.now();
  EXPECT_TRUE(app.switchscene);
  const double clearedAt = stepUntilCleared();
  // Cleared on the first frame at or after 350 ms, not a frame earlier.
  EXPECT_GE(clearedAt - pressedAt, 350);
  // The flag can drop only on a frame, so it may be late by less than one frame's length.
  EXPECT_LT(clearedAt - pressedAt, 350 + 1000.0 / kFps);
  EXPECT_FALSE(engine.alertOpen());
}

TEST_F(BackKey, SecondPressWithin350msDoesNotExtendTheFlag) {
  ASSERT_TRUE(press("back", "down"));
  const double first = engine.now();
  // Five steps and the press's own put the second press six frames after the first, well before
  // the flag drops.
  for (int i = 0; i < 5; ++i) engine.step();
  ASSERT_TRUE(press("back", "down"));
  const double clearedAt = stepUntilCleared();
  // Both bounds count from the first press, so a timer restarted by the second would break the
  // upper one.
  EXPECT_GE(clearedAt - first, 350);
  EXPECT_LT(clearedAt - first, 350 + 1000.0 / kFps);
  // The second press's timer later finds it already down.
  for (int i = 0; i < 20; ++i) {
    engine.step();
    EXPECT_FALSE(app.switchscene);
  }
}

TEST_F(BackKey, OtherKeysAndTheBackReleaseAreNotConsumed) {
  for (auto [name, phase] : std::vector<std::pair<std::string, std::string>>{
           {"back", "up"}, {"volumeup", "down"}, {"volumedown", "up"}, {"a", "down"}, {"f11", "down"}}) {
    SCOPED_TRACE(name + " " + phase);
    EXPECT_FALSE(press(name, phase));
    EXPECT_FALSE(app.switchscene);
  }
  // The release is tried again with the title loaded, where a press would open the prompt.
  loadTitle();
  EXPECT_FALSE(press("back", "up"));
  EXPECT_FALSE(engine.alertOpen());
}

TEST_F(BackKey, OnTheTitleAsksWhetherToLeave) {
  loadTitle();
  // 0 stands for a prompt closed without a button, 1 for NO and 2 for YES. YES comes last, so that
  // the earlier rounds run on an engine nobody has asked to close.
  for (auto [answer, exits] : std::vector<std::pair<int, bool>>{{0, false}, {1, false}, {2, true}}) {
    SCOPED_TRACE("answer " + std::to_string(answer));
    ASSERT_TRUE(press("back", "down"));
    EXPECT_FALSE(app.switchscene);
    ASSERT_TRUE(engine.alertOpen());
    // The order of the buttons is part of the check, because the answer is a position in this
    // list.
    EXPECT_EQ(*engine.currentAlert(), nlohmann::json({{"title", "Exit App"},
                                                      {"text", "Would you like to leave the app?"},
                                                      {"buttons", {"NO", "YES"}}}));
    engine.answerAlert(answer);
    EXPECT_FALSE(engine.alertOpen());
    EXPECT_EQ(engine.exitRequested(), exits);
  }
}

TEST_F(BackKey, BackWhileTheExitPromptIsOpenDismissesIt) {
  loadTitle();
  ASSERT_TRUE(press("back", "down"));
  ASSERT_TRUE(engine.alertOpen());
  EXPECT_TRUE(press("back", "up"));  // modal: nothing reaches the handler
  EXPECT_TRUE(engine.alertOpen());
  // The second press is consumed by closing the prompt and counts as no answer: no exit is
  // requested and no new prompt opens.
  EXPECT_TRUE(press("back", "down"));
  EXPECT_FALSE(engine.alertOpen());
  EXPECT_FALSE(engine.exitRequested());
}

TEST_F(BackKey, ListenForBackLeavesOncePerPress) {
  int left = 0;
  attachListenForBack(app, [&] {
    ++left;
    // The callback detaches itself while it is being called, which the listener has to withstand.
    detachListenForBack(app);
  });
  EXPECT_EQ(engine.frameListenerCount(), 1u);
  for (int i = 0; i < 5; ++i) engine.step();
  EXPECT_EQ(left, 0);
  ASSERT_TRUE(press("back", "down"));  // seen by the listener in the same frame
  // The result is not checked, as the listener has already gone; what matters is that left stays
  // at 1.
  press("back", "down");
  for (int i = 0; i < 15; ++i) engine.step();
  EXPECT_EQ(left, 1);
  EXPECT_EQ(engine.frameListenerCount(), 0u);
  EXPECT_FALSE(app.listenforback);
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
    // Each store gets a fresh engine, so the count holds just the listeners of that one start.
    Engine engine(services);
    auto game = startGame(engine, {.storeFlag = store});
    EXPECT_EQ(engine.keyListenerCount(), listeners);
  }
}

}  // namespace
}  // namespace gp::app
