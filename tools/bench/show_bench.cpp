// The software render of every puzzle's show at its heaviest, in the real
// game on the virtual clock, played from tests/replays/puzzleN_complete.txt.
//
//   BM_ShowRender/puzzle:N/height:H/threads:T: the render (draw calls and the
//     rasteriser's flush) of 20 consecutive show frames centred on the
//     puzzle's heaviest one, at 1280 x 720 (H 720) or 1920 x 1080 (H 1080),
//     on one thread (T 1), four (T 4) or one per core (T 0, at most 8); wall time of the
//     render alone (the logic frame between two renders is not timed). Each repetition starts a fresh run.
//
// The heaviest frames below were found with GP_BENCH_SCAN=1, which adds
// BM_ShowScan/puzzle:N: it renders every show frame once (one thread, 720p)
// and reports the frame whose five-frame neighbourhood costs most.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "puzzle/frame.h"
#include "replay/replay.h"

namespace {

namespace fs = std::filesystem;

// Puzzle, heaviest show frame (from the scan).
struct ShowCase {
  int puzzle;
  int heaviest;
};
constexpr ShowCase kShows[] = {{1, 369}, {2, 248}, {3, 326},  {4, 486},  {5, 280},  {6, 411}, {7, 284},
                               {8, 680}, {9, 648}, {10, 548}, {11, 518}, {12, 346}, {13, 575}};
constexpr int kWindow = 20;  // frames rendered per repetition, centred on the heaviest

class ScriptedRun {
 public:
  ScriptedRun(int puzzle, int width, int height, int threads) : scene_("puzzle" + std::to_string(puzzle)) {
    char tmpl[] = "/tmp/gp-show-bench-XXXXXX";
    dir_ = mkdtemp(tmpl);
    std::ifstream in(fs::path(GP_SOURCE_DIR) / "tests" / "replays" / (scene_ + "_complete.txt"));
    std::string error;
    if (!gp::replay::parseScript(in, script_, error)) error_ = error;
    std::stable_sort(script_.begin(), script_.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    gp::replay::Options o;
    o.scene = scene_;
    o.width = width;
    o.height = height;
    o.rasterThreads = threads;
    o.settingsDir = dir_.string();
    o.assetDir = GP_ASSET_DIR;
    session_ = std::make_unique<gp::replay::Session>(o);
  }
  ~ScriptedRun() {
    session_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  const std::string& error() const { return error_; }
  int frame() const { return frame_; }
  // The frame of the script's last press (the back button).
  int backPress() const {
    int f = 0;
    for (const auto& e : script_)
      if (e.verb == "down") f = e.frame;
    return f;
  }
  // One logic frame with the script's events for it.
  void step() {
    ++frame_;
    while (next_ < script_.size() && script_[next_].frame <= frame_) session_->apply(script_[next_++]);
    session_->step();
  }
  void stepTo(int f) {
    while (frame_ < f) step();
  }
  void render() { session_->engine().render(); }
  bool allPlaced() {
    auto* p = dynamic_cast<gp::puzzle::PuzzleScene*>(session_->scenes().get(scene_));
    return p && p->allPlaced();
  }

 private:
  std::string scene_, error_;
  fs::path dir_;
  std::vector<gp::replay::ScriptEvent> script_;
  size_t next_ = 0;
  int frame_ = 0;
  std::unique_ptr<gp::replay::Session> session_;
};

void BM_ShowRender(benchmark::State& state) {
  const ShowCase& c = kShows[state.range(0) - 1];
  const int h = int(state.range(1)), w = h * 16 / 9;
  ScriptedRun run(c.puzzle, w, h, int(state.range(2)));
  if (!run.error().empty()) {
    state.SkipWithError(run.error().c_str());
    return;
  }
  const int first = c.heaviest - kWindow / 2;
  run.stepTo(first - 1);
  run.render();  // the frame before, as in play
  for (auto _ : state) {
    run.step();
    const auto t0 = std::chrono::steady_clock::now();
    run.render();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["frame"] = c.heaviest;
}

void registerShows() {
  for (const ShowCase& c : kShows)
    for (int h : {720, 1080})
      for (int t : {1, 0, 4})
        benchmark::RegisterBenchmark("BM_ShowRender", BM_ShowRender)
            ->Args({c.puzzle, h, t})
            ->ArgNames({"puzzle", "height", "threads"})
            ->Iterations(kWindow)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
}

void BM_ShowScan(benchmark::State& state) {
  const int puzzle = int(state.range(0));
  for (auto _ : state) {
    ScriptedRun run(puzzle, 1280, 720, 1);
    const int end = run.backPress();
    while (!run.allPlaced() && run.frame() < end) run.step();
    const int start = run.frame();
    std::vector<double> ms;
    while (run.frame() < end) {
      const auto t0 = std::chrono::steady_clock::now();
      run.render();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      run.step();
    }
    double best = -1;
    int at = start;
    for (size_t i = 2; i + 2 < ms.size(); ++i) {
      const double sum = ms[i - 2] + ms[i - 1] + ms[i] + ms[i + 1] + ms[i + 2];
      if (sum > best) best = sum, at = start + int(i);
    }
    state.counters["show_from"] = start;
    state.counters["heaviest"] = at;
    state.counters["heaviest_ms"] = best / 5;
  }
}

const bool kRegistered = [] {
  registerShows();
  if (const char* scan = std::getenv("GP_BENCH_SCAN"); scan && *scan)
    for (const ShowCase& c : kShows)
      benchmark::RegisterBenchmark("BM_ShowScan", BM_ShowScan)->Arg(c.puzzle)->ArgName("puzzle")->Iterations(1);
  return true;
}();

}  // namespace
