#include "backend/sdl/sdl_platform.h"

#include "backend/desktop/system_facts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace gp {
namespace {

// Only a scheme and printable characters; the address goes to exec, never a shell.
bool plausibleUrl(const std::string& url) {
  const size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  for (size_t i = 0; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace

void SdlPlatform::openUrl(const std::string& url) {
  if (!plausibleUrl(url)) {
    std::fprintf(stderr, "gravelpup: not opening malformed address \"%s\"\n", url.c_str());
    return;
  }
  if (SDL_OpenURL(url.c_str()) != 0)
    std::fprintf(stderr, "gravelpup: cannot open %s: %s\n", url.c_str(), SDL_GetError());
}

void SdlPlatform::setWindow(SDL_Window* window) {
  window_ = window;
  if (kiosk_) applyKiosk();
}

void SdlPlatform::setKioskMode(bool on) {
  kiosk_ = on;
  applyKiosk();
}

void SdlPlatform::applyKiosk() {
  if (!window_) return;
  if (kiosk_ && SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    std::fprintf(stderr, "gravelpup: cannot go full screen: %s\n", SDL_GetError());
  SDL_SetWindowKeyboardGrab(window_, kiosk_ ? SDL_TRUE : SDL_FALSE);
}

SystemInfo querySystemInfo(SDL_Window* window, const std::string& lang) {
  SystemInfo info = desktopSystemInfo(lang);
  info.platformName = SDL_GetPlatform();
  SDL_DisplayMode mode{};
  const int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
  if (SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.h > 0) info.screenPixelHeight = mode.h;
  return info;
}

}  // namespace gp
