/*
 * Checks how kit::LeaveToTitle ends a scene: leave() releases what it is handed in Parts at once,
 * while the change to the title waits out the given delay. One test steps the engine up to the due
 * frame; the other destroys the object before that frame and expects no change.
 */
#include "kit/leave_to_title.h"

#include "kit_fixture.h"
#include "scenes/stagehand.h"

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
  LeaveTest() : stagehand(engine), app(engine), sounds(engine), sheets(engine), hooks(engine) {
    app.flags = appstate::BuildFlags::forStore("googleapp", false);
    app.stagehand = &stagehand;
    app.particles = std::make_unique<ParticleSystem>(engine);
    stagehand.scenes().add("title", [] { return std::make_unique<TitleStub>(); });
    // The holders start with something in them, or the zero sizes checked after leaving would
    // prove nothing.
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
    return p;
  }
  // True from the start of the change on, whether it is still running or already done.
  bool titleAsked() { return app.stagehand->isChangingScene() || app.stagehand->getCurrScene() == "title"; }

  scenes::Stagehand stagehand;
  appstate::AppState app;
  kit::SoundList sounds;
  kit::SheetHolder sheets;
  kit::Hooks hooks;
  std::vector<std::string> order;
  int frames = 0;
};

TEST_F(LeaveTest, LetsEverythingGoThenAsksForTheTitleOnce) {
  // Counted with the constructor's per-frame hook in place, so exactly that one must be gone
  // afterwards.
  const size_t listeners = engine.frameListenerCount();
  ASSERT_EQ(sheets.size(), 1u);
  kit::LeaveToTitle leave(app);
  ASSERT_TRUE(leave.leave(parts(), 200));
  EXPECT_EQ(order, (std::vector<std::string>{"effects", "detach"}));
  EXPECT_EQ(sheets.size(), 0u);
  EXPECT_EQ(sounds.size(), 0u);
  EXPECT_EQ(hooks.size(), 0u);
  EXPECT_EQ(engine.frameListenerCount(), listeners - 1);
  EXPECT_EQ(log.sounds, std::vector<std::string>{"stop"});
  EXPECT_FALSE(leave.leave(parts()));  // a second leave (the back key too) does nothing
  steps(5);                            // the change is due at 200 ms: frame 6
  EXPECT_FALSE(titleAsked());
  steps(1);
  EXPECT_TRUE(titleAsked());
  // The hook went before the first step, so six steps leave its counter untouched.
  EXPECT_EQ(frames, 0);
}

TEST_F(LeaveTest, ADelayedChangeGoesWithTheScene) {
  {
    kit::LeaveToTitle leave(app);
    leave.leave(parts(), 200);
  }
  // Thirty frames are 1000 ms, well past the 200 ms delay.
  steps(30);
  EXPECT_FALSE(titleAsked());
}

}  // namespace
}  // namespace gp::testing
