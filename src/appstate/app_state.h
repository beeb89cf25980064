// The few values that cross scenes, passed by reference to every scene.
#pragma once

#include <memory>
#include <string>

#include "appstate/config.h"
#include "engine/box_store.h"
#include "engine/engine.h"
#include "engine/particles.h"
#include "appstate/scene_change.h"
#include "storage/settings.h"
#include "text/translations.h"

namespace gp::appstate {

struct AppState {
  explicit AppState(Engine& e) : engine(e) {}

  Engine& engine;
  text::Translations translations;
  std::string language = "en";
  BuildFlags flags;
  // The parents' settings in force (read at start-up, changed in the parents'
  // corner). Sound is the engine's mute.
  bool kiosk = false;        // stay in the game: the title's back key asks nothing
  bool easyPlacing = false;  // a tap lifts a piece, a tap on the picture puts it there
  bool switchPlay = false;   // a switch (a key) scans the pieces and picks one
  int switchPace = 2;        // scanning: seconds per step (1, 2 or 3)
  int switchPaceSeconds() const { return switchPace >= 1 && switchPace <= 3 ? switchPace : 2; }
  appstate::SceneRequests* stagehand = nullptr;  // the scene manager, owned by the start-up
  std::unique_ptr<BoxStore> boxes;
  std::unique_ptr<storage::Settings> settings;
  std::unique_ptr<ParticleSystem> particles;

  Hook backKeyHook;  // the key listener that hands the back key to the scene manager

  // Text of `key` in the chosen language.
  std::string tr(const std::string& key) const { return translations.lookup(key, language); }
};

}  // namespace gp::appstate
