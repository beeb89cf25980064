// A catalogued puzzle in the real game on the virtual clock, for a benchmark:
// a session with a settings folder of its own (removed with it), run until
// the scene is on screen; completeAll() drags every piece home, which starts
// the show.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>

#include "replay/replay.h"

namespace gp::bench {

// The timed loop of a show benchmark: `step` once per iteration, and every
// `every` iterations, outside the timing, `refresh` puts the measured state back.
template <class Refresh, class Step>
void stepWithRefresh(benchmark::State& state, int every, Refresh refresh, Step step) {
  int n = 0;
  for (auto _ : state) {
    if (++n % every == 0) {
      state.PauseTiming();
      refresh();
      state.ResumeTiming();
    }
    step();
  }
}

template <class Scene>
class PuzzleSession {
 public:
  explicit PuzzleSession(std::string sceneName) : name_(std::move(sceneName)) { start(); }
  ~PuzzleSession() { stop(); }
  PuzzleSession(const PuzzleSession&) = delete;
  PuzzleSession& operator=(const PuzzleSession&) = delete;

  // A fresh session (the old one goes first).
  void start() {
    stop();
    std::string tmpl = "/tmp/gp-" + name_ + "-bench-XXXXXX";
    dir_ = mkdtemp(tmpl.data());
    replay::Options o;
    o.scene = name_;
    o.settingsDir = dir_.string();
    o.assetDir = GP_ASSET_DIR;
    session_ = std::make_unique<replay::Session>(o);
    session_->steps(170);
    scene_ = dynamic_cast<Scene*>(session_->scenes().get(name_));
  }
  // Each piece pressed where it lies, moved to its place and released there.
  void completeAll() {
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
  }

  replay::Session& session() { return *session_; }
  Scene* scene() const { return scene_; }

 private:
  void stop() {
    session_.reset();
    scene_ = nullptr;
    if (dir_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    dir_.clear();
  }

  std::string name_;
  std::filesystem::path dir_;
  std::unique_ptr<replay::Session> session_;
  Scene* scene_ = nullptr;
};

}  // namespace gp::bench
