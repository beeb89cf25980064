/*
 * Turns a locale string into an identifier and a language code, and fills a SystemInfo with them.
 * parsePosixLocale takes the string apart; localeFromEnvironment picks which variable's text to
 * hand it, and desktopSystemInfo chooses between a given locale and the environment. The output
 * strings are written only once a parse has succeeded, so a rejected candidate leaves no trace for
 * the next one.
 */
#include "backend/desktop/system_facts.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdlib>
#include <vector>

namespace gp {
namespace {

// The cast keeps bytes above 0x7F from reaching isalpha as negative numbers, for which it is
// undefined; lower and upper cast for the same reason.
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

}  // namespace

bool parsePosixLocale(const std::string& value, std::string& id, std::string& language) {
  const std::string v = value.substr(0, value.find_first_of(".@"));
  std::vector<std::string> parts;
  // An empty value still yields one empty part, so parts[0] exists below.
  for (size_t start = 0;;) {
    const size_t sep = v.find_first_of("_-", start);
    parts.push_back(v.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
    if (sep == std::string::npos) break;
    start = sep + 1;
  }
  const std::string& lang = parts[0];
  // The length refuses "C" and "POSIX"; the comparison refuses "DE", since a language must come in
  // lower case.
  if (!allLetters(lang, 2, 3) || lower(lang) != lang) return false;
  std::string script, country;
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    // A script counts only ahead of the country. Parts that fit neither, such as digits, are
    // skipped without failing the parse.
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
  // The first non-empty variable decides, even if its text turns out not to parse.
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
      // After a trailing colon start equals the size, where substr still gives an empty entry,
      // which is skipped.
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

SystemInfo desktopSystemInfo(const std::string& lang) {
  SystemInfo info;
  utsname un{};
  if (uname(&un) == 0) info.platformVersion = un.release;
  info.model = "PC";
  const bool found = lang.empty() ? localeFromEnvironment([](const char* n) -> const char* { return std::getenv(n); },
                                                          info.localeIdentifier, info.languageCode)
                                  : parsePosixLocale(lang, info.localeIdentifier, info.languageCode);
  // A given `lang` that does not parse ends here too; the environment is not tried for it.
  if (!found) {
    info.localeIdentifier = "en_US";
    info.languageCode = "en";
  }
  return info;
}

}  // namespace gp
