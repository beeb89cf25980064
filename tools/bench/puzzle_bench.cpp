// Puzzle 1 in its completion show, in the real game on the virtual clock,
// with 20 bubbles, a splat and a sparkle alive.
//
//   BM_Puzzle1ShowFrame:  one logic frame (particles, bubble step, show step,
//     pieces, sprites, listenforback).
//   BM_Puzzle1ShowRender: the software render of that scene at 1280 x 720.
#include <benchmark/benchmark.h>

#include "bench/puzzle_session.h"
#include "puzzles/puzzle1.h"

namespace {

class ShowScene {
 public:
  ShowScene() : run_("puzzle1"), session_(&run_.session()), scene_(run_.scene()) {
    if (!scene_) return;
    run_.completeAll();
    for (int f = 0; f < 2000 && scene_->bubbles().size() < 20; ++f) session_->step();
    refresh();
  }

  bool ok() const { return scene_ && scene_->bubbles().size() == 20; }
  gp::replay::Session& session() { return *session_; }
  gp::puzzle1::Puzzle1& scene() { return *scene_; }

  // Bubbles back over the picture, a fresh splat and sparkle, a few frames on
  // so that both have grown.
  void refresh() {
    const auto& bubbles = scene_->bubbles();
    for (size_t i = 0; i < bubbles.size(); ++i) bubbles[i].image->y = 40 + double(i * 53 % 260);
    scene_->effects().popAt({240, 200});
    scene_->effects().sparkle();
    session_->steps(8);
  }

 private:
  gp::bench::PuzzleSession<gp::puzzle1::Puzzle1> run_;
  gp::replay::Session* session_;
  gp::puzzle1::Puzzle1* scene_;
};

void reportScene(benchmark::State& state, ShowScene& show) {
  state.counters["bubbles"] = double(show.scene().bubbles().size());
  state.counters["E1 particles"] = double(show.scene().effects().sparkleEmitter()->particleCount());
  state.counters["E3 particles"] = double(show.scene().effects().splatEmitter()->particleCount());
}

void BM_Puzzle1ShowFrame(benchmark::State& state) {
  ShowScene show;
  if (!show.ok()) {
    state.SkipWithError("puzzle 1 did not reach its show with 20 bubbles");
    return;
  }
  reportScene(state, show);
  gp::bench::stepWithRefresh(state, 60, [&] { show.refresh(); }, [&] { show.session().step(); });
}
BENCHMARK(BM_Puzzle1ShowFrame);

void BM_Puzzle1ShowRender(benchmark::State& state) {
  ShowScene show;
  if (!show.ok()) {
    state.SkipWithError("puzzle 1 did not reach its show with 20 bubbles");
    return;
  }
  reportScene(state, show);
  for (auto _ : state) show.session().engine().render();
}
BENCHMARK(BM_Puzzle1ShowRender)->Unit(benchmark::kMillisecond);

}  // namespace
