// Sound effects over SDL_mixer; silent when no audio device can be opened.
#pragma once

#include <memory>
#include <string>

#include "engine/services.h"

namespace gp {

class SdlAudio : public AudioDevice {
 public:
  // Opens the device (44.1 kHz, 16 channels). Without one it stays silent and
  // says so once on stderr.
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool silent() const { return !open_; }

  std::unique_ptr<SoundClip> load(const std::string& path, std::string& error) override;
  void play(SoundClip& clip) override;
  void stopAll() override;
  void setPaused(bool paused) override;

 private:
  bool subsystem_ = false;
  bool open_ = false;
};

}  // namespace gp
