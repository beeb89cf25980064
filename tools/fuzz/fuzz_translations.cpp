// Fuzz target: the translation table loader and its lookups.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/translations.h"

// Loads the bytes as a translation table, traps on a failure without a reason, then exercises
// lookups.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gp::text::Translations t;
  const auto r = t.loadText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!r.ok && r.error.empty()) __builtin_trap();
  // Runs after a failed load too, over whatever the table then holds.
  for (const auto& [key, texts] : t.table()) (void)t.lookup(key, "de");
  (void)t.lookup("Back", "en");
  return 0;
}
