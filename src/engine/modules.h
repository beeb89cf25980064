// Modules loaded and unloaded by name. Loading creates the module object
// (its module-level state); unloading destroys it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace gp {

class Module {
 public:
  virtual ~Module() = default;
};

using ModuleFactory = std::function<std::unique_ptr<Module>()>;

class ModuleRegistry {
 public:
  void add(const std::string& name, ModuleFactory factory) { factories_[name] = std::move(factory); }
  bool known(const std::string& name) const { return factories_.count(name) > 0; }
  bool isLoaded(const std::string& name) const { return loaded_.count(name) > 0; }
  Module* get(const std::string& name) const {
    auto it = loaded_.find(name);
    return it == loaded_.end() ? nullptr : it->second.get();
  }
  // The loaded module, loading it first if needed; nullptr for an unknown name
  // or a factory that fails.
  Module* load(const std::string& name) {
    if (Module* m = get(name)) return m;
    auto f = factories_.find(name);
    if (f == factories_.end()) return nullptr;
    std::unique_ptr<Module> m;
    try {
      m = f->second();
    } catch (...) {
      return nullptr;
    }
    if (!m) return nullptr;
    return (loaded_[name] = std::move(m)).get();
  }
  // Destroys the module object; later loads start afresh.
  void unload(const std::string& name) {
    auto it = loaded_.find(name);
    if (it == loaded_.end()) return;
    std::unique_ptr<Module> dying = std::move(it->second);
    loaded_.erase(it);
  }
  // Destroys every loaded module (used when the app shuts down).
  void unloadAll() {
    while (!loaded_.empty()) unload(loaded_.begin()->first);
  }

 private:
  std::map<std::string, ModuleFactory> factories_;
  std::map<std::string, std::unique_ptr<Module>> loaded_;
};

}  // namespace gp
