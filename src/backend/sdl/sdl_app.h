// The game in a desktop window: window, renderer, event pump and main loop.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/sdl/renderer_choice.h"
#include "engine/engine.h"

namespace gp {

struct AppOptions {
  bool fullscreen = false;
  bool nosound = false;  // no audio device opened at all
  int width = 1280, height = 720;
  // Starts the game on the engine; what it returns is kept alive for the loop.
  std::function<std::shared_ptr<void>(Engine&)> start;
  // Called once the first frame is on screen, before anything else then.
  std::function<void()> firstFrameShown;
  // Language code or locale instead of the desktop's ("de", "zh-Hant"); empty: the desktop's.
  std::string lang;
  // The options given, as a second start names those it cannot hand to the
  // game already running (which is only brought to the front).
  std::vector<std::string> notPassedOn;
  // The desktop's id for the game, given to the window as its class.
  std::string appId;
  // The game's version, reported in the system info.
  std::string appVersion;
  // Where the settings box lives (not owned); null: in memory for the run.
  BoxFiles* boxFiles = nullptr;
  // Test runs: quit after this many presented frames (0: run until closed),
  // printing the time from `processStart` to the first one. Such runs skip
  // the one-game-at-a-time rule.
  int exitAfterFrames = 0;
  // Auto: SDL's accelerated renderer unless its OpenGL is drawn on the CPU,
  // then our rasteriser; Soft and Gl force either.
  RendererMode renderer = RendererMode::Auto;
  // Say on stderr which renderer was taken, and why.
  bool sayRenderer = false;
  std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
  // When set, each pass of the loop that runs a logic step or draws writes a
  // line here: frame, scene (from `sceneName`), logic ms, drawing ms, whether
  // anything was drawn, resident MiB after it (the replay tool's frame times).
  std::string frameTimesFile;
  std::function<std::string()> sceneName;
  // Pictures decoded ahead of a scene change on workers (one per core, at
  // most kMaxDecodeWorkers); off, each is decoded when it is loaded.
  bool decodeAhead = true;
};

// Runs until the window is closed or the game asks to exit; returns the exit code.
// Video only on a real display unless SDL_VIDEODRIVER names a driver; none:
// one line and 1. A second start on the same display while a game runs
// raises that game's window and returns 0.
// Once: the game is torn down and its window closed, but sound and SDL are
// left for the process's exit, which should follow at once (std::_Exit: no
// waiting on the audio thread, no library clean-up racing it).
int runApp(const AppOptions& options);

// The folders searched for the game's assets, in order: "assets" beside the
// executable (a build tree), the data folder relative to the executable (an
// installed, possibly moved prefix), the configured data folder, $GP_ASSET_DIR.
std::vector<std::string> assetFolderCandidates(const std::string& exeDir, const char* envDir);
// The first candidate holding the translation table, or empty.
std::string findAssetFolder(const std::vector<std::string>& candidates);

}  // namespace gp
