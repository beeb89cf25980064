// A scene's sounds: loaded together when the scene is built, played by file
// name, stopped and released together when it leaves. Releasing twice, or
// playing a name that was never loaded (or is released), does nothing.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/engine.h"

namespace gp::kit {

inline constexpr const char* kButtonSound = "button.wav";

class SoundList {
 public:
  explicit SoundList(Engine& engine) : engine_(engine) {}
  ~SoundList() { release(); }
  SoundList(const SoundList&) = delete;
  SoundList& operator=(const SoundList&) = delete;

  // Loads each file in turn (a name already loaded is not loaded again).
  void load(std::span<const std::string> files);
  void load(std::initializer_list<const char*> files);
  void play(std::string_view file) const;
  bool loaded(std::string_view file) const;
  size_t size() const { return sounds_.size(); }
  // Stops all sound; the sounds stay loaded.
  void stop() const { engine_.stopAllSounds(); }
  // Releases every sound (without stopping anything).
  void release();
  // The usual leave: stop all sound, then release.
  void stopAndRelease() {
    stop();
    release();
  }

 private:
  void loadOne(const std::string& file);

  Engine& engine_;
  std::vector<std::pair<std::string, SoundId>> sounds_;
};

}  // namespace gp::kit
