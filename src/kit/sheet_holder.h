// The sprite sheets a scene uses: each is held from its first use until the
// scene drops them (on leaving) or the holder goes. A sheet nobody else holds
// is then freed by the engine's asset cache.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/sprite.h"

namespace gp::kit {

class SheetHolder {
 public:
  explicit SheetHolder(Engine& engine) : engine_(engine) {}
  SheetHolder(const SheetHolder&) = delete;
  SheetHolder& operator=(const SheetHolder&) = delete;

  // The sheet data module `name`, held; nullptr when missing (reported once).
  std::shared_ptr<const SheetData> get(const std::string& name);
  void drop() { held_.clear(); }
  size_t size() const { return held_.size(); }

 private:
  Engine& engine_;
  std::vector<std::shared_ptr<const SheetData>> held_;
};

}  // namespace gp::kit
