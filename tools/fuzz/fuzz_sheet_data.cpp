// Fuzz target: sprite sheet data.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/sprite.h"

// Builds sheet data from arbitrary bytes and traps when a null result comes without an error text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto sheet = gp::SheetData::fromJson(std::string(reinterpret_cast<const char*>(data), size), error);
  if (!sheet && error.empty()) __builtin_trap();
  return 0;
}
