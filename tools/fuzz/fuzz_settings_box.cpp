// Fuzz target: the settings box's file parser.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/box_store.h"

// Parses the bytes as a settings box and traps if the problem text and the parsed values break the
// rules below.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nlohmann::json values = nlohmann::json::object();
  const std::string problem = gp::parseBox(std::string(reinterpret_cast<const char*>(data), size), values);
  if (problem.empty() && !values.is_object()) __builtin_trap();
  if (problem.size() > 400) __builtin_trap();
  // With the replace handler, invalid UTF-8 in a string does not make dump throw.
  if (problem.empty()) (void)values.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return 0;
}
