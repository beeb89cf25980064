// The scene-module protocol: a module named by its scene name whose `create`
// (the scene's `new`) builds the scene and returns its root group.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/display.h"

namespace gp::scenes {

using Params = nlohmann::json;

class SceneModule {
 public:
  virtual ~SceneModule() = default;
  // Builds the whole scene and returns its root group (nullptr is a fault).
  virtual std::unique_ptr<Group> create(const Params& params) = 0;
  // The back key, handed over by the scene manager (see Stagehand::pressBack):
  // the home scene gets it at once, any other when it is on screen. True when
  // the scene acts on it; a scene that has already left says false.
  virtual bool onBack() { return false; }
  // Optional hooks; none of our scenes needs them. Throwing reports a fault.
  virtual void initVars(Group&) {}
  virtual void cleanScene() {}
  virtual void cleanModule() {}
};

}  // namespace gp::scenes
