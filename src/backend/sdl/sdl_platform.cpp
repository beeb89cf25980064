/*
 * Carries out the engine's requests to the desktop: opening addresses, full screen and kiosk mode,
 * and gathers facts about the system. SdlPlatform borrows the window through setWindow(), which
 * also finds out whether a window manager runs; that answer picks between SDL's full screen and a
 * borderless window sized by hand. Kiosk mode is remembered without a window and applied once one
 * is set.
 */
#include "backend/sdl/sdl_platform.h"

#include <dlfcn.h>

#include "backend/desktop/system_facts.h"

#include <SDL_syswm.h>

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
  // Unsigned matters here: as signed chars, UTF-8 bytes above 0x7f would be negative and count as
  // control characters.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace

void SdlPlatform::openUrl(const std::string& url) {
  if (kiosk_) return;  // the engine refuses first; a browser never opens over a kiosk
  if (!plausibleUrl(url)) {
    std::fprintf(stderr, "gravelpup: not opening malformed address \"%s\"\n", url.c_str());
    return;
  }
  if (SDL_OpenURL(url.c_str()) != 0)
    std::fprintf(stderr, "gravelpup: cannot open %s: %s\n", url.c_str(), SDL_GetError());
}

void SdlPlatform::setWindow(SDL_Window* window) {
  window_ = window;
  bare_ = window && !windowManagerRuns(window);
  // setKioskMode() may have come before the window, when applyKiosk() could do nothing.
  if (kiosk_) applyKiosk();
}

void SdlPlatform::setFullscreen(bool on) {
  // The repeat check also protects windowed_: a second switch on would save the full-screen
  // rectangle as the place to return to.
  if (!window_ || on == fullscreen_) return;
  if (!bare_) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      std::fprintf(stderr, "gravelpup: cannot switch full screen: %s\n", SDL_GetError());
      return;
    }
  } else if (on) {
    // Saved before anything is moved, since the way back reads the position and size from here.
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect screen{};
    // The display index is -1 on error; the first display is taken then.
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0) {
      std::fprintf(stderr, "gravelpup: cannot switch full screen: %s\n", SDL_GetError());
      return;
    }
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
    SDL_RaiseWindow(window_);
  } else {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
  // Reached only when the switch went through; the error returns leave the flag alone, so a later
  // call tries again.
  fullscreen_ = on;
}

void SdlPlatform::setKioskMode(bool on) {
  kiosk_ = on;
  applyKiosk();
}

void SdlPlatform::applyKiosk() {
  if (!window_) return;
  if (kiosk_) setFullscreen(true);
  // Leaving kiosk mode gives the keyboard back but keeps the window full screen.
  SDL_SetWindowKeyboardGrab(window_, kiosk_ ? SDL_TRUE : SDL_FALSE);
}

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// Xlib as SDL has loaded it (the game does not link it), for an X11 window;
// null otherwise. dlclose the handle after use.
void* x11For(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  // RTLD_NOLOAD gives a handle only if the library is already in the process, yet still counts a
  // reference, hence the dlclose.
  return dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
}

}  // namespace
#endif

bool windowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  void* x11 = x11For(window, info);
  // Not X11, or Xlib not to be had: taken as managed, so setFullscreen() uses SDL's own way.
  if (!x11) return true;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                              unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  auto internAtom = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
  auto getProperty = reinterpret_cast<GetProperty>(dlsym(x11, "XGetWindowProperty"));
  auto xfree = reinterpret_cast<Free>(dlsym(x11, "XFree"));
  bool runs = true;
  if (internAtom && getProperty && xfree) {
    Display* d = info.info.x11.display;
    // True means only if it exists: the atom is None when nobody on this X server has ever named
    // it, so no manager has announced itself.
    const Atom check = internAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    runs = false;
    if (check != None) {
      Atom type = None;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      // Asks for a single item. A property that is not there still returns Success, but with no
      // items, so the count decides.
      if (getProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type, &format, &items, &after,
                      &data) == Success)
        runs = items == 1;
      // Xlib allocated the value, so its own XFree must release it, before the library handle is
      // closed.
      if (data) xfree(data);
    }
  }
  dlclose(x11);
  return runs;
#else
  (void)window;
  return true;
#endif
}

SystemInfo querySystemInfo(SDL_Window* window, const std::string& lang) {
  SystemInfo info = desktopSystemInfo(lang);
  info.platformName = SDL_GetPlatform();
  SDL_DisplayMode mode{};
  const int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
  // On failure the height desktopSystemInfo() gave is kept.
  if (SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.h > 0) info.screenPixelHeight = mode.h;
  return info;
}

}  // namespace gp
