// A bare engine over the built assets, with the sounds it plays recorded, for
// the scene kit's tests. Touches are dispatched at once.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"

namespace gp::testing {

class SoundLog : public TraceSink {
 public:
  void write(const nlohmann::json& e) override {
    if (e["event"] == "sound") sounds.push_back(e["file"]);
    if (e["event"] == "stopsounds") sounds.push_back("stop");
  }
  std::vector<std::string> sounds;
};

inline EngineServices kitServices() {
  EngineServices s;
  s.assetDir = GP_ASSET_DIR;
  return s;
}

class KitTest : public ::testing::Test {
 protected:
  KitTest() : engine(kitServices()) { engine.setTrace(&log); }

  Picture* picture(double x, double y, double w, double h, double scale = 1) {
    auto p = engine.newImage("button.png", w, h);
    p->setPosition(x, y);
    p->setScale(scale);
    return engine.stage().insert(std::move(p));
  }
  void touch(int id, TouchPhase phase, double x, double y) { engine.dispatchTouch({id, phase, x, y}); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.step();
  }

  SoundLog log;
  Engine engine;
};

}  // namespace gp::testing
