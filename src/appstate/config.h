// Build flags and the fixed display configuration.
#pragma once

#include <string>

namespace gp::appstate {

inline constexpr const char* kAppName = "Gravelpup";
inline constexpr const char* kAppVersion = "1.53";
inline constexpr const char* kAppFolder = "gravelpup";  // the per-user data folder's name
inline constexpr const char* kBuildMode = "release";

// Which store the build targets; exactly one store flag is set.
struct BuildFlags {
  bool googleapp = false;
  bool appleapp = false;
  bool amazonapp = false;
  bool nookapp = false;
  bool samsungapp = false;
  bool windowsapp = false;
  bool otherapp = false;
  bool googleplus = false;

  // This build is a Google Play build; another store can be chosen by name.
  // An unknown name yields no flag at all (reported by the caller).
  static BuildFlags forStore(const std::string& store, bool googleplus);
  bool valid() const {
    return googleapp || appleapp || amazonapp || nookapp || samsungapp || windowsapp || otherapp;
  }
  // Every store but Apple's hands the back key to the app.
  bool handlesBackKey() const {
    return amazonapp || nookapp || googleapp || otherapp || samsungapp || windowsapp;
  }
};

}  // namespace gp::appstate
