// Sheet data modules by name, read from the assets folder ("sheets/NAME.json").
#pragma once

#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/sprite.h"

namespace gp::sheets {

// The sheet data module `name` (e.g. "bulldozertires@2x"); nullptr when it is
// missing or unreadable (reported once through the engine). The engine's cache
// holds it only while someone uses it (see Engine::loadSheet).
std::shared_ptr<const SheetData> loadSheet(Engine& engine, const std::string& name);

}  // namespace gp::sheets
