// The settings box "settings": its four keys and the parents' settings.
#pragma once

#include <string>

#include "engine/box_store.h"

namespace gp::storage {

inline constexpr const char* kBoxName = "settings";
inline constexpr const char* kPuzzlePlace = "puzzleplace";
inline constexpr const char* kAdsActive = "adsactive6";
inline constexpr const char* kShowRatingsPopup = "showratingspopup";
inline constexpr const char* kRatingData = "ratingData";
// The parents' settings. They are written only when a parent changes them, so
// a box without them (an older one, or a first launch) reads the defaults.
inline constexpr const char* kSoundOn = "soundon";
inline constexpr const char* kEasyPlacing = "easyplacing";
inline constexpr const char* kKioskMode = "kioskmode";
inline constexpr const char* kSwitchPlay = "switchplay";
// Switch play's pace: whole seconds per highlighted item, one of these.
inline constexpr const char* kSwitchPace = "switchpace";
inline constexpr int kSwitchPaceMin = 1, kSwitchPaceMax = 3, kDefaultSwitchPace = 2;
bool validSwitchPace(const nlohmann::json& v);

// Typed view of the box. A stored value of the wrong type counts as missing:
// it reads as the key's default, and writeDefaults replaces it. Setters only
// write; callers save.
class Settings {
 public:
  explicit Settings(Box& box) : box_(box) {}
  // Start-up: the defaults in their order, `puzzleplace` reset to 100.
  void writeDefaults();
  double puzzleplace() const;
  bool adsactive6() const;
  bool showratingspopup() const;
  std::string ratingData() const;
  // Each reads `fallback` when the box holds no choice of the player's.
  bool soundOn(bool fallback = true) const;
  bool easyPlacing(bool fallback = false) const;
  bool kioskMode(bool fallback = false) const;
  bool switchPlay(bool fallback = false) const;
  int switchPace(int fallback = kDefaultSwitchPace) const;
  void setPuzzleplace(double x);
  void setAdsactive6(bool on);
  void setShowratingspopup(bool on);
  void setRatingData(const std::string& v);
  void setSoundOn(bool on);
  void setEasyPlacing(bool on);
  void setKioskMode(bool on);
  void setSwitchPlay(bool on);
  void setSwitchPace(int seconds);
  bool save() { return box_.save(); }
  Box& box() { return box_; }

 private:
  Box& box_;
};

}  // namespace gp::storage
