// The few values that cross scenes, passed by reference to every scene.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/config.h"
#include "engine/box_store.h"
#include "engine/engine.h"
#include "engine/particles.h"
#include "scenes/stagehand.h"
#include "storage/settings.h"
#include "text/translations.h"

namespace gp::app {

struct AppState {
  explicit AppState(Engine& e) : engine(e) {}

  Engine& engine;
  text::Translations translations;
  std::string language = "en";
  bool switchscene = false;
  BuildFlags flags;
  // The parents' settings in force (read at start-up, changed in the parents'
  // corner). Sound is the engine's mute.
  bool kiosk = false;        // stay in the game: the title's back key asks nothing
  bool easyPlacing = false;  // a tap lifts a piece, a tap on the picture puts it there
  std::unique_ptr<scenes::Stagehand> stagehand;
  std::unique_ptr<BoxStore> boxes;
  std::unique_ptr<storage::Settings> settings;
  std::unique_ptr<ParticleSystem> particles;

  // The scene on screen's back-key watcher (one per scene, replaced on build),
  // its frame hook and which attachment it is (0: none).
  std::function<void()> listenforback;
  Hook listenforbackHook;
  uint64_t listenforbackId = 0;
  uint64_t listenforbackAttachments = 0;
  // The global back-key handler and the timers that lower `switchscene`.
  Hook backKeyHook;
  std::vector<Hook> switchsceneTimers;

  // Text of `key` in the chosen language.
  std::string tr(const std::string& key) const { return translations.lookup(key, language); }
};

}  // namespace gp::app
