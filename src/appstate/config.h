// Build flags and the fixed display configuration.
#pragma once

#include <string>

namespace gp::appstate {

inline constexpr const char* kAppName = "Gravelpup";
// Both from the build (the top of debian/changelog, and CMakeLists.txt).
inline constexpr const char* kAppVersion = GP_APP_VERSION;
inline constexpr const char* kAppId = GP_APP_ID;
inline constexpr const char* kAppFolder = "gravelpup";  // the per-user data folder's name
inline constexpr const char* kBuildMode = "release";

// The target of the desktop and browser editions, and the game's default: no
// store at all (`freeapp`). The store targets stay for builds that name them.
inline constexpr const char* kDefaultTarget = "freeapp";

// Which store the build targets; exactly one store flag is set.
struct BuildFlags {
  bool googleapp = false;
  bool appleapp = false;
  bool amazonapp = false;
  bool nookapp = false;
  bool samsungapp = false;
  bool windowsapp = false;
  bool otherapp = false;
  bool freeapp = false;  // no promotion notice, no rating prompt, no store or social links
  bool googleplus = false;

  // The flag of that name; an unknown name yields no flag at all (reported
  // by the caller).
  static BuildFlags forStore(const std::string& store, bool googleplus);
  bool valid() const {
    return googleapp || appleapp || amazonapp || nookapp || samsungapp || windowsapp || otherapp || freeapp;
  }
  // A store target: the title has its notice and rating prompt, the parents'
  // corner its store buttons (which may open nothing, as `otherapp`'s).
  bool hasStore() const { return !freeapp; }
  // The notice shows (when not removed for good).
  bool promotes() const { return hasStore() && !otherapp; }
  // Every store but Apple's hands the back key to the app.
  bool handlesBackKey() const {
    return amazonapp || nookapp || googleapp || otherapp || samsungapp || windowsapp || freeapp;
  }
};

}  // namespace gp::appstate
