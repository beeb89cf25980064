/*
 * Checks that a callback registered with the engine lasts no longer than the handle returned for
 * it, be it a frame listener, a timer or a key listener, and then the same for a kit::Hooks that
 * holds several. Callbacks write to locals; step() or dispatchKey() sets them off, and the
 * engine's listener counts show what is left. A handle may go before the engine or after it, and
 * even while its own callback runs.
 */
#include "kit/hooks.h"

#include <gtest/gtest.h>

#include <memory>

#include "kit_fixture.h"

namespace gp {
namespace {

TEST(Hook, EachKindIsRemovedWhenItsHookGoes) {
  Engine e{EngineServices{}};
  int frames = 0, timers = 0, keys = 0;
  {
    Hook f = e.hookFrame([&] { ++frames; });
    // One frame's length, so the single step inside the scope fires it.
    Hook t = e.hookTimer(1000.0 / kFps, [&] { ++timers; });
    Hook k = e.hookKey([&](const KeyEvent&) { return ++keys, true; });
    e.step();
    EXPECT_TRUE(e.dispatchKey({"a", "down"}));
    EXPECT_TRUE(f.pending());
    EXPECT_FALSE(t.pending());  // the timer has run
    EXPECT_EQ(e.keyListenerCount(), 1u);
  }
  e.step();
  EXPECT_FALSE(e.dispatchKey({"a", "down"}));
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(timers, 1);
  EXPECT_EQ(keys, 1);
  EXPECT_EQ(e.frameListenerCount(), 0u);
  EXPECT_EQ(e.keyListenerCount(), 0u);
}

TEST(Hook, MovedHookKeepsOneRegistrationAndResetCancelsATimer) {
  Engine e{EngineServices{}};
  int runs = 0;
  Hook a = e.hookTimer(100, [&] { ++runs; });
  Hook b = std::move(a);
  EXPECT_FALSE(a.pending());
  EXPECT_TRUE(b.pending());
  b.reset();
  // Ten steps are 333 ms, well past the 100 ms the timer was set for.
  for (int i = 0; i < 10; ++i) e.step();
  EXPECT_EQ(runs, 0);
}

TEST(Hook, OutlivingTheEngineIsHarmless) {
  auto e = std::make_unique<Engine>(EngineServices{});
  Hook h = e->hookFrame([] {});
  // Left alone until its destructor runs at the end of the test, when the engine is already gone.
  Hook k = e->hookKey([](const KeyEvent&) { return false; });
  e.reset();
  EXPECT_FALSE(h.pending());
  h.reset();  // must not touch the dead engine
}

TEST(Hook, AKeyListenerRemovingItselfAndAnotherDuringDispatch) {
  Engine e{EngineServices{}};
  std::vector<std::string> log;
  Hook second;
  Hook first = e.hookKey([&](const KeyEvent&) {
    log.push_back("first");
    first.reset();
    second.reset();
    return false;
  });
  second = e.hookKey([&](const KeyEvent&) { return log.push_back("second"), false; });
  Hook third = e.hookKey([&](const KeyEvent&) { return log.push_back("third"), false; });
  e.dispatchKey({"a", "down"});
  e.dispatchKey({"a", "down"});
  // Removing `second` in mid-walk skips it without losing `third`; the other dispatch finds just
  // `third`.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "third", "third"}));
  EXPECT_EQ(e.keyListenerCount(), 1u);
}

TEST(Hooks, ClearRemovesEverythingHeldAndFiredTimersAreNotCounted) {
  Engine e{EngineServices{}};
  kit::Hooks hooks(e);
  int frames = 0;
  hooks.everyFrame([&] { ++frames; });
  hooks.after(0, [] {});
  hooks.after(10000, [] {});
  hooks.onKey([](const KeyEvent&) { return true; });
  EXPECT_EQ(hooks.size(), 4u);
  e.step();
  // The 0 ms timer has fired and is dropped; the 10 s timer, the frame listener and the key
  // listener stay.
  EXPECT_EQ(hooks.size(), 3u);
  hooks.clear();
  e.step();
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(hooks.size(), 0u);
  EXPECT_EQ(e.keyListenerCount(), 0u);
}

TEST(Hooks, AFadeRunsItsCompletionOnceUnlessTheHooksGoFirst) {
  Engine e{EngineServices{}};
  auto g = e.newGroup();
  Group* obj = e.stage().insert(std::move(g));
  int done = 0;
  {
    kit::Hooks hooks(e);
    hooks.fade(obj, 0, 2000.0 / kFps, [&] { ++done; });
    EXPECT_EQ(hooks.size(), 1u);
    for (int i = 0; i < 4; ++i) e.step();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(obj->alpha, 0);
    EXPECT_EQ(hooks.size(), 0u);
    hooks.fade(obj, 1, 4000.0 / kFps, [&] { ++done; });
    e.step();
    EXPECT_GT(obj->alpha, 0);
  }
  const double left = obj->alpha;
  // Three frames of the fade were left, so six steps would finish it if it still ran.
  for (int i = 0; i < 6; ++i) e.step();
  EXPECT_EQ(obj->alpha, left);  // stopped where it was
  EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace gp
