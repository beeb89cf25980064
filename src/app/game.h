// The game's entry: runs the start-up pass on an engine and keeps the app state alive.
#pragma once

#include <memory>
#include <string>

#include "engine/engine.h"

namespace gp::app {

struct StartOptions {
  std::string storeFlag = "googleapp";  // which store this build targets
  bool googleplus = false;
  std::string firstScene = "title";     // scene asked for at the hand-over
  std::string settingsDir;              // empty: the per-user data folder
  bool kiosk = false;                   // stay in the game for this run, whatever the box says
  // The settings defaults are written (and the box saved) once the first
  // frame is shown (Game::firstFrameShown) rather than before it: the
  // desktop window, where that save's disk sync would hold up the first frame.
  bool defaultsAfterFirstFrame = false;
};

class Game {
 public:
  virtual ~Game() = default;
  // The window shows its first frame; called once.
  virtual void firstFrameShown() {}
};

// Runs the start-up pass (translations, language, scene manager, flags, splash,
// settings, back key) and schedules the hand-over.
std::unique_ptr<Game> startGame(Engine& engine, const StartOptions& options);

}  // namespace gp::app
