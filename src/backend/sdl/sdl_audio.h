// Sound effects over SDL_mixer; silent when no audio device can be opened.
// The mixer library is loaded at run time, when the device opens: it pulls in
// a few dozen codec libraries that the first frame does not need.
#pragma once

#include <memory>
#include <string>

#include "engine/services.h"

namespace gp {

class SdlAudio : public AudioDevice {
 public:
  enum class Open { Now, Later };
  // Opens the device (44.1 kHz, 16 channels) now, or with Later only when
  // open() is called; sounds loaded before then are decoded on their first
  // play. Without a device it stays silent and says so once on stderr.
  explicit SdlAudio(Open when = Open::Now);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Loads the mixer and opens the device; does nothing the second time.
  void open();
  bool silent() const { return !open_; }

  std::unique_ptr<SoundClip> load(const std::string& path, std::string& error) override;
  void play(SoundClip& clip) override;
  void stopAll() override;
  void setPaused(bool paused) override;

 private:
  bool tried_ = false;
  bool subsystem_ = false;
  bool open_ = false;
  bool paused_ = false;
};

}  // namespace gp
