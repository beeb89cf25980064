#include "backend/desktop/xdg_paths.h"

#include <unistd.h>

#include <cstdlib>

namespace gp {

namespace fs = std::filesystem;

fs::path userDataFolder(const std::string& app) {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && fs::path(x).is_absolute()) return fs::path(x) / app;
  if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local" / "share" / app;
  return app + "-data";
}

fs::path userRuntimeFolder(const std::string& app) {
  if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x && fs::path(x).is_absolute()) return fs::path(x) / app;
  return fs::path("/tmp") / (app + "-" + std::to_string(::getuid()));
}

}  // namespace gp
