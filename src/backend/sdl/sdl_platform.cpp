#include "backend/sdl/sdl_platform.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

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
  if (!plausibleUrl(url)) {
    std::fprintf(stderr, "gravelpup: not opening malformed address \"%s\"\n", url.c_str());
    return;
  }
  if (SDL_OpenURL(url.c_str()) != 0)
    std::fprintf(stderr, "gravelpup: cannot open %s: %s\n", url.c_str(), SDL_GetError());
}

bool parsePosixLocale(const std::string& value, std::string& id, std::string& language) {
  std::string v = value.substr(0, value.find_first_of(".@"));
  const size_t sep = v.find_first_of("_-");
  std::string lang = v.substr(0, sep);
  std::string country = sep == std::string::npos ? "" : v.substr(sep + 1);
  if (!allLetters(lang, 2, 3) || lower(lang) != lang) return false;
  if (!country.empty() && !allLetters(country, 2, 3)) country.clear();
  language = lang;
  id = country.empty() ? lang : lang + "_" + upper(country);
  return true;
}

SystemInfo querySystemInfo(SDL_Window* window) {
  SystemInfo info;
  info.platformName = SDL_GetPlatform();
  utsname un{};
  if (uname(&un) == 0) info.platformVersion = un.release;
  info.model = "PC";

  bool found = false;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales[0].language) {
      std::string v = locales[0].language;
      if (locales[0].country) v += std::string("_") + locales[0].country;
      found = parsePosixLocale(v, info.localeIdentifier, info.languageCode);
    }
    SDL_free(locales);
  }
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (found) break;
    if (const char* v = std::getenv(var); v && *v) found = parsePosixLocale(v, info.localeIdentifier, info.languageCode);
  }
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
