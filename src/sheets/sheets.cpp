#include "sheets/sheets.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace gp::sheets {

namespace {

// Loaded sheets of one engine; failures are kept too, so each is reported once.
struct EngineCache {
  std::weak_ptr<void> life;  // the engine's stage: expired once that engine is gone
  std::map<std::string, std::shared_ptr<const SheetData>> sheets;
};

// Keyed by engine address. A new engine may reuse a dead one's address, so an
// entry counts only while the stage it was made for is alive.
EngineCache& cacheFor(Engine& engine) {
  static std::map<const Engine*, EngineCache> caches;
  std::erase_if(caches, [](const auto& kv) { return kv.second.life.expired(); });
  EngineCache& c = caches[&engine];
  if (c.life.expired()) {
    c.sheets.clear();
    c.life = engine.stage().lifeToken();
  }
  return c;
}

std::shared_ptr<const SheetData> readSheet(Engine& engine, const std::string& name) {
  const std::filesystem::path path = std::filesystem::path(engine.assetDir()) / "sheets" / (name + ".json");
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine.reportError("missing sprite sheet \"" + name + "\" (" + path.string() + ")");
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto sheet = SheetData::fromJson(text.str(), error);
  if (!sheet) {
    engine.reportError("cannot read sprite sheet \"" + name + "\" (" + path.string() + "): " + error);
    return nullptr;
  }
  return sheet;
}

}  // namespace

std::shared_ptr<const SheetData> loadSheet(Engine& engine, const std::string& name) {
  EngineCache& cache = cacheFor(engine);
  if (auto it = cache.sheets.find(name); it != cache.sheets.end()) return it->second;
  return cache.sheets[name] = readSheet(engine, name);
}

}  // namespace gp::sheets
