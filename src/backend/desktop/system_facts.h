// What a POSIX desktop tells of itself: the locale its programs use, the
// kernel release.
#pragma once

#include <string>

#include "engine/services.h"

namespace gp {

// "de_DE.UTF-8@euro" -> id "de_DE", language "de"; false for "C", "POSIX" and junk.
// Chinese gets its script: "zh_CN" and "zh_SG" -> "zh_Hans_CN", "zh_Hans_SG";
// "zh_TW", "zh_HK", "zh_MO" -> "zh_Hant_TW", ...; a script given stays
// ("zh-Hant" -> "zh_Hant"). '-' and '_' both separate the parts.
bool parsePosixLocale(const std::string& value, std::string& id, std::string& language);

// The locale a desktop program uses for its messages, as gettext reads it:
// the first usable entry of the colon list $LANGUAGE, unless the locale from
// $LC_ALL, else $LC_MESSAGES, else $LANG is unset, "C" or "POSIX"; then that
// locale itself. False when nothing usable is set.
bool localeFromEnvironment(const char* (*getenv)(const char*), std::string& id, std::string& language);

// The locale (`lang` when given, else the environment as above, else en_US),
// the kernel release as the platform version, and "PC" as the model; the
// window library adds the platform's name and the screen.
SystemInfo desktopSystemInfo(const std::string& lang = {});

}  // namespace gp
