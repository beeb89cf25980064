// The game in a desktop window: window, renderer, event pump and main loop.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "engine/engine.h"

namespace gp {

struct AppOptions {
  bool fullscreen = false;
  int width = 1280, height = 720;
  // Starts the game on the engine; what it returns is kept alive for the loop.
  std::function<std::shared_ptr<void>(Engine&)> start;
  // Print the time from `processStart` to the first presented frame and quit.
  bool exitAfterFirstFrame = false;
  std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
};

// Runs until the window is closed or the game asks to exit; returns the exit code.
int runApp(const AppOptions& options);

}  // namespace gp
