/*
 * Turns each trace event into one escaped JSON line for the page.
 */
#include "backend/web/web_trace.h"

#include "backend/web/web_js.h"
#include "engine/trace_json.h"

namespace gp {

void WebTrace::write(const nlohmann::json& event) {
  const std::string line = escapedJson(event).dump();
  gp_js_trace(line.c_str());
}

}  // namespace gp
