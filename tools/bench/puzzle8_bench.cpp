// Puzzle 8 in its completion show, in the real game on the virtual clock,
// with the two trucks on the picture and two fireworks bursts alive.
//
//   BM_Puzzle8ShowFrame:  one logic frame (particles with the rocket-end
//     reaction, launch attempt, raising, the trucks' drive, pieces, sprites).
//   BM_Puzzle8ShowRender: the software render of that scene at 1280 x 720.
#include <benchmark/benchmark.h>

#include "bench/puzzle_session.h"
#include "puzzles/puzzle8.h"

namespace {

class TrucksShow {
 public:
  TrucksShow() : run_("puzzle8"), session_(&run_.session()), scene_(run_.scene()) {
    if (!scene_) return;
    run_.completeAll();
    refresh();
  }

  bool ok() const { return scene_ && scene_->showFlag(); }
  gp::replay::Session& session() { return *session_; }
  gp::puzzle8::Puzzle8& scene() { return *scene_; }

  // Trucks back in the picture and two fresh bursts over it, a few frames on
  // so that their sparks have spread.
  void refresh() {
    scene_->lower().body->x = 200;
    scene_->lower().tyres->x = 123;
    scene_->upper().body->x = 380;
    scene_->upper().tyres->x = 457.5;
    scene_->fireworks().rocketEnded({220, 90});
    scene_->fireworks().rocketEnded({360, 70});
    session_->steps(15);
  }
  size_t burstParticles() const {
    size_t n = 0;
    for (int b = 1; b <= 3; ++b) n += scene_->fireworks().burstEmitter(b)->particleCount();
    return n;
  }

 private:
  gp::bench::PuzzleSession<gp::puzzle8::Puzzle8> run_;
  gp::replay::Session* session_;
  gp::puzzle8::Puzzle8* scene_;
};

void BM_Puzzle8ShowFrame(benchmark::State& state) {
  TrucksShow show;
  if (!show.ok()) {
    state.SkipWithError("puzzle 8 did not reach its show");
    return;
  }
  state.counters["burst particles"] = double(show.burstParticles());
  gp::bench::stepWithRefresh(state, 60, [&] { show.refresh(); }, [&] { show.session().step(); });
}
BENCHMARK(BM_Puzzle8ShowFrame);

void BM_Puzzle8ShowRender(benchmark::State& state) {
  TrucksShow show;
  if (!show.ok()) {
    state.SkipWithError("puzzle 8 did not reach its show");
    return;
  }
  state.counters["burst particles"] = double(show.burstParticles());
  for (auto _ : state) show.session().engine().render();
}
BENCHMARK(BM_Puzzle8ShowRender)->Unit(benchmark::kMillisecond);

}  // namespace
