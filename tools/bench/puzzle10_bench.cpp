// Puzzle 10 in its completion show, in the real game on the virtual clock:
// the telehandler driving, the smoke at its steady ~70 puffs and 20 bubbles.
//
//   BM_Puzzle10ShowFrame:  one logic frame (particles with the smoke, bubble
//     step, show step, pieces, sprites, listenforback).
//   BM_Puzzle10ShowRender: the software render of that scene at 1280 x 720.
#include <benchmark/benchmark.h>

#include "bench/puzzle_session.h"
#include "puzzles/puzzle10.h"

namespace {

class SmokeShow {
 public:
  SmokeShow() : run_("puzzle10"), session_(&run_.session()), scene_(run_.scene()) {
    if (!scene_) return;
    run_.completeAll();
    // Past the smoke's 7 s life, so it is at its steady count.
    for (int f = 0; f < 2000 && (f < 240 || scene_->bubbles().size() < 20); ++f) session_->step();
    refresh();
  }

  bool ok() const { return scene_ && scene_->bubbles().size() == 20 && scene_->smoke(); }
  gp::replay::Session& session() { return *session_; }
  gp::puzzle10::Puzzle10& scene() { return *scene_; }

  // Bubbles back over the picture and the telehandler back in view.
  void refresh() {
    const auto& bubbles = scene_->bubbles();
    for (size_t i = 0; i < bubbles.size(); ++i) bubbles[i].image->y = 40 + double(i * 53 % 260);
    scene_->body()->x = 200;
    scene_->wheels()->x = 169;
    session_->step();
  }

 private:
  gp::bench::PuzzleSession<gp::puzzle10::Puzzle10> run_;
  gp::replay::Session* session_;
  gp::puzzle10::Puzzle10* scene_;
};

void report(benchmark::State& state, SmokeShow& show) {
  state.counters["bubbles"] = double(show.scene().bubbles().size());
  state.counters["smoke particles"] = double(show.scene().smoke()->particleCount());
}

void BM_Puzzle10ShowFrame(benchmark::State& state) {
  SmokeShow show;
  if (!show.ok()) {
    state.SkipWithError("puzzle 10 did not reach its show with smoke and 20 bubbles");
    return;
  }
  report(state, show);
  gp::bench::stepWithRefresh(state, 120, [&] { show.refresh(); }, [&] { show.session().step(); });
}
BENCHMARK(BM_Puzzle10ShowFrame);

void BM_Puzzle10ShowRender(benchmark::State& state) {
  SmokeShow show;
  if (!show.ok()) {
    state.SkipWithError("puzzle 10 did not reach its show with smoke and 20 bubbles");
    return;
  }
  report(state, show);
  for (auto _ : state) show.session().engine().render();
}
BENCHMARK(BM_Puzzle10ShowRender)->Unit(benchmark::kMillisecond);

}  // namespace
