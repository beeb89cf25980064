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
};

// "de_DE.UTF-8@euro" -> id "de_DE", language "de"; false for "C", "POSIX" and junk.
bool parsePosixLocale(const std::string& value, std::string& id, std::string& language);

// Platform, locale (first preferred locale, else $LANG, else en_US), model and
// the height in pixels of the screen `window` is on (the first screen when null).
SystemInfo querySystemInfo(SDL_Window* window);

}  // namespace gp
