// `stagehand`: loads, shows, replaces and unloads scene modules with a
// transition, blocking touches while a change runs.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "kit/hooks.h"
#include "scenes/scene_module.h"

namespace gp::scenes {

class Stagehand {
 public:
  explicit Stagehand(Engine& engine);
  ~Stagehand();
  Stagehand(const Stagehand&) = delete;
  Stagehand& operator=(const Stagehand&) = delete;

  // changeScene([params,] sceneName, effect, colour1, colour2, colour3).
  // Each argument is a loose value as a script would pass it; an object first
  // argument is the parameter table, otherwise every argument moves left.
  bool changeScene(std::vector<nlohmann::json> args);
  template <class... A>
  bool changeScene(A&&... args) {
    return changeScene(std::vector<nlohmann::json>{nlohmann::json(std::forward<A>(args))...});
  }
  void changeFxTime(const nlohmann::json& ms);
  void changeSafeDelay(const nlohmann::json& ms);
  std::string getCurrScene() const { return currentName_; }
  std::string getNextScene() const { return nextName_; }
  std::string getPrevScene() const { return prevName_; }
  bool isChangingScene() const { return changing_; }
  bool showDebug = true;

  // The root view with its five layers; it starts on the stage.
  Group* stagehandView() const { return view_; }
  Group* currentLayer() const { return layers_[kCurrent]; }
  Group* nextLayer() const { return layers_[kNext]; }
  Rect* blockingOverlay() const { return overlay_; }
  double fxTime() const { return fxTime_; }
  // The scene a stray on the stage was first seen with ("": not seen yet).
  std::string strayTag(const DisplayObject* obj) const;
  double safeDelay() const { return safeDelay_; }

  // Resolves a "fade" colour from up to three loose arguments.
  static Color fadeColor(const nlohmann::json& c1, const nlohmann::json& c2, const nlohmann::json& c3);
  // Text form of a loose value, as an error message shows it.
  static std::string textForm(const nlohmann::json& v);

 private:
  enum Layer { kCurrent, kPrevious, kNext, kBlocking, kEffect, kLayers };

  void report(const std::string& message);
  void gatherStrays(const std::string& tag, Group* destination);
  bool loadIntoNext(const nlohmann::json& name, const Params& params);
  void complete();
  Group* freshLayer(Layer which);
  double nextLayerX() const;

  Engine& engine_;
  Group* view_ = nullptr;
  Group* layers_[kLayers] = {};
  Rect* overlay_ = nullptr;
  std::string currentName_ = "main", nextName_ = "main", prevName_ = "main", pendingName_;
  WeakRef<Group> currentGroup_, nextGroup_;
  double fxTime_ = 500, safeDelay_ = 100;
  bool changing_ = false;
  // Objects found loose on the stage, each tagged with the scene it came with.
  std::vector<std::pair<WeakRef<DisplayObject>, std::string>> strayTags_;
  kit::Hooks hooks_;  // the change's timer and tweens: they go with the manager
};

}  // namespace gp::scenes
