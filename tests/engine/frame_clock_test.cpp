/*
 * Checks how many fixed steps fall due at a given time, first on the clock alone, then through the
 * engine's tick. Times are passed in as plain numbers, so nothing waits on a real clock. The clock
 * is asked about the next frame to run, and the caller moves that number on by the count it gets
 * back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/frame_clock.h"
#include "engine/stub_renderer.h"

namespace gp {
namespace {

constexpr double S = FrameClock::kStepMs;

// Ticks at the given times from frame 1 on; the steps each ran.
std::vector<int> run(FrameClock& c, const std::vector<double>& times) {
  std::vector<int> steps;
  int64_t next = 1;
  for (double t : times) {
    const int n = c.due(next, t);
    next += n;
    steps.push_back(n);
  }
  return steps;
}

TEST(FrameClock, VirtualClockRunsExactlyOneFrameAtEachFramesTime) {
  FrameClock c;
  c.setOrigin(0, 0);
  for (int64_t f = 1; f <= 1'000'000; ++f) {
    // Frame 0 sits at time 0, so frame f is due at f x S; rounding must make none late and no next
    // one early.
    const double t = double(f) * S;
    ASSERT_EQ(c.due(f, t), 1) << "frame " << f;
    ASSERT_GT(c.msUntil(f + 1, t), 0) << "frame " << f;
  }
}

TEST(FrameClock, RunsAtThirtyPerSecondWhateverTheCallRate) {
  struct Case {
    const char* what;
    std::vector<double> times;
    std::vector<int> steps;
  };
  // At 60 Hz frame 2 is due at 33.3 ms: 16.7 runs nothing, 33.4 runs it. At 20 Hz frames 3 and 4
  // (66.7 and 100) are both due by 101.
  const Case cases[] = {
      {"the first tick runs a frame at once", {1000, 1001, 1000 + S - 0.01, 1000 + S + 0.01}, {1, 0, 0, 1}},
      {"a 60 Hz display", {0, 16.7, 33.4, 50.1, 66.8, 83.5}, {1, 0, 1, 0, 1, 0}},
      {"a 20 Hz display catches up one frame at a time", {0, 50, 101, 151}, {1, 1, 2, 1}},
      // A stall: two frames, the rest dropped; the next frame keeps the phase
      // (16 x S after the first, 533.3 ms).
      {"a stall drops its backlog", {0, 510, 530, 534}, {1, 2, 0, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    FrameClock c;
    EXPECT_EQ(run(c, k.times), k.steps);
  }
}

TEST(FrameClock, TimeHiddenOrSkippedIsNotCaughtUp) {
  FrameClock c;
  EXPECT_EQ(c.due(1, 0), 1);
  c.setHidden(true);
  EXPECT_EQ(c.due(2, 5000), 0);
  c.setHidden(false);
  EXPECT_EQ(c.due(2, 9000), 0);       // as if no time had passed since 0
  EXPECT_NEAR(c.msUntil(2, 9000), S, 1e-9);
  EXPECT_EQ(c.due(2, 9000 + S + 0.01), 1);
  c.skipGap();                         // a long first frame
  EXPECT_EQ(c.due(3, 20000), 0);
  EXPECT_EQ(c.due(3, 20000 + S), 1);
}

class CountingRenderer : public StubRenderer {
 public:
  void beginFrame(Color) override { ++frames; }
  int frames = 0;
};

class CountingAudio : public AudioDevice {
 public:
  std::unique_ptr<SoundClip> load(const std::string&, std::string&) override { return nullptr; }
  void play(SoundClip&) override {}
  void stopAll() override {}
  // Keeps each call in order, so a repeated pause would show.
  void setPaused(bool p) override { paused.push_back(p); }
  std::vector<bool> paused;
};

TEST(FrameClock, EngineTickStepsWhatIsDueDrawsAndStopsAtAnExit) {
  CountingRenderer r;
  CountingAudio a;
  EngineServices s;
  s.renderer = &r;
  s.audio = &a;
  Engine e{s};
  EXPECT_EQ(e.tick(0).steps, 1);
  EXPECT_EQ(e.tick(10.5 * S).steps, 2);
  EXPECT_EQ(r.frames, 2);
  e.setHidden(true);
  EXPECT_FALSE(e.tick(20 * S).drawn);
  e.setHidden(false);
  EXPECT_EQ(a.paused, (std::vector<bool>{true, false}));
  EXPECT_EQ(e.frame(), 3);
  EXPECT_EQ(r.frames, 2);
  EXPECT_EQ(e.tick(30 * S).steps, 0);  // the time away is skipped
  e.after(0, [&] { e.closeApp(); });
  // Frame 4 was half a step away at 10.5 S, so it falls at 30.5 S, then 31.5 and 32.5; the exit in
  // the first step stops the rest.
  EXPECT_EQ(e.tick(32.9 * S).steps, 1);  // three were due
  e.setDrawOnTick(false);
  EXPECT_FALSE(e.tick(50 * S).drawn);
  // The tick without a step and the one that closed the app both drew.
  EXPECT_EQ(r.frames, 4);
}

}  // namespace
}  // namespace gp
