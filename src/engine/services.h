// Platform services the engine calls out to: sound, system facts, URLs and
// prompts. Each platform implements them in its backend and hands them to the
// engine in EngineServices; every call runs on the game's thread.
#pragma once

#include <memory>
#include <string>

namespace gp {

class SoundClip {
 public:
  virtual ~SoundClip() = default;
};

// Plays short sounds. A device that cannot play (no sound hardware, a
// browser before the first touch) still loads and checks sounds and stays
// silent; it never fails the game.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // The sound at `path` (AssetSource::locate), checked now; nullptr and a
  // message when it cannot be decoded.
  virtual std::unique_ptr<SoundClip> load(const std::string& path, std::string& error) = 0;
  // Plays once on any free channel; nothing when every channel is busy.
  virtual void play(SoundClip& clip) = 0;
  virtual void stopAll() = 0;
  // Paused sounds resume where they were.
  virtual void setPaused(bool paused) = 0;
};

// What the device says of itself, read once at start by the platform.
struct SystemInfo {
  std::string platformName = "Linux";  // "Android", "iPhone OS", "Linux", ...
  std::string platformVersion;
  std::string localeIdentifier = "en_US";
  std::string languageCode = "en";
  std::string model;
  int screenPixelHeight = 720;
  std::string appVersion;  // given by the game (its config's version)
  // What the platform can do: close the app (a web page cannot close itself),
  // and hold the screen and keyboard for "stay in the game".
  bool canClose = true;
  bool canStayInGame = true;
};

// What the game asks of the system beyond drawing and sound. Each call
// returns at once; what it starts (a browser page, a store prompt) runs on its
// own, and one that is not possible on the platform does nothing.
class PlatformServices {
 public:
  virtual ~PlatformServices() = default;
  // Opens a fixed address with the system's handler, never through a shell.
  virtual void openUrl(const std::string& url) = 0;
  virtual void showReviewPrompt() {}
  // The Nook store's rate-app prompt for a product number.
  virtual void showNookRatePrompt(const std::string& /*productNumber*/) {}
  virtual void hideStatusBar() {}
  // Kiosk mode: fullscreen, keyboard held by the window where the window
  // system allows it, and no leaving but through the game.
  virtual void setKioskMode(bool /*on*/) {}
};

}  // namespace gp
