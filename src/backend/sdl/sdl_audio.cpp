#include "backend/sdl/sdl_audio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <SDL.h>
#include <SDL_mixer.h>

#include "backend/headless/headless.h"

namespace gp {
namespace {

class MixClip : public SoundClip {
 public:
  explicit MixClip(Mix_Chunk* c) : chunk(c) {}
  // Halts channels still playing it; safe after the device has closed.
  ~MixClip() override { Mix_FreeChunk(chunk); }
  Mix_Chunk* chunk;
};

// Silences stderr for its lifetime: sound libraries (ALSA above all) print
// several lines of their own while SDL probes for a device.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

SdlAudio::SdlAudio() {
  std::string why;
  {
    QuietStderr quiet;
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!subsystem_) {
      why = SDL_GetError();
    } else if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      why = Mix_GetError();
    } else {
      open_ = true;
      Mix_AllocateChannels(16);
    }
  }
  if (!open_) std::fprintf(stderr, "gravelpup: no audio device (%s); running silent\n", why.c_str());
}

SdlAudio::~SdlAudio() {
  if (open_) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
  }
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<SoundClip> SdlAudio::load(const std::string& path, std::string& error) {
  if (!open_) {
    // Still check the file, so a broken asset is reported with or without sound.
    if (!checkWavFile(path, error)) return nullptr;
    return std::make_unique<SoundClip>();
  }
  // The same check first, so a lying file never reaches the mixer.
  if (!checkWavFile(path, error)) return nullptr;
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (!chunk) {
    error = "cannot load sound " + path + ": " + Mix_GetError();
    return nullptr;
  }
  return std::make_unique<MixClip>(chunk);
}

void SdlAudio::play(SoundClip& clip) {
  if (!open_) return;
  if (auto* c = dynamic_cast<MixClip*>(&clip)) Mix_PlayChannel(-1, c->chunk, 0);  // -1: every channel busy
}

void SdlAudio::stopAll() {
  if (open_) Mix_HaltChannel(-1);
}

void SdlAudio::setPaused(bool paused) {
  if (!open_) return;
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

}  // namespace gp
