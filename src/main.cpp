// gravelpup [--fullscreen] [--size WxH] [--store-flag NAME] [--settings DIR] [--scene NAME]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/game.h"
#include "backend/sdl/sdl_app.h"

namespace {

const auto kProcessStart = std::chrono::steady_clock::now();

int usage() {
  std::fprintf(stderr, "usage: gravelpup [--fullscreen] [--size WxH] [--store-flag NAME] [--settings DIR] [--scene NAME]\n");
  return 2;
}

bool parseSize(const char* s, int& w, int& h) {
  char* end = nullptr;
  const long pw = std::strtol(s, &end, 10);
  if (end == s || (*end != 'x' && *end != 'X')) return false;
  const char* hs = end + 1;
  const long ph = std::strtol(hs, &end, 10);
  if (end == hs || *end != '\0' || pw < 16 || ph < 16 || pw > 16384 || ph > 16384) return false;
  w = static_cast<int>(pw);
  h = static_cast<int>(ph);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  gp::AppOptions opts;
  gp::app::StartOptions start;
  opts.processStart = kProcessStart;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--fullscreen") {
      opts.fullscreen = true;
    } else if (a == "--size" && hasValue) {
      if (!parseSize(argv[++i], opts.width, opts.height)) return usage();
    } else if (a == "--store-flag" && hasValue) {
      const std::string flag = argv[++i];
      if (flag == "googleplus")
        start.googleplus = true;
      else
        start.storeFlag = flag;
    } else if (a == "--settings" && hasValue) {
      start.settingsDir = argv[++i];
    } else if (a == "--scene" && hasValue) {
      start.firstScene = argv[++i];  // the scene the splash hands over to (default "title")
    } else if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else {
      std::fprintf(stderr, "gravelpup: unknown argument %s\n", a.c_str());
      return usage();
    }
  }
  if (const char* v = std::getenv("GP_EXIT_AFTER_FIRST_FRAME"); v && *v && std::strcmp(v, "0") != 0)
    opts.exitAfterFirstFrame = true;
  opts.start = [&start](gp::Engine& engine) -> std::shared_ptr<void> { return gp::app::startGame(engine, start); };
  return gp::runApp(opts);
}
