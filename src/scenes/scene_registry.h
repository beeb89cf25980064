// Scene modules by scene name. Loading creates the module object (its
// module-level state); unloading destroys it, and a later load starts afresh.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "scenes/scene_module.h"

namespace gp::scenes {

class SceneRegistry {
 public:
  using Factory = std::function<std::unique_ptr<SceneModule>()>;

  SceneRegistry() = default;
  SceneRegistry(const SceneRegistry&) = delete;
  SceneRegistry& operator=(const SceneRegistry&) = delete;
  ~SceneRegistry() { unloadAll(); }

  void add(const std::string& name, Factory factory) { factories_[name] = std::move(factory); }
  bool known(const std::string& name) const { return factories_.count(name) > 0; }
  bool isLoaded(const std::string& name) const { return loaded_.count(name) > 0; }
  SceneModule* get(const std::string& name) const {
    auto it = loaded_.find(name);
    return it == loaded_.end() ? nullptr : it->second.get();
  }
  // The loaded scene `name` as its own class; nullptr when not loaded or of another class.
  template <class S>
  S* get(const std::string& name) const {
    return dynamic_cast<S*>(get(name));
  }
  // The loaded module, loading it first if needed; nullptr for an unknown name
  // or a factory that fails.
  SceneModule* load(const std::string& name) {
    if (SceneModule* m = get(name)) return m;
    auto f = factories_.find(name);
    if (f == factories_.end()) return nullptr;
    std::unique_ptr<SceneModule> m;
    try {
      m = f->second();
    } catch (...) {
      return nullptr;
    }
    if (!m) return nullptr;
    return (loaded_[name] = std::move(m)).get();
  }
  void unload(const std::string& name) {
    auto it = loaded_.find(name);
    if (it == loaded_.end()) return;
    std::unique_ptr<SceneModule> dying = std::move(it->second);
    loaded_.erase(it);
  }
  void unloadAll() {
    while (!loaded_.empty()) unload(loaded_.begin()->first);
  }

 private:
  std::map<std::string, Factory> factories_;
  std::map<std::string, std::unique_ptr<SceneModule>> loaded_;
};

}  // namespace gp::scenes
