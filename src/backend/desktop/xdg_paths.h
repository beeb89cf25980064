// The desktop's per-user folders, as the XDG base directory rules give them.
#pragma once

#include <filesystem>
#include <string>

namespace gp {

// The user's home: $HOME when absolute, else the user database's; empty when
// neither gives an absolute folder (never the current one).
std::filesystem::path userHome();

// The per-user data folder of the app whose folder name is `app`:
// $XDG_DATA_HOME/APP, else HOME/.local/share/APP; empty without a home.
std::filesystem::path userDataFolder(const std::string& app);

// The per-user runtime folder for `app` (sockets, locks of one session):
// $XDG_RUNTIME_DIR/APP, else /tmp/APP-UID.
std::filesystem::path userRuntimeFolder(const std::string& app);

}  // namespace gp
