// The settings box "settings" and its four keys.
#pragma once

#include <string>

#include "engine/box_store.h"

namespace gp::storage {

inline constexpr const char* kBoxName = "settings";
inline constexpr const char* kPuzzlePlace = "puzzleplace";
inline constexpr const char* kAdsActive = "adsactive6";
inline constexpr const char* kShowRatingsPopup = "showratingspopup";
inline constexpr const char* kRatingData = "ratingData";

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
  void setPuzzleplace(double x);
  void setAdsactive6(bool on);
  void setShowratingspopup(bool on);
  void setRatingData(const std::string& v);
  bool save() { return box_.save(); }
  Box& box() { return box_; }

 private:
  Box& box_;
};

}  // namespace gp::storage
