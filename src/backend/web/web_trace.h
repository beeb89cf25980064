// The engine's trace in a page: every event goes to the page, which writes it
// to the console when asked to ("gravelpup-trace " + the replay tool's JSON).
#pragma once

#include "engine/engine.h"

namespace gp {

class WebTrace : public TraceSink {
 public:
  void write(const nlohmann::json& event) override;
};

}  // namespace gp
