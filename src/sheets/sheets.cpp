/*
 * Forwards sheet requests to the engine and keeps nothing here.
 */
#include "sheets/sheets.h"

namespace gp::sheets {

std::shared_ptr<const SheetData> loadSheet(Engine& engine, const std::string& name) { return engine.loadSheet(name); }

}  // namespace gp::sheets
