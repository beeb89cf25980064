/*
 * Asks the player to rate the app and records the outcome in the settings. On a recent enough iOS
 * the outcome is stored at once and the system's review prompt is shown; elsewhere an alert is
 * opened, and its callback passes the pressed button to the answer handler. Both ways write
 * through one helper that also saves.
 */
#include "title/rating.h"

#include <cctype>
#include <charconv>
#include <string>

#include "appstate/links.h"
#include "text/keys.h"

namespace gp::title {

namespace {

constexpr double kReviewPromptFrom = 10.3;
constexpr const char* kRated = "10";
constexpr const char* kAskLater = "1";

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A plain decimal number, as a script would read one: optional blanks around,
// an optional sign, digits with at most one point, an optional exponent.
bool plainDecimal(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && isSpace(s[i])) ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  // Digits on either side of the point will do, so "10." and ".5" pass, while "." or a bare sign
  // does not.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++exp;
    if (exp == 0) return false;
  }
  while (i < s.size() && isSpace(s[i])) ++i;
  return i == s.size();
}

// Each stored answer also turns the popup flag off; the rating data alone tells them apart. The
// setters only write, so the save must come last.
void store(appstate::AppState& app, const char* ratingData) {
  storage::Settings& s = *app.settings;
  s.setRatingData(ratingData);
  s.setShowratingspopup(false);
  s.save();
}

}  // namespace

double versionNumber(std::string_view version) {
  const std::string_view head = version.substr(0, 4);
  // This check keeps std::stod from throwing on text that is no number, and refuses "9.3.", of
  // which stod would read just the 9.3.
  if (!plainDecimal(head)) return 0;
  return std::stod(std::string(head));
}

bool isIos(std::string_view name) {
  std::string lower;
  for (char c : name) lower += char(std::tolower(static_cast<unsigned char>(c)));
  return lower == "ios" || lower == "iphone os" || lower == "ipados";
}

void onRatingComplete(appstate::AppState& app, const AlertResult& result) {
  // A dismissed alert writes nothing, so the popup flag stays as it was.
  if (result.action != "clicked") return;
  switch (result.index) {
    case 3: store(app, kRated); break;
    case 2: store(app, kAskLater); break;
    case 1: {
      store(app, kRated);
      const appstate::links::RatingTarget target = appstate::links::ratingTarget(app.flags);
      if (target.kind == appstate::links::RatingTarget::Page) app.engine.openUrl(std::string(target.url));
      if (target.kind == appstate::links::RatingTarget::NookPrompt)
        app.engine.showNookRatePrompt(std::string(appstate::links::kNookProductNumber));
      break;
    }
    default: break;
  }
}

void showRatingPrompt(appstate::AppState& app) {
  Engine& engine = app.engine;
  const SystemInfo& sys = engine.system();
  if (versionNumber(sys.platformVersion) >= kReviewPromptFrom && isIos(sys.platformName)) {
    // The review prompt is given no callback to report an answer, so it counts as rated up front.
    store(app, kRated);
    engine.showReviewPrompt();
    return;
  }
  // The answer may come after the title has gone: it needs only the app state.
  engine.showAlert(app.tr(std::string(text::kEnjoyingGravelpup)), app.tr(std::string(text::kPleaseSupportUs)),
                   {app.tr(std::string(text::kRateThisApp)), app.tr(std::string(text::kRemindMeLater)),
                    app.tr(std::string(text::kNoThanks))},
                   [&app](int index) { onRatingComplete(app, {index > 0 ? "clicked" : "cancelled", index}); });
}

}  // namespace gp::title
