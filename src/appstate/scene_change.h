// A scene-change request, and what the scenes below the scene manager may ask
// of it (the manager implements it; scenes/stagehand.h).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/geometry.h"

namespace gp::appstate {

enum class SceneEffect { None, Crossfade, Fade };

struct SceneChange {
  std::string scene;
  SceneEffect effect = SceneEffect::Crossfade;
  Color veil{0, 0, 0, 1};                           // the "fade" effect's colour
  nlohmann::json params = nlohmann::json::object();  // handed to the new scene's `new`
};

class SceneRequests {
 public:
  // Starts the change. False when the scene could not be loaded (reported);
  // true otherwise, also for a request made while a change runs (kept for
  // when that change ends).
  virtual bool changeScene(const SceneChange& change) = 0;
  bool changeScene(std::string scene, SceneEffect effect = SceneEffect::Crossfade) {
    return changeScene(SceneChange{std::move(scene), effect});
  }
  virtual bool isChangingScene() const = 0;
  // A change to `scene` is coming (a tap has chosen it): the pictures its
  // build loads may be decoded meanwhile. Changes nothing else.
  virtual void prepareScene(const std::string& scene) = 0;
  // The back key, pressed; whether it was consumed.
  virtual bool pressBack() = 0;
  virtual std::string getCurrScene() const = 0;

 protected:
  ~SceneRequests() = default;
};

}  // namespace gp::appstate
