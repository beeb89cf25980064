// Sounds checked as SDL_mixer would load them, without playing them.
#pragma once

#include <cstddef>
#include <string>

namespace gp {

// True when `path` is a readable RIFF/WAVE file; otherwise false and a message.
bool checkWavFile(const std::string& path, std::string& error);
// The same on bytes in memory; `name` goes into the message.
bool checkWavBytes(const void* data, size_t size, const std::string& name, std::string& error);

}  // namespace gp
