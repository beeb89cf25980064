// The title in the real game on the virtual clock while the dump truck drives
// (seed 1 picks it first), rendered by the software path at 1280 x 720.
//
//   BM_TitleFrameDumpTruck: one title frame, logic (per-frame function,
//     parade, gates, sprites, tweens) and the render.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "replay/replay.h"
#include "title/title.h"

namespace {

namespace fs = std::filesystem;

void BM_TitleFrameDumpTruck(benchmark::State& state) {
  char tmpl[] = "/tmp/gp-title-bench-XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  gp::replay::Options o;
  o.settingsDir = dir.string();
  o.assetDir = GP_ASSET_DIR;
  o.seed = 1;
  auto session = std::make_unique<gp::replay::Session>(o);
  session->steps(200);
  auto* title = dynamic_cast<gp::title::Title*>(session->scenes().get("title"));
  if (!title || title->parade().chosen() != gp::title::kDumpTruck) {
    state.SkipWithError("the title did not start with the dump truck");
    return;
  }
  gp::Picture* body = title->parade().parts().dumpBody;
  int n = 0;
  for (auto _ : state) {
    if (++n % 300 == 0) {
      state.PauseTiming();
      body->x = 400;  // keep it mid-run
      state.ResumeTiming();
    }
    session->step();
    session->engine().render();
  }
  state.counters["dump truck x"] = body->x;
  session.reset();
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_TitleFrameDumpTruck)->Unit(benchmark::kMillisecond);

}  // namespace
