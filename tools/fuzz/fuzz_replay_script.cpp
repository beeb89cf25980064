// Fuzz target: the replay tool's script parser.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "replay/replay.h"

// Feeds the raw bytes to the script parser and traps, which the fuzzer records as a crash, when
// result and outputs disagree.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<gp::replay::ScriptEvent> events;
  std::string error;
  if (gp::replay::parseScript(in, events, error)) {
    // NaN, infinite coordinates and negative frames or ids must already have been refused.
    for (const auto& e : events)
      if (!std::isfinite(e.x) || !std::isfinite(e.y) || e.frame < 0 || e.id < 0) __builtin_trap();
  } else if (error.empty() || error.find('\n') != std::string::npos) {
    // A refusal needs a message that fits on one line.
    __builtin_trap();
  }
  return 0;
}
