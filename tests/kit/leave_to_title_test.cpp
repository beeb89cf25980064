#include "kit/leave_to_title.h"

#include "app/backkey.h"
#include "kit_fixture.h"
#include "scenes/scene_module.h"

namespace gp::testing {
namespace {

class TitleStub : public scenes::SceneModule {
 public:
  std::unique_ptr<Group> create(const scenes::Params&) override { return std::make_unique<Group>(); }
};

// The pieces of a scene that leaves, over an app state with a scene manager
// and a title that builds an empty group.
class LeaveTest : public KitTest {
 protected:
  LeaveTest() : app(engine), sounds(engine), sheets(engine), hooks(engine), backKey(app) {
    app.flags = app::BuildFlags::forStore("googleapp", false);
    app::installBackKey(app);
    app.stagehand = std::make_unique<scenes::Stagehand>(engine);
    app.particles = std::make_unique<ParticleSystem>(engine);
    engine.modules().add("title", [] { return std::make_unique<TitleStub>(); });
    sounds.load({"button.wav", "chime.wav"});
    sheets.get("jacks");
    hooks.everyFrame([this] { ++frames; });
  }
  kit::LeaveToTitle::Parts parts() {
    kit::LeaveToTitle::Parts p;
    p.sheets = &sheets;
    p.sounds = &sounds;
    p.clearEffects = [this] { order.push_back("effects"); };
    p.detach = [this] { order.push_back("detach"); };
    p.hooks = &hooks;
    p.backKey = &backKey;
    return p;
  }
  bool titleAsked() { return app.stagehand->isChangingScene() || app.stagehand->getCurrScene() == "title"; }

  app::AppState app;
  kit::SoundList sounds;
  kit::SheetHolder sheets;
  kit::Hooks hooks;
  kit::BackKeyHook backKey;
  std::vector<std::string> order;
  int frames = 0;
};

TEST_F(LeaveTest, LetsEverythingGoThenAsksForTheTitleOnce) {
  backKey.attach([] {});
  ASSERT_EQ(sheets.size(), 1u);
  kit::LeaveToTitle leave(app);
  ASSERT_TRUE(leave.leave(parts(), 200));
  EXPECT_EQ(order, (std::vector<std::string>{"effects", "detach"}));
  EXPECT_EQ(sheets.size(), 0u);
  EXPECT_EQ(sounds.size(), 0u);
  EXPECT_EQ(hooks.size(), 0u);
  EXPECT_FALSE(backKey.attached());
  EXPECT_EQ(engine.frameListenerCount(), 0u);
  EXPECT_EQ(log.sounds, std::vector<std::string>{"stop"});
  EXPECT_FALSE(leave.leave(parts()));  // a second leave (the back key too) does nothing
  steps(5);                            // the change is due at 200 ms: frame 6
  EXPECT_FALSE(titleAsked());
  steps(1);
  EXPECT_TRUE(titleAsked());
  EXPECT_EQ(frames, 0);
}

TEST_F(LeaveTest, ADelayedChangeGoesWithTheScene) {
  {
    kit::LeaveToTitle leave(app);
    leave.leave(parts(), 200);
  }
  steps(30);
  EXPECT_FALSE(titleAsked());
}

TEST_F(LeaveTest, BackKeyWatcherLeavesOnceAndNeverDetachesALaterScenes) {
  int left = 0;
  backKey.attach([&] { ++left; });
  engine.queueKey({"back", "down"});
  steps(15);
  EXPECT_EQ(left, 1);
  EXPECT_FALSE(backKey.attached());

  backKey.attach([&] { ++left; });
  {
    kit::BackKeyHook next(app);  // the next scene's watcher replaces ours
    next.attach([] {});
    EXPECT_FALSE(backKey.attached());
    backKey.detach();
    EXPECT_TRUE(next.attached());
    EXPECT_TRUE(app.listenforback);
  }
  EXPECT_FALSE(app.listenforback);  // gone with its scene
  EXPECT_EQ(engine.frameListenerCount(), 1u);  // our own counter of frames
}

}  // namespace
}  // namespace gp::testing
