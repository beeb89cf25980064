// A persistent key-value box store: one JSON file per box, written atomically.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace gp {

// Values are numbers, booleans or strings; they keep their type through a save.
class Box {
 public:
  Box(std::string name, std::filesystem::path file, std::function<void(const std::string&)> onError);
  // Stores the value only if the key has none yet.
  void setDefault(const std::string& key, const nlohmann::json& value);
  void set(const std::string& key, const nlohmann::json& value);
  // The stored value, or null.
  nlohmann::json get(const std::string& key) const;
  // Makes everything written so far persistent; false (reported once) on failure.
  bool save();
  const nlohmann::json& values() const { return values_; }
  const std::string& name() const { return name_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  void load();
  std::string name_;
  std::filesystem::path file_;
  std::function<void(const std::string&)> onError_;
  nlohmann::json values_ = nlohmann::json::object();
  bool saveFailedReported_ = false;
};

class BoxStore {
 public:
  // `dir` is the per-user data folder; errors go to `onError` (shown to developers).
  BoxStore(std::filesystem::path dir, std::function<void(const std::string&)> onError);
  // Every open of the same name works on the same values.
  Box& open(const std::string& name);
  const std::filesystem::path& dir() const { return dir_; }
  // Called after every successful save.
  void setOnSaved(std::function<void(const Box&)> f) { onSaved_ = std::move(f); }
  // $XDG_DATA_HOME/gravelpup, or ~/.local/share/gravelpup.
  static std::filesystem::path defaultDir();

 private:
  std::filesystem::path dir_;
  std::function<void(const std::string&)> onError_;
  std::map<std::string, std::unique_ptr<Box>> boxes_;
  std::function<void(const Box&)> onSaved_;
};

}  // namespace gp
