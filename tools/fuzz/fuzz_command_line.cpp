// Fuzz target: the desktop command line. The input is split at NUL bytes
// into arguments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string arg;
  // At most 64 arguments are split off here, and what follows the 64th NUL is ignored.
  for (size_t i = 0; i < size && args.size() < 64; ++i) {
    if (data[i] == 0) {
      args.push_back(arg);
      arg.clear();
    } else {
      arg += char(data[i]);
    }
  }
  // The last argument has no NUL to end it, so it is added here. An empty input thus gives one
  // empty argument, not none.
  args.push_back(arg);
  const gp::app::CommandLine cl = gp::app::parseCommandLine(args);
  using Action = gp::app::CommandLine::Action;
  if (cl.action == Action::Error) {
    // An error must come with a message, and on a single line.
    if (cl.error.empty() || cl.error.find('\n') != std::string::npos) __builtin_trap();
  } else if (cl.action == Action::Run) {
    if (cl.width <= 0 || cl.height <= 0) __builtin_trap();
    if (!cl.lang.empty() && !gp::app::plausibleLanguage(cl.lang)) __builtin_trap();
  }
  return 0;
}
