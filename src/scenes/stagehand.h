// `stagehand`: loads, shows, replaces and unloads scene modules with a
// transition, blocking touches while a change runs; hands the back key to the
// scenes.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "appstate/scene_change.h"
#include "engine/engine.h"
#include "kit/hooks.h"
#include "scenes/scene_module.h"
#include "scenes/scene_registry.h"

namespace gp::scenes {

using appstate::SceneChange;
using appstate::SceneEffect;

// How long the back key's `switchscene` stays up after a press.
inline constexpr double kSwitchSceneMs = 350;
// The sign shown while a scene's assets are on their way: bubbles that swell in turn.
inline constexpr const char* kWaitPicture = "bubble.png";
inline constexpr int kWaitBubbles = 3;
inline constexpr double kWaitBubbleSize = 40, kWaitBubbleGap = 50;
inline constexpr int kWaitPulseFrames = 30;

class Stagehand final : public appstate::SceneRequests {
 public:
  explicit Stagehand(Engine& engine);
  ~Stagehand();
  Stagehand(const Stagehand&) = delete;
  Stagehand& operator=(const Stagehand&) = delete;

  SceneRegistry& scenes() { return scenes_; }
  const SceneRegistry& scenes() const { return scenes_; }

  using SceneRequests::changeScene;
  // Starts a change; one asked for while a change runs is kept and started
  // when that change ends (the first such; later ones are dropped).
  bool changeScene(const SceneChange& change) override;
  void changeFxTime(double ms) { fxTime_ = ms; }
  void changeSafeDelay(double ms) { safeDelay_ = ms; }
  std::string getCurrScene() const override { return currentName_; }
  std::string getNextScene() const { return nextName_; }
  std::string getPrevScene() const { return prevName_; }
  // The scene of the change under way, else the one on screen ("" before the first).
  const std::string& arrivingScene() const { return pendingName_; }
  bool isChangingScene() const override { return changing_; }
  // Starts decoding the pictures that `scene`'s build loaded the last time it
  // was built, or else those "scenepictures.json" lists for it.
  void prepareScene(const std::string& scene) override;
  // The pictures each scene's build has loaded (asked-for names, in order,
  // once each): the list read, with what this run has built over it.
  const std::map<std::string, std::vector<std::string>>& scenePictures();
  bool showDebug = true;

  // The back key, pressed. While the home scene is loaded (from the start of
  // a change to it until a change away from it ends) it gets `onBack` at once.
  // Otherwise `switchscene` goes up for 350 ms, and in each frame's listeners
  // the scene on screen gets `onBack` while it is up; a press seen while a
  // change runs is kept and handed to the arriving scene when the change ends.
  // Always consumed.
  bool pressBack() override;
  bool switchscene() const { return switchscene_; }
  void setHomeScene(std::string name) { home_ = std::move(name); }

  // The root view with its five layers; it starts on the stage.
  Group* stagehandView() const { return view_; }
  Group* currentLayer() const { return layers_[kCurrent]; }
  Group* nextLayer() const { return layers_[kNext]; }
  Rect* blockingOverlay() const { return overlay_; }
  double fxTime() const { return fxTime_; }
  // The scene a stray on the stage was first seen with ("": not seen yet).
  std::string strayTag(const DisplayObject* obj) const;
  double safeDelay() const { return safeDelay_; }

  // Resolves a "fade" colour from up to three loose arguments: a colour name
  // (any case) or three numbers; anything else is black.
  static Color fadeColor(const nlohmann::json& c1, const nlohmann::json& c2, const nlohmann::json& c3);

 private:
  enum Layer { kCurrent, kPrevious, kNext, kBlocking, kEffect, kLayers };

  void report(const std::string& message);
  void gatherStrays(const std::string& tag, Group* destination);
  bool loadIntoNext(const std::string& name, const Params& params);
  void complete();
  Group* freshLayer(Layer which);
  double nextLayerX() const;
  void watchBack();
  void waitFor(const SceneChange& change);
  void waitStep();
  void readScenePictures();

  Engine& engine_;
  SceneRegistry scenes_;
  Group* view_ = nullptr;
  Group* layers_[kLayers] = {};
  Rect* overlay_ = nullptr;
  std::string currentName_ = "main", nextName_ = "main", prevName_ = "main", pendingName_;
  std::string home_ = "title";
  WeakRef<Group> currentGroup_, nextGroup_;
  double fxTime_ = 500, safeDelay_ = 100;
  bool changing_ = false;
  std::optional<SceneChange> kept_;  // asked for while a change ran
  // Objects found loose on the stage, each tagged with the scene it came with.
  std::vector<std::pair<WeakRef<DisplayObject>, std::string>> strayTags_;
  // The back key: the flag, the timers that lower it, a press kept for the
  // end of the change, and the frame listener that hands it over.
  bool switchscene_ = false;
  bool backKept_ = false;
  std::vector<Hook> switchsceneTimers_;
  Hook backWatch_;
  kit::Hooks hooks_;  // the change's timer and tweens: they go with the manager
  // A change whose scene's assets are still on their way, and its sign.
  std::optional<SceneChange> waiting_;
  Hook waitWatch_;
  WeakRef<Group> waitSign_;
  int waitFrames_ = 0;
  std::map<std::string, std::vector<std::string>> scenePictures_;
  bool scenePicturesRead_ = false;
};

}  // namespace gp::scenes
