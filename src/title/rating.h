// The rating prompt of the title: the launch counter makes it due, the
// player's answer decides whether it comes back.
#pragma once

#include <string_view>

#include "appstate/app_state.h"

namespace gp::title {

// What a native alert reports: the action ("clicked" when a button was
// pressed) and the 1-based button.
struct AlertResult {
  std::string_view action;
  int index = 0;
};

// The number formed by the first four characters of a platform version
// ("10.3.1" gives 10.3, "9.3.5" gives 0: "9.3." is no number); 0 for none.
double versionNumber(std::string_view version);

// True for the platform names iOS reports.
bool isIos(std::string_view platformName);

// The alert's answer handler.
void onRatingComplete(appstate::AppState& app, const AlertResult& result);

// Run at the title build while the prompt is due: the native review prompt on
// iOS 10.3 and later, otherwise the alert answered by onRatingComplete.
void showRatingPrompt(appstate::AppState& app);

}  // namespace gp::title
