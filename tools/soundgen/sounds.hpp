// The game's sound effects, each rendered from scratch at an arbitrary level;
// main.cpp trims edges, matches loudness and writes the files.
#pragma once

#include <vector>

#include "dsp.hpp"

namespace soundgen {

struct SoundSpec {
  const char* file;
  double targetLufs;
  double fadeIn;   // seconds
  double fadeOut;  // seconds
  Buffer (*render)();
};

const std::vector<SoundSpec>& allSounds();

}  // namespace soundgen
