// Puzzle 8 in its completion show, in the real game on the virtual clock,
// with the two trucks on the picture and two fireworks bursts alive.
//
//   BM_Puzzle8ShowFrame:  one logic frame (particles with the rocket-end
//     reaction, launch attempt, raising, the trucks' drive, pieces, sprites).
//   BM_Puzzle8ShowRender: the software render of that scene at 1280 x 720.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "puzzles/puzzle8.h"
#include "replay/replay.h"

namespace {

namespace fs = std::filesystem;

class TrucksShow {
 public:
  TrucksShow() {
    char tmpl[] = "/tmp/gp-puzzle8-bench-XXXXXX";
    dir_ = mkdtemp(tmpl);
    gp::replay::Options o;
    o.scene = "puzzle8";
    o.settingsDir = dir_.string();
    o.assetDir = GP_ASSET_DIR;
    session_ = std::make_unique<gp::replay::Session>(o);
    session_->steps(170);
    scene_ = dynamic_cast<gp::puzzle8::Puzzle8*>(session_->engine().modules().get("puzzle8"));
    if (!scene_) return;
    for (auto& p : scene_->pieces()) {
      const auto c = p.spec->snapCentre;
      session_->down(p.image->x, p.image->y);
      session_->step();
      session_->move(c.x, c.y);
      session_->step();
      session_->up(c.x, c.y);
      session_->step();
    }
    refresh();
  }
  ~TrucksShow() {
    session_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  bool ok() const { return scene_ && scene_->showFlag(); }
  gp::replay::Session& session() { return *session_; }
  gp::puzzle8::Puzzle8& scene() { return *scene_; }

  // Trucks back in the picture and two fresh bursts over it, a few frames on
  // so that their sparks have spread.
  void refresh() {
    scene_->lowerBody()->x = 200;
    scene_->lowerTyres()->x = 123;
    scene_->upperBody()->x = 380;
    scene_->upperTyres()->x = 457.5;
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
  fs::path dir_;
  std::unique_ptr<gp::replay::Session> session_;
  gp::puzzle8::Puzzle8* scene_ = nullptr;
};

void BM_Puzzle8ShowFrame(benchmark::State& state) {
  TrucksShow show;
  if (!show.ok()) {
    state.SkipWithError("puzzle 8 did not reach its show");
    return;
  }
  state.counters["burst particles"] = double(show.burstParticles());
  int n = 0;
  for (auto _ : state) {
    if (++n % 60 == 0) {
      state.PauseTiming();
      show.refresh();
      state.ResumeTiming();
    }
    show.session().step();
  }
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
