#include "backend/sdl/wav_check.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>

#include <SDL.h>

#include "backend/raster/asset_files.h"

namespace gp {

bool checkWavBytes(const void* data, size_t size, const std::string& name, std::string& error) {
  // What Mix_LoadWAV does with a RIFF WAVE: SDL's own decoder, then a
  // conversion to the mixer's format (44.1 kHz, 16-bit, stereo).
  const auto* bytes = static_cast<const char*>(data);
  if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
    error = "not a WAV file: " + name;
    return false;
  }
  if (size > size_t(std::numeric_limits<int>::max())) {
    error = "WAV file too large: " + name;
    return false;
  }
  // SDL allocates what a chunk declares before reading it: a chunk longer than
  // the file would make it ask for up to 4 GB. Such a file lies; refuse it.
  for (size_t at = 12; at + 8 <= size;) {
    const auto* c = reinterpret_cast<const unsigned char*>(bytes + at);
    const uint64_t len = uint64_t(c[4]) | uint64_t(c[5]) << 8 | uint64_t(c[6]) << 16 | uint64_t(c[7]) << 24;
    if (len > size - at - 8) {
      error = "WAV file " + name + " declares a chunk longer than the file";
      return false;
    }
    at += 8 + size_t(len) + size_t(len & 1);
  }
  SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
  SDL_AudioSpec spec{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) {
    error = "undecodable WAV file " + name + ": " + SDL_GetError();
    return false;
  }
  SDL_FreeWAV(buf);
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, int(spec.freq), AUDIO_S16SYS, 2, 44100) < 0) {
    error = "WAV file the mixer cannot convert " + name + ": " + SDL_GetError();
    return false;
  }
  return true;
}

bool checkWavFile(const std::string& path, std::string& error) {
  constexpr size_t kMaxSoundBytes = 64u << 20;  // no sound of ours comes near
  // As much as the file holds and no more, so that memory follows the file's size.
  std::string bytes, why;
  if (!readAssetFile(path, bytes, kMaxSoundBytes, why)) {
    error = "cannot read sound " + path + ": " + why;
    return false;
  }
  return checkWavBytes(bytes.data(), bytes.size(), path, error);
}

}  // namespace gp
