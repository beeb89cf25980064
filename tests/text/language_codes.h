// The seventeen language codes of the game, as the tests expect them.
#pragma once

#include <array>
#include <string_view>

namespace gp::testing {

inline constexpr std::array<std::string_view, 17> kCodes{"en", "fr", "it", "de", "es", "pt", "zh-Hans", "zh-Hant", "ja",
                                                         "ko", "sv", "da", "nl", "nb", "fi", "ru", "ar"};

}  // namespace gp::testing
