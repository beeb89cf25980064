// Puzzle 9 in its completion show, in the real game on the virtual clock: the
// bulldozer pushing the heap of numbers, all ten numbers in contact with the
// line, each other or the blade.
//
//   BM_Puzzle9PushFrame: one logic frame (physics step with 13 bodies, show
//     step, bubbles, pieces, sprites) and the software render at 1280 x 720.
//   BM_Puzzle9PushStep:  the logic frame alone.
// The push moves on, so every 45 frames the scene is built again (untimed).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "puzzles/puzzle9.h"
#include "replay/replay.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWindow = 45;  // frames from the first full contact on

class PushScene {
 public:
  PushScene() { build(); }
  ~PushScene() { drop(); }

  bool ok() const { return ok_; }
  gp::replay::Session& session() { return *session_; }
  gp::puzzle9::Puzzle9& scene() { return *scene_; }

  // Numbers touching the line, another number, the blade or the body.
  int inContact() {
    gp::Physics& ph = session_->engine().physics();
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
    gp::Physics& ph = session_->engine().physics();
    for (int k = 1; k <= 10; ++k)
      if (ph.touching(scene_->bladeId(), scene_->numberId(k)) || ph.touching(scene_->bodyId(), scene_->numberId(k)))
        return true;
    return false;
  }

  void build() {
    drop();
    char tmpl[] = "/tmp/gp-puzzle9-bench-XXXXXX";
    dir_ = mkdtemp(tmpl);
    gp::replay::Options o;
    o.scene = "puzzle9";
    o.settingsDir = dir_.string();
    o.assetDir = GP_ASSET_DIR;
    session_ = std::make_unique<gp::replay::Session>(o);
    session_->steps(170);
    scene_ = dynamic_cast<gp::puzzle9::Puzzle9*>(session_->engine().modules().get("puzzle9"));
    ok_ = false;
    if (!scene_) return;
    for (int k = 1; k <= 10; ++k) {
      gp::Picture& img = *scene_->piece(k).image;
      const auto c = scene_->piece(k).spec->snapCentre;
      session_->down(img.x, img.y);
      session_->step();
      session_->move(c.x, c.y);
      session_->step();
      session_->up(c.x, c.y);
      session_->step();
    }
    for (int f = 0; f < 900 && !ok_; ++f) {
      session_->step();
      ok_ = bladeInContact() && inContact() == 10;
    }
    frames_ = 0;
  }

  // One more frame of the push; false when the window is used up.
  bool advance() { return ++frames_ <= kWindow; }

 private:
  void drop() {
    session_.reset();
    if (!dir_.empty()) {
      std::error_code ec;
      fs::remove_all(dir_, ec);
    }
  }

  fs::path dir_;
  std::unique_ptr<gp::replay::Session> session_;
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
