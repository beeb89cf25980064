/*
 * Maps a store's name to its flag by exact, case-sensitive match.
 */
#include "appstate/config.h"

namespace gp::appstate {

BuildFlags BuildFlags::forStore(const std::string& store, bool googleplus) {
  BuildFlags f;
  if (store == "googleapp") f.googleapp = true;
  else if (store == "appleapp") f.appleapp = true;
  else if (store == "amazonapp") f.amazonapp = true;
  else if (store == "nookapp") f.nookapp = true;
  else if (store == "samsungapp") f.samsungapp = true;
  else if (store == "windowsapp") f.windowsapp = true;
  else if (store == "otherapp") f.otherapp = true;
  else if (store == "freeapp") f.freeapp = true;
  // Independent of the store and not counted by valid(), so an unknown store stays invalid even
  // with googleplus set.
  f.googleplus = googleplus;
  return f;
}

}  // namespace gp::appstate
