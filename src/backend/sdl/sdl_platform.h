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

  // Full screen on the window's display. Under a window manager that is the
  // desktop's full screen; on a bare X display (no window manager to honour
  // it) a borderless window moved and sized over the whole display.
  void setFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }

 private:
  void applyKiosk();
  SDL_Window* window_ = nullptr;
  bool kiosk_ = false;
  bool fullscreen_ = false;
  bool bare_ = false;        // no window manager on the window's display
  SDL_Rect windowed_{};      // where a bare full screen came from
};

// False only when the window is on an X display on which no window manager
// runs (no _NET_SUPPORTING_WM_CHECK on the root window).
bool windowManagerRuns(SDL_Window* window);

// The desktop's facts (desktopSystemInfo: locale from `lang` or the
// environment, kernel release, model), SDL's platform name and the height in
// pixels of the screen `window` is on (the first screen when null).
SystemInfo querySystemInfo(SDL_Window* window, const std::string& lang = {});

}  // namespace gp
