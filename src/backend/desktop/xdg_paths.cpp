/*
 * Builds per-user folder paths from environment variables, passing over relative ones, with the
 * user database or /tmp behind them. It only makes paths: no folder is created or looked for.
 */
#include "backend/desktop/xdg_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace gp {

namespace fs = std::filesystem;

fs::path userHome() {
  if (const char* h = std::getenv("HOME"); h && fs::path(h).is_absolute()) return h;
  // HOME unset, empty or relative: the user database's.
  std::vector<char> buf(16384);
  // getpwuid_r returns 0 with `found` null when the user has no entry. pw_dir points into buf, so
  // the return copies it into a path before buf goes.
  passwd pw{}, *found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
      fs::path(found->pw_dir).is_absolute())
    return found->pw_dir;
  return {};
}

fs::path userDataFolder(const std::string& app) {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && fs::path(x).is_absolute()) return fs::path(x) / app;
  const fs::path home = userHome();
  return home.empty() ? fs::path() : home / ".local" / "share" / app;
}

fs::path userRuntimeFolder(const std::string& app) {
  if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x && fs::path(x).is_absolute()) return fs::path(x) / app;
  return fs::path("/tmp") / (app + "-" + std::to_string(::getuid()));
}

}  // namespace gp
