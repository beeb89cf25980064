// Trace events and dumps as the replay tool and the browser edition write them.
#pragma once

#include <nlohmann/json.hpp>

namespace gp {

// `j` with every string (and key) kept where it is valid UTF-8 and any other
// byte written as the text \xNN.
nlohmann::json escapedJson(const nlohmann::json& j);

}  // namespace gp
