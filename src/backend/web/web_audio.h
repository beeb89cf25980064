// Sound through Web Audio: the page decodes each clip once and plays it on
// a buffer source of its own; nothing sounds before the first touch.
#pragma once

#include "engine/services.h"

namespace gp {

class WebAudio : public AudioDevice {
 public:
  std::unique_ptr<SoundClip> load(const std::string& path, std::string& error) override;
  void play(SoundClip& clip) override;
  void stopAll() override;
  void setPaused(bool paused) override;

 private:
  int nextId_ = 1;
};

}  // namespace gp
