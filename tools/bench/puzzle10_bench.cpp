// Puzzle 10 in its completion show, in the real game on the virtual clock:
// the telehandler driving, the smoke at its steady ~70 puffs and 20 bubbles.
//
//   BM_Puzzle10ShowFrame:  one logic frame (particles with the smoke, bubble
//     step, show step, pieces, sprites, listenforback).
//   BM_Puzzle10ShowRender: the software render of that scene at 1280 x 720.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "puzzles/puzzle10.h"
#include "replay/replay.h"

namespace {

namespace fs = std::filesystem;

class SmokeShow {
 public:
  SmokeShow() {
    char tmpl[] = "/tmp/gp-puzzle10-bench-XXXXXX";
    dir_ = mkdtemp(tmpl);
    gp::replay::Options o;
    o.scene = "puzzle10";
    o.settingsDir = dir_.string();
    o.assetDir = GP_ASSET_DIR;
    session_ = std::make_unique<gp::replay::Session>(o);
    session_->steps(170);
    scene_ = dynamic_cast<gp::puzzle10::Puzzle10*>(session_->engine().modules().get("puzzle10"));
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
    // Past the smoke's 7 s life, so it is at its steady count.
    for (int f = 0; f < 2000 && (f < 240 || scene_->bubbles().size() < 20); ++f) session_->step();
    refresh();
  }
  ~SmokeShow() {
    session_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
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
  fs::path dir_;
  std::unique_ptr<gp::replay::Session> session_;
  gp::puzzle10::Puzzle10* scene_ = nullptr;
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
  int n = 0;
  for (auto _ : state) {
    if (++n % 120 == 0) {
      state.PauseTiming();
      show.refresh();
      state.ResumeTiming();
    }
    show.session().step();
  }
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
