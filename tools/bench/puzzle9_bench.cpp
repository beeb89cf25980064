// Puzzle 9 in its completion show, in the real game on the virtual clock: the
// bulldozer pushing the heap of numbers, all ten numbers in contact with the
// line, each other or the blade.
//
//   BM_Puzzle9PushFrame: one logic frame (physics step with 13 bodies, show
//     step, bubbles, pieces, sprites) and the software render at 1280 x 720.
//   BM_Puzzle9PushStep:  the logic frame alone.
// The push moves on, so every 45 frames the scene is built again (untimed).
#include <benchmark/benchmark.h>

#include "bench/puzzle_session.h"
#include "puzzles/puzzle9.h"

namespace {

constexpr int kWindow = 45;  // frames from the first full contact on

class PushScene {
 public:
  PushScene() : run_("puzzle9") { build(); }

  bool ok() const { return ok_; }
  gp::replay::Session& session() { return run_.session(); }
  gp::puzzle9::Puzzle9& scene() { return *scene_; }

  // Numbers touching the line, another number, the blade or the body.
  int inContact() {
    gp::Physics& ph = session().engine().physics();
    int n = 0;
    for (int k = 1; k <= 10; ++k) {
      const gp::BodyId id = scene_->numberId(k);
      bool any = ph.touching(id, scene_->groundId()) || ph.touching(id, scene_->bladeId()) ||
                 ph.touching(id, scene_->bodyId());
      for (int j = 1; j <= 10 && !any; ++j) any = j != k && ph.touching(id, scene_->numberId(j));
      n += any;
    }
    return n;
  }
  // The machine (blade or body, whose outlines share the front edge) on a number.
  bool bladeInContact() {
    gp::Physics& ph = session().engine().physics();
    for (int k = 1; k <= 10; ++k)
      if (ph.touching(scene_->bladeId(), scene_->numberId(k)) || ph.touching(scene_->bodyId(), scene_->numberId(k)))
        return true;
    return false;
  }

  void build() {
    run_.start();
    scene_ = run_.scene();
    ok_ = false;
    if (!scene_) return;
    run_.completeAll();
    for (int f = 0; f < 900 && !ok_; ++f) {
      session().step();
      ok_ = bladeInContact() && inContact() == 10;
    }
    frames_ = 0;
  }

  // One more frame of the push; false when the window is used up.
  bool advance() { return ++frames_ <= kWindow; }

 private:
  gp::bench::PuzzleSession<gp::puzzle9::Puzzle9> run_;
  gp::puzzle9::Puzzle9* scene_ = nullptr;
  bool ok_ = false;
  int frames_ = 0;
};

template <bool Render>
void pushFrames(benchmark::State& state) {
  PushScene push;
  if (!push.ok()) {
    state.SkipWithError("puzzle 9 never had all ten numbers in contact under the blade");
    return;
  }
  state.counters["bodies"] = double(push.session().engine().physics().bodyCount());
  state.counters["numbers in contact"] = push.inContact();
  double contacts = 0, frames = 0;
  for (auto _ : state) {
    if (!push.advance()) {
      state.PauseTiming();
      push.build();
      push.advance();
      state.ResumeTiming();
    }
    push.session().step();
    if (Render) push.session().engine().render();
    state.PauseTiming();
    contacts += push.inContact();
    ++frames;
    state.ResumeTiming();
  }
  state.counters["numbers in contact (mean)"] = frames > 0 ? contacts / frames : 0;
}

void BM_Puzzle9PushFrame(benchmark::State& state) { pushFrames<true>(state); }
BENCHMARK(BM_Puzzle9PushFrame)->Unit(benchmark::kMillisecond);

void BM_Puzzle9PushStep(benchmark::State& state) { pushFrames<false>(state); }
BENCHMARK(BM_Puzzle9PushStep)->Unit(benchmark::kMicrosecond);

}  // namespace
