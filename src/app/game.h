// The game's entry: runs the start-up pass on an engine and keeps the app state alive.
#pragma once

#include <memory>
#include <string>

#include "appstate/config.h"
#include "engine/engine.h"

namespace gp::scenes {
class Stagehand;
}

namespace gp::app {

struct StartOptions {
  std::string storeFlag = appstate::kDefaultTarget;  // which store this build targets
  bool googleplus = false;
  std::string firstScene = "title";     // scene asked for at the hand-over
  bool kiosk = false;                   // stay in the game for this run, whatever the box says
  bool switchPlay = false;              // switch play for this run, whatever the box says
  int switchPace = 0;                   // seconds per scan step (1 to 3) for this run; 0: the settings'
  bool nosound = false;                 // silent for this run, whatever the box says
  // The system-wide defaults of the parents' settings (sound, easy placing,
  // kiosk), which a player's own choices in the box override; empty: none.
  std::string defaultsFile = {};
  // What the splash's first frame does not need waits until it is shown
  // (Game::firstFrameShown): the translation table is read and the settings
  // defaults written (and the box saved, with its disk sync) then. For the
  // desktop window; the replay tool keeps every step in place.
  bool deferToFirstFrame = false;
};

class Game {
 public:
  virtual ~Game() = default;
  // The window shows its first frame; called once.
  virtual void firstFrameShown() {}
  // The scene manager (and through it the loaded scenes).
  virtual scenes::Stagehand& stagehand() = 0;
};

// Runs the start-up pass (translations, language, scene manager, flags, splash,
// settings, back key) and schedules the hand-over.
std::unique_ptr<Game> startGame(Engine& engine, const StartOptions& options);

}  // namespace gp::app
