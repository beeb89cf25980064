// gravelpup-replay: runs the real game headless on the virtual clock.
#include <cstdio>

#include "replay/replay.h"

int main(int argc, char** argv) {
  gp::replay::Options opt;
  std::string err;
  if (!gp::replay::parseArgs(argc, argv, opt, err)) {
    if (err == "help") {
      std::fputs(gp::replay::usage().c_str(), stdout);
      return 0;
    }
    std::fprintf(stderr, "gravelpup-replay: %s\n%s", err.c_str(), gp::replay::usage().c_str());
    return 2;
  }
  return gp::replay::run(opt);
}
