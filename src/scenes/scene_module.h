// The scene-module protocol: a module named by its scene name whose `create`
// (the scene's `new`) builds the scene and returns its root group.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/display.h"
#include "engine/modules.h"

namespace gp::scenes {

using Params = nlohmann::json;

class SceneModule : public Module {
 public:
  // Builds the whole scene and returns its root group (nullptr is a fault).
  virtual std::unique_ptr<Group> create(const Params& params) = 0;
  // Optional hooks; none of our scenes needs them. Throwing reports a fault.
  virtual void initVars(Group&) {}
  virtual void cleanScene() {}
  virtual void cleanModule() {}
};

}  // namespace gp::scenes
