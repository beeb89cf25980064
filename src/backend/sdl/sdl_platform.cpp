#include "backend/sdl/sdl_platform.h"

#include <dlfcn.h>
#include <sys/utsname.h>

#include <SDL_syswm.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace gp {
namespace {

bool allLetters(const std::string& s, size_t minLen, size_t maxLen) {
  if (s.size() < minLen || s.size() > maxLen) return false;
  for (char c : s)
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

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
  if (kiosk_) applyKiosk();
}

void SdlPlatform::setFullscreen(bool on) {
  if (!window_ || on == fullscreen_) return;
  if (!bare_) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      std::fprintf(stderr, "gravelpup: cannot switch full screen: %s\n", SDL_GetError());
      return;
    }
  } else if (on) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect screen{};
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
  fullscreen_ = on;
}

void SdlPlatform::setKioskMode(bool on) {
  kiosk_ = on;
  applyKiosk();
}

void SdlPlatform::applyKiosk() {
  if (!window_) return;
  if (kiosk_) setFullscreen(true);
  SDL_SetWindowKeyboardGrab(window_, kiosk_ ? SDL_TRUE : SDL_FALSE);
}

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// Xlib as SDL has loaded it (the game does not link it), for an X11 window;
// null otherwise. dlclose the handle after use.
void* x11For(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
}

}  // namespace
#endif

bool windowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  void* x11 = x11For(window, info);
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
    const Atom check = internAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    runs = false;
    if (check != None) {
      Atom type = None;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      if (getProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type, &format, &items, &after,
                      &data) == Success)
        runs = items == 1;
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

bool parsePosixLocale(const std::string& value, std::string& id, std::string& language) {
  const std::string v = value.substr(0, value.find_first_of(".@"));
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t sep = v.find_first_of("_-", start);
    parts.push_back(v.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
    if (sep == std::string::npos) break;
    start = sep + 1;
  }
  const std::string& lang = parts[0];
  if (!allLetters(lang, 2, 3) || lower(lang) != lang) return false;
  std::string script, country;
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    if (script.empty() && country.empty() && allLetters(p, 4, 4))
      script = upper(p.substr(0, 1)) + lower(p.substr(1));
    else if (country.empty() && allLetters(p, 2, 3))
      country = upper(p);
  }
  if (lang == "zh" && script.empty()) {
    if (country == "CN" || country == "SG") script = "Hans";
    else if (country == "TW" || country == "HK" || country == "MO") script = "Hant";
  }
  language = lang;
  id = lang;
  if (!script.empty()) id += "_" + script;
  if (!country.empty()) id += "_" + country;
  return true;
}

bool localeFromEnvironment(const char* (*getenv)(const char*), std::string& id, std::string& language) {
  std::string locale;
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = getenv(var); v && *v) {
      locale = v;
      break;
    }
  const std::string base = locale.substr(0, locale.find_first_of(".@"));
  const bool plain = base.empty() || base == "C" || base == "POSIX";
  if (!plain)
    if (const char* list = getenv("LANGUAGE"); list && *list) {
      const std::string all = list;
      for (size_t start = 0; start <= all.size();) {
        const size_t colon = all.find(':', start);
        const std::string entry = all.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!entry.empty() && parsePosixLocale(entry, id, language)) return true;
        if (colon == std::string::npos) break;
        start = colon + 1;
      }
    }
  return !plain && parsePosixLocale(locale, id, language);
}

SystemInfo querySystemInfo(SDL_Window* window, const std::string& lang) {
  SystemInfo info;
  info.platformName = SDL_GetPlatform();
  utsname un{};
  if (uname(&un) == 0) info.platformVersion = un.release;
  info.model = "PC";

  const bool found = lang.empty() ? localeFromEnvironment([](const char* n) -> const char* { return std::getenv(n); },
                                                          info.localeIdentifier, info.languageCode)
                                  : parsePosixLocale(lang, info.localeIdentifier, info.languageCode);
  if (!found) {
    info.localeIdentifier = "en_US";
    info.languageCode = "en";
  }
  SDL_DisplayMode mode{};
  const int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
  if (SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.h > 0) info.screenPixelHeight = mode.h;
  return info;
}

}  // namespace gp
