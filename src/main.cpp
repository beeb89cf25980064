// gravelpup: the game in a desktop window (gravelpup --help lists the options).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "appstate/config.h"
#include "app/game.h"
#include "backend/desktop/box_folder.h"
#include "backend/desktop/xdg_paths.h"
#include "backend/sdl/sdl_app.h"
#include "scenes/stagehand.h"
#include "storage/defaults.h"

#ifdef GP_COVERAGE
extern "C" void __gcov_dump(void);
#endif

namespace {

const auto kProcessStart = std::chrono::steady_clock::now();

int envCount(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return 0;
  return std::max(0, std::atoi(v));
}

}  // namespace

int main(int argc, char** argv) {
  const gp::app::CommandLine cl = gp::app::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (cl.action) {
    case gp::app::CommandLine::Action::Help: std::fputs(gp::app::helpText().c_str(), stdout); return 0;
    case gp::app::CommandLine::Action::Version: std::fputs(gp::app::versionText().c_str(), stdout); return 0;
    case gp::app::CommandLine::Action::Languages: std::fputs(gp::app::languagesText().c_str(), stdout); return 0;
    case gp::app::CommandLine::Action::Error:
      std::fprintf(stderr, "gravelpup: %s (gravelpup --help lists the options)\n", cl.error.c_str());
      return 2;
    case gp::app::CommandLine::Action::Run: break;
  }
  gp::AppOptions opts;
  opts.processStart = kProcessStart;
  opts.fullscreen = cl.fullscreen;
  opts.width = cl.width;
  opts.height = cl.height;
  opts.lang = cl.lang;
  opts.appVersion = gp::appstate::kAppVersion;
  opts.appId = gp::appstate::kAppId;
  opts.nosound = cl.start.nosound;
  opts.notPassedOn = cl.given;
  // --renderer, else GRAVELPUP_RENDERER, else auto.
  if (!cl.renderer.empty()) {
    opts.renderer = *gp::parseRendererMode(cl.renderer);
  } else if (const char* r = std::getenv("GRAVELPUP_RENDERER"); r && *r) {
    if (const auto mode = gp::parseRendererMode(r)) opts.renderer = *mode;
    else std::fprintf(stderr, "gravelpup: GRAVELPUP_RENDERER wants auto, soft or gl, not '%s'; taking auto\n", r);
  }
  if (const char* v = std::getenv("GP_SAY_RENDERER"); v && *v && std::strcmp(v, "0") != 0) opts.sayRenderer = true;
  // Test hooks: stop after the first presented frame (printing its time) or after N frames.
  if (const char* v = std::getenv("GP_EXIT_AFTER_FIRST_FRAME"); v && *v && std::strcmp(v, "0") != 0)
    opts.exitAfterFrames = 1;
  if (const int n = envCount("GP_EXIT_AFTER_FRAMES")) opts.exitAfterFrames = n;
  const std::filesystem::path boxDir =
      cl.settingsDir.empty() ? gp::userDataFolder(gp::appstate::kAppFolder) : std::filesystem::path(cl.settingsDir);
  gp::FolderBoxFiles folder(boxDir);
  gp::MemoryBoxFiles memory;
  if (boxDir.empty())
    std::fprintf(stderr, "gravelpup: no home folder (HOME unset or relative, none in the user database); "
                         "the settings last for this run only\n");
  opts.boxFiles = boxDir.empty() ? static_cast<gp::BoxFiles*>(&memory) : &folder;
  gp::app::StartOptions start = cl.start;
  start.deferToFirstFrame = true;
  // GP_DEFAULTS_FILE stands in for the system's file (tests, trying one out).
  const char* defaults = std::getenv("GP_DEFAULTS_FILE");
  start.defaultsFile = defaults ? defaults : gp::storage::kSystemDefaultsFile;
  auto game = std::make_shared<std::weak_ptr<gp::app::Game>>();
  opts.start = [start, game](gp::Engine& engine) -> std::shared_ptr<void> {
    std::shared_ptr<gp::app::Game> g = gp::app::startGame(engine, start);
    *game = g;
    return g;
  };
  opts.firstFrameShown = [game] {
    if (auto g = game->lock()) g->firstFrameShown();
  };
  // GP_FRAME_TIMES=FILE: each frame's logic and drawing time, as the replay tool's --frame-times.
  if (const char* f = std::getenv("GP_FRAME_TIMES"); f && *f) {
    opts.frameTimesFile = f;
    opts.sceneName = [game] {
      auto g = game->lock();
      return g ? g->stagehand().getCurrScene() : std::string("main");
    };
  }
  // GP_DECODE_AHEAD=0: every picture decoded when it is loaded, as a measure to compare with.
  if (const char* v = std::getenv("GP_DECODE_AHEAD"); v && std::strcmp(v, "0") == 0) opts.decodeAhead = false;
  const int rc = gp::runApp(opts);
  // Everything the game keeps is written; the rest is the system's to reclaim.
  std::fflush(nullptr);
#ifdef GP_COVERAGE
  __gcov_dump();  // _Exit runs no exit handlers, the coverage writer's among them
#endif
  std::_Exit(rc);
}
