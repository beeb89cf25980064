// The parents' corner in the real game on the virtual clock with three
// firework bursts alive, rendered by the software path at 1280 x 720.
//
//   BM_Credits2FrameThreeBursts: one frame, logic (launch attempt, particles,
//     raises, the rollers and texts, sprites) and the render. Every 60 frames
//     (untimed) three fresh bursts go off over the blocks, so three are always
//     under way.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "parents/credits2.h"
#include "replay/replay.h"

namespace {

namespace fs = std::filesystem;

void BM_Credits2FrameThreeBursts(benchmark::State& state) {
  char tmpl[] = "/tmp/gp-credits-bench-XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  gp::replay::Options o;
  o.settingsDir = dir.string();
  o.assetDir = GP_ASSET_DIR;
  o.scene = "credits2";
  auto session = std::make_unique<gp::replay::Session>(o);
  session->steps(200);
  auto* scene = dynamic_cast<gp::parents::Credits2*>(session->scenes().get("credits2"));
  if (!scene || !scene->fireworks()) {
    state.SkipWithError("the parents' corner is not on screen");
    return;
  }
  auto bursts = [scene] {
    for (gp::Vec2 p : {gp::Vec2{150, 90}, gp::Vec2{240, 60}, gp::Vec2{330, 100}}) scene->fireworks()->rocketEnded(p);
  };
  bursts();
  int n = 0;
  for (auto _ : state) {
    if (++n % 60 == 0) {
      state.PauseTiming();
      bursts();
      state.ResumeTiming();
    }
    session->step();
    session->engine().render();
  }
  session.reset();
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_Credits2FrameThreeBursts)->Unit(benchmark::kMillisecond);

}  // namespace
