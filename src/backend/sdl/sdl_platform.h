// System facts and outward links on a desktop.
#pragma once

#include <string>

#include <SDL.h>

#include "engine/services.h"

namespace gp {

// Opens fixed addresses with the desktop's URL handler (no shell involved).
class SdlPlatform : public PlatformServices {
 public:
  void openUrl(const std::string& url) override;
  // Kiosk mode: the window fullscreen and holding the keyboard (where the
  // window system lets it), so system shortcuts reach the game, not the desktop.
  void setKioskMode(bool on) override;
  bool kioskMode() const { return kiosk_; }
  void setWindow(SDL_Window* window);

 private:
  void applyKiosk();
  SDL_Window* window_ = nullptr;
  bool kiosk_ = false;
};

// The desktop's facts (desktopSystemInfo: locale from `lang` or the
// environment, kernel release, model), SDL's platform name and the height in
// pixels of the screen `window` is on (the first screen when null).
SystemInfo querySystemInfo(SDL_Window* window, const std::string& lang = {});

}  // namespace gp
