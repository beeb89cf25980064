#include "backend/sdl/sdl_audio.h"

#include <cstdio>
#include <type_traits>
#include <utility>

#include <SDL.h>
#include <SDL_mixer.h>

#include "backend/raster/asset_files.h"
#include "backend/desktop/lazy_library.h"
#include "backend/desktop/quiet_stderr.h"
#include "backend/sdl/wav_check.h"

namespace gp {
namespace {

// The few mixer calls we make, looked up in the library once it is loaded.
#define GP_MIX_CALLS(X)                                                                                     \
  X(Mix_OpenAudio) X(Mix_AllocateChannels) X(Mix_LoadWAV_RW) X(Mix_FreeChunk) X(Mix_PlayChannelTimed)      \
  X(Mix_HaltChannel) X(Mix_Pause) X(Mix_Resume) X(Mix_CloseAudio)
struct Mixer {
  GP_MIX_CALLS(GP_LAZY_POINTER)
};
Mixer mix;

constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

// Loads the library (kept for the process's life); false with the reason in `why`.
bool loadMixer(std::string& why) {
  if (mix.Mix_OpenAudio) return true;
  Mixer m;
  const std::string wrong = bindLibrary(kMixerLibrary, [&](LibraryCalls& lib) {
    Mixer& calls = m;
    GP_MIX_CALLS(GP_LAZY_BIND)
  });
  if (!wrong.empty()) {
    why = std::string(kMixerLibrary) + " " + wrong;
    return false;
  }
  mix = m;
  return true;
}

// A sound checked at load; decoded by the mixer then, or on its first play
// when it was loaded before the device opened.
class MixClip : public SoundClip {
 public:
  MixClip(std::string p, Mix_Chunk* c) : path(std::move(p)), chunk(c) {}
  // Halts channels still playing it; safe after the device has closed.
  ~MixClip() override {
    if (chunk) mix.Mix_FreeChunk(chunk);
  }
  std::string path;
  Mix_Chunk* chunk;
  bool failed = false;
};

Mix_Chunk* decode(const std::string& path, std::string& error) {
  std::string bytes, why;
  if (!readAssetFile(path, bytes, 64u << 20, why)) {
    error = "cannot load sound " + path + ": " + why;
    return nullptr;
  }
  SDL_RWops* file = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  Mix_Chunk* chunk = file ? mix.Mix_LoadWAV_RW(file, 1) : nullptr;
  if (!chunk) error = "cannot load sound " + path + ": " + SDL_GetError();
  return chunk;
}

}  // namespace

SdlAudio::SdlAudio(Open when) {
  if (when == Open::Now) open();
}

void SdlAudio::open() {
  if (tried_) return;
  tried_ = true;
  std::string why;
  if (!loadMixer(why)) {
    std::fprintf(stderr, "gravelpup: no sound mixer (%s); running silent\n", why.c_str());
    return;
  }
  {
    QuietStderr quiet;
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!subsystem_) {
      why = SDL_GetError();
    } else if (mix.Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      why = SDL_GetError();
    } else {
      open_ = true;
      mix.Mix_AllocateChannels(16);
      if (paused_) mix.Mix_Pause(-1);
    }
  }
  if (!open_) std::fprintf(stderr, "gravelpup: no audio device (%s); running silent\n", why.c_str());
}

SdlAudio::~SdlAudio() {
  if (open_) {
    mix.Mix_HaltChannel(-1);
    mix.Mix_CloseAudio();
  }
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<SoundClip> SdlAudio::load(const std::string& path, std::string& error) {
  // Checked with or without sound, so a broken asset is always reported and a
  // lying file never reaches the mixer.
  if (!checkWavFile(path, error)) return nullptr;
  if (open_) {
    Mix_Chunk* chunk = decode(path, error);
    if (!chunk) return nullptr;
    return std::make_unique<MixClip>(path, chunk);
  }
  if (tried_) return std::make_unique<SoundClip>();  // silent for good
  return std::make_unique<MixClip>(path, nullptr);
}

void SdlAudio::play(SoundClip& clip) {
  if (!open_) return;
  auto* c = dynamic_cast<MixClip*>(&clip);
  if (!c || c->failed) return;
  if (!c->chunk) {
    std::string error;
    c->chunk = decode(c->path, error);
    if (!c->chunk) {
      c->failed = true;
      std::fprintf(stderr, "gravelpup: %s\n", error.c_str());
      return;
    }
  }
  mix.Mix_PlayChannelTimed(-1, c->chunk, 0, -1);  // -1: every channel busy
}

void SdlAudio::stopAll() {
  if (open_) mix.Mix_HaltChannel(-1);
}

void SdlAudio::setPaused(bool paused) {
  paused_ = paused;
  if (!open_) return;
  if (paused)
    mix.Mix_Pause(-1);
  else
    mix.Mix_Resume(-1);
}

}  // namespace gp
