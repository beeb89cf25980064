// Fuzz target: the locale string parser and the environment rule over it.
// The input is split at NUL bytes into LANGUAGE, LC_ALL, LC_MESSAGES, LANG.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "backend/desktop/system_facts.h"

namespace {

std::string vars[4];

// Stands in for getenv over vars. An empty variable reads as unset.
const char* env(const char* name) {
  static const char* const names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  for (int i = 0; i < 4; ++i)
    if (std::strcmp(name, names[i]) == 0) return vars[i].empty() ? nullptr : vars[i].c_str();
  return nullptr;
}

// The language must be two or three characters and begin the id, so the character check over the
// id covers both.
bool plausible(const std::string& id, const std::string& language) {
  if (language.size() < 2 || language.size() > 3 || id.compare(0, language.size(), language) != 0) return false;
  for (char c : id)
    if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  std::string id, language;
  if (gp::parsePosixLocale(all, id, language) && !plausible(id, language)) __builtin_trap();
  size_t at = 0;
  for (auto& v : vars) {
    const size_t end = std::min(all.find('\0', at), all.size());
    // With "de", NUL, "fr" the first two variables get "de" and "fr", then at is 6, past the size
    // of 5. The test keeps substr from throwing there, and the remaining variables become empty.
    v = at <= all.size() ? all.substr(at, end - at) : std::string();
    at = end + 1;
  }
  // Cleared so that the second check sees nothing left from the first parse.
  id.clear();
  language.clear();
  if (gp::localeFromEnvironment(env, id, language) && !plausible(id, language)) __builtin_trap();
  return 0;
}
