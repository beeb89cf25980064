// How the engine's bookkeeping grows with the number of entries (N = 100 to
// 5 000). Each benchmark does one operation per entry, so a flat time per
// entry (the "per_entry" counter, and an O(N) fit) means O(1) per operation.
//
//   BM_GrowthRaise/N:          raise each of N objects of a group once.
//   BM_GrowthRelease/N:        remove each of N objects from its group, oldest first.
//   BM_GrowthDueTimers/N:      N timers due on N successive frames; N steps.
//   BM_GrowthCancelTimers/N:   N pending timers cancelled, oldest first.
//   BM_GrowthFrameListeners/N: one step through N per-frame listeners.
//   BM_GrowthRemoveListeners/N: N per-frame listeners removed through their hooks.
//   BM_GrowthEmitterTeardown/N: a group of N emitters destroyed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/particles.h"

namespace {

constexpr double kFrameMs = 1000.0 / gp::kFps;

std::unique_ptr<gp::Engine> quietEngine() { return std::make_unique<gp::Engine>(gp::EngineServices{}); }

void finish(benchmark::State& state) {
  const auto n = state.range(0);
  state.SetComplexityN(n);
  state.counters["per_entry"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

void fill(gp::Engine& engine, gp::Group& g, int64_t n, std::vector<gp::DisplayObject*>& out) {
  out.clear();
  for (int64_t i = 0; i < n; ++i) out.push_back(g.insert(engine.newRect(1, 1, {1, 1, 1, 1})));
}

void BM_GrowthRaise(benchmark::State& state) {
  auto engine = quietEngine();
  gp::Group& g = *engine->stage().insert(engine->newGroup());
  std::vector<gp::DisplayObject*> objs;
  fill(*engine, g, state.range(0), objs);
  for (auto _ : state)
    for (gp::DisplayObject* o : objs) o->toFront();
  finish(state);
}

void BM_GrowthRelease(benchmark::State& state) {
  auto engine = quietEngine();
  gp::Group& g = *engine->stage().insert(engine->newGroup());
  std::vector<gp::DisplayObject*> objs;
  for (auto _ : state) {
    state.PauseTiming();
    fill(*engine, g, state.range(0), objs);
    state.ResumeTiming();
    for (gp::DisplayObject* o : objs) o->removeSelf();
  }
  finish(state);
}

void BM_GrowthDueTimers(benchmark::State& state) {
  auto engine = quietEngine();
  const int64_t n = state.range(0);
  int fired = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int64_t i = 1; i <= n; ++i) engine->after(double(i) * kFrameMs, [&fired] { ++fired; });
    state.ResumeTiming();
    for (int64_t i = 0; i < n; ++i) engine->step();
  }
  benchmark::DoNotOptimize(fired);
  finish(state);
}

void BM_GrowthCancelTimers(benchmark::State& state) {
  auto engine = quietEngine();
  const int64_t n = state.range(0);
  std::vector<gp::TimerId> ids;
  for (auto _ : state) {
    state.PauseTiming();
    ids.clear();
    for (int64_t i = 1; i <= n; ++i) ids.push_back(engine->after(1e9 + double(i), [] {}));
    state.ResumeTiming();
    for (gp::TimerId id : ids) engine->cancelTimer(id);
    state.PauseTiming();
    engine->step();  // sweeps what was cancelled
    state.ResumeTiming();
  }
  finish(state);
}

void BM_GrowthFrameListeners(benchmark::State& state) {
  auto engine = quietEngine();
  int calls = 0;
  std::vector<gp::Hook> hooks;
  for (int64_t i = 0; i < state.range(0); ++i) hooks.push_back(engine->hookFrame([&calls] { ++calls; }));
  for (auto _ : state) engine->step();
  benchmark::DoNotOptimize(calls);
  finish(state);
}

void BM_GrowthRemoveListeners(benchmark::State& state) {
  auto engine = quietEngine();
  std::vector<gp::Hook> hooks;
  for (auto _ : state) {
    state.PauseTiming();
    for (int64_t i = 0; i < state.range(0); ++i) hooks.push_back(engine->hookFrame([] {}));
    state.ResumeTiming();
    hooks.clear();
    state.PauseTiming();
    engine->step();  // sweeps what was removed
    state.ResumeTiming();
  }
  finish(state);
}

void BM_GrowthEmitterTeardown(benchmark::State& state) {
  auto engine = quietEngine();
  gp::ParticleSystem particles(*engine);
  for (auto _ : state) {
    state.PauseTiming();
    auto g = engine->newGroup();
    for (int64_t i = 0; i < state.range(0); ++i) g->insert(particles.newEmitter("e" + std::to_string(i)));
    state.ResumeTiming();
    g.reset();
  }
  finish(state);
}

#define GROWTH(fn) \
  BENCHMARK(fn)->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->Arg(5000)->Complexity()->Unit(benchmark::kMicrosecond)
GROWTH(BM_GrowthRaise);
GROWTH(BM_GrowthRelease);
GROWTH(BM_GrowthDueTimers);
GROWTH(BM_GrowthCancelTimers);
GROWTH(BM_GrowthFrameListeners);
GROWTH(BM_GrowthRemoveListeners);
GROWTH(BM_GrowthEmitterTeardown);

}  // namespace
