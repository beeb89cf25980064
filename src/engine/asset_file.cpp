/*
 * Checks a name part by part between slashes: "a/../b" is refused, while "a..b" passes because
 * only a whole ".." counts.
 */
#include "engine/asset_file.h"

namespace gp {

bool assetNameInside(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) return false;
  size_t at = 0;
  while (at <= name.size()) {
    size_t end = name.find('/', at);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(at, end - at) == "..") return false;
    at = end + 1;
  }
  return true;
}

}  // namespace gp
