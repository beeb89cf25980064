/*
 * Typed reading and writing of settings held as JSON values in a Box. Getters check the stored
 * type before converting, so a missing or mistyped value gives a fallback instead of throwing. For
 * the parents' settings the caller passes that fallback; the others use the constants below.
 */
#include "storage/settings.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace gp::storage {

namespace {

constexpr double kDefaultPuzzlePlace = 100;
constexpr bool kDefaultAdsActive = true;
constexpr bool kDefaultShowRatingsPopup = false;
constexpr const char* kDefaultRatingData = "0";
constexpr bool kDefaultSoundOn = true;
constexpr bool kDefaultEasyPlacing = false;
constexpr bool kDefaultKioskMode = false;
constexpr bool kDefaultSwitchPlay = false;

// Whole positions are stored as integers, so the file reads "100", not "100.0".
nlohmann::json numberValue(double x) {
  // 100.0 becomes the integer 100, while 100.5 stays a double. Below 1e15 a double holds whole
  // numbers exactly, so the cast loses nothing; the finite test keeps NaN and infinity away from
  // it.
  if (std::isfinite(x) && x == std::floor(x) && std::fabs(x) < 1e15) return int64_t(x);
  return x;
}

}  // namespace

void Settings::writeDefaults() {
  box_.setDefault(kPuzzlePlace, numberValue(kDefaultPuzzlePlace));
  // Set outright as well, so a position stored earlier does not outlive this call.
  box_.set(kPuzzlePlace, numberValue(kDefaultPuzzlePlace));
  box_.setDefault(kAdsActive, kDefaultAdsActive);
  box_.setDefault(kShowRatingsPopup, kDefaultShowRatingsPopup);
  box_.setDefault(kRatingData, kDefaultRatingData);
  // The parents' settings stay unwritten until a parent sets them; one of the
  // wrong type is replaced by its default (and reported) all the same.
  for (const auto& [key, fallback] : {std::pair{kSoundOn, kDefaultSoundOn}, std::pair{kEasyPlacing, kDefaultEasyPlacing},
                                      std::pair{kKioskMode, kDefaultKioskMode}, std::pair{kSwitchPlay, kDefaultSwitchPlay}}) {
    const auto v = box_.get(key);
    // Null means not written yet, and is left so: writing the constant here would hide the
    // fallback the getters are given.
    if (!v.is_null() && !v.is_boolean()) box_.setDefault(key, fallback);
  }
  if (!box_.get(kSwitchPace).is_null()) {
    // The pace needs its own check, since a number of the right type can still be out of range.
    box_.setDefault(kSwitchPace, kDefaultSwitchPace, validSwitchPace,
                    std::to_string(kSwitchPaceMin) + ", " + std::to_string(kDefaultSwitchPace) + " or " +
                        std::to_string(kSwitchPaceMax));
  }
}

bool validSwitchPace(const nlohmann::json& v) {
  // A value written as 2.0 is a float in JSON and is refused, even though it is whole.
  if (!v.is_number_integer()) return false;
  const int64_t n = v.get<int64_t>();
  return n >= kSwitchPaceMin && n <= kSwitchPaceMax;
}

double Settings::puzzleplace() const {
  const auto v = box_.get(kPuzzlePlace);
  // Takes integers and floats alike, as numberValue() may have stored either.
  return v.is_number() ? v.get<double>() : kDefaultPuzzlePlace;
}

bool Settings::adsactive6() const {
  const auto v = box_.get(kAdsActive);
  return v.is_boolean() ? v.get<bool>() : kDefaultAdsActive;
}

bool Settings::showratingspopup() const {
  const auto v = box_.get(kShowRatingsPopup);
  return v.is_boolean() ? v.get<bool>() : kDefaultShowRatingsPopup;
}

std::string Settings::ratingData() const {
  const auto v = box_.get(kRatingData);
  return v.is_string() ? v.get<std::string>() : kDefaultRatingData;
}

namespace {
// Only a real boolean counts as a choice; a stored false wins over a fallback of true.
bool boolOr(const Box& box, const char* key, bool fallback) {
  const auto v = box.get(key);
  return v.is_boolean() ? v.get<bool>() : fallback;
}
}  // namespace

bool Settings::soundOn(bool fallback) const { return boolOr(box_, kSoundOn, fallback); }
bool Settings::easyPlacing(bool fallback) const { return boolOr(box_, kEasyPlacing, fallback); }
bool Settings::kioskMode(bool fallback) const { return boolOr(box_, kKioskMode, fallback); }
bool Settings::switchPlay(bool fallback) const { return boolOr(box_, kSwitchPlay, fallback); }
int Settings::switchPace(int fallback) const {
  const auto v = box_.get(kSwitchPace);
  // Checked on each read, so an out-of-range pace in the box yields the fallback.
  return validSwitchPace(v) ? v.get<int>() : fallback;
}

void Settings::setPuzzleplace(double x) { box_.set(kPuzzlePlace, numberValue(x)); }
void Settings::setAdsactive6(bool on) { box_.set(kAdsActive, on); }
void Settings::setShowratingspopup(bool on) { box_.set(kShowRatingsPopup, on); }
void Settings::setRatingData(const std::string& v) { box_.set(kRatingData, v); }
void Settings::setSoundOn(bool on) { box_.set(kSoundOn, on); }
void Settings::setEasyPlacing(bool on) { box_.set(kEasyPlacing, on); }
void Settings::setKioskMode(bool on) { box_.set(kKioskMode, on); }
void Settings::setSwitchPlay(bool on) { box_.set(kSwitchPlay, on); }
void Settings::setSwitchPace(int seconds) { box_.set(kSwitchPace, seconds); }

}  // namespace gp::storage
