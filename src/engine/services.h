// Platform services the engine calls out to: sound, system facts, URLs, closing.
#pragma once

#include <memory>
#include <string>

namespace gp {

class SoundClip {
 public:
  virtual ~SoundClip() = default;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // nullptr and a message when the file cannot be decoded.
  virtual std::unique_ptr<SoundClip> load(const std::string& path, std::string& error) = 0;
  // Plays once on any free channel.
  virtual void play(SoundClip& clip) = 0;
  virtual void stopAll() = 0;
  virtual void setPaused(bool paused) = 0;
};

struct SystemInfo {
  std::string platformName = "Linux";  // "Android", "iPhone OS", "Linux", ...
  std::string platformVersion;
  std::string localeIdentifier = "en_US";
  std::string languageCode = "en";
  std::string model;
  int screenPixelHeight = 720;
  std::string appVersion;  // given by the game (its config's version)
};

class PlatformServices {
 public:
  virtual ~PlatformServices() = default;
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
