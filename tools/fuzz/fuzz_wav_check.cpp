// Fuzz target: the headless WAV check (SDL's own decoder underneath).
#include <cstddef>
#include <cstdint>
#include <string>

#include "backend/sdl/wav_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  if (!gp::checkWavBytes(data, size, "fuzz.wav", error) && error.empty()) __builtin_trap();
  return 0;
}
