// The real game, headless, started straight into the parents' corner, with a
// stand-in title scene so that leaving can be followed to its end.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "parents/credits2.h"
#include "replay/replay.h"
#include "scenes/scene_module.h"

namespace gp::testing {

// An empty title: something to leave to.
class StandInTitle : public scenes::SceneModule {
 public:
  explicit StandInTitle(Engine& e) : engine_(e) {}
  std::unique_ptr<Group> create(const scenes::Params&) override { return engine_.newGroup(); }

 private:
  Engine& engine_;
};

struct CreditsRun {
  std::vector<std::string> storeFlags;
  bool kiosk = false;
  std::filesystem::path settingsDir;  // empty: a fresh one per run
  std::string locale = "en_US";
  std::string platform = "Linux";  // "Web": a page, which cannot stay in the game
};
inline CreditsRun withFlags(std::vector<std::string> flags) {
  CreditsRun r;
  r.storeFlags = std::move(flags);
  return r;
}

class CreditsSession {
 public:
  static constexpr int kCrossfadeFrames = 30;

  explicit CreditsSession(const CreditsRun& run, std::string first = "credits2") {
    replay::Options o;
    o.scene = std::move(first);
    o.storeFlags = run.storeFlags;
    o.kiosk = run.kiosk;
    o.locale = run.locale;
    o.platform = run.platform;
    o.assetDir = GP_ASSET_DIR;
    o.settingsDir = run.settingsDir.string();
    s = std::make_unique<replay::Session>(o);
    Engine& e = s->engine();
    if (!scenes().known("title")) scenes().add("title", [&e] { return std::make_unique<StandInTitle>(e); });
    // Up to the frame in which the scene is built.
    while (e.frame() < 200 && !scenes().isLoaded(o.scene)) s->step();
    builtAt = e.frame();
    scene = scenes().get<parents::Credits2>("credits2");
  }

  Engine& engine() { return s->engine(); }
  scenes::SceneRegistry& scenes() { return s->scenes(); }
  // Steps until the scene has run its per-frame step `n` times.
  void toStep(int64_t n) {
    while (scene->stepCount() < n) s->step();
  }
  // Steps until the crossfade that brought the scene in is over (touches
  // reach it again).
  void onScreen() {
    while (s->engine().frame() < builtAt + kCrossfadeFrames + 1) s->step();
  }
  void tap(double x, double y, int id = 0) {
    s->down(x, y, id);
    s->step();
    s->up(x, y, id);
    s->step();
  }
  std::vector<nlohmann::json> events(const std::string& name, int64_t since = 0) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : s->trace().named(name))
      if (e["frame"].get<int64_t>() >= since) out.push_back(e);
    return out;
  }

  std::unique_ptr<replay::Session> s;
  parents::Credits2* scene = nullptr;
  int64_t builtAt = 0;
};

}  // namespace gp::testing
