// A persistent key-value box store: one JSON file per box, written atomically.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace gp {

class BoxStore;

// A box file larger or deeper than this is corrupt: a box holds a few flat
// keys (the size leaves room for long strings, far below a slow start).
inline constexpr size_t kMaxBoxBytes = 256 * 1024;
inline constexpr int kMaxBoxDepth = 8;

// Parses a box file's text into `values` (an object); on any fault leaves
// `values` alone and returns what is wrong, short and printable.
std::string parseBox(const std::string& text, nlohmann::json& values);
// The first `max` bytes of `text` for a message, other than printable ASCII
// escaped as \xNN, "..." when cut.
std::string shortForMessage(std::string_view text, size_t max);

// Values are numbers, booleans or strings; they keep their type through a save.
class Box {
 public:
  Box(BoxStore& store, std::string name);
  Box(const Box&) = delete;
  Box& operator=(const Box&) = delete;

  // Stores the value unless the key already holds one of the same kind
  // (number, boolean, string). A value of another kind is replaced and
  // reported, and the box file as found is kept aside once.
  void setDefault(const std::string& key, const nlohmann::json& value);
  void set(const std::string& key, const nlohmann::json& value);
  // The stored value, or null.
  nlohmann::json get(const std::string& key) const;
  // Makes everything written so far persistent; false on failure, reported
  // once until a save succeeds again. The values in memory stay as they are.
  bool save();
  // A read-modify-write that other processes cannot interleave with: under an
  // advisory lock on "<file>.lock" the box is read afresh from its file, then
  // `change` runs, then the box is saved when `change` returns true. False
  // when that save fails. Without a usable lock file it runs unlocked.
  bool update(const std::function<bool(Box&)>& change);
  const nlohmann::json& values() const { return values_; }
  const std::string& name() const { return name_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  void load();
  // Moves (or copies) the box file to a fresh "<file>.<tag>-<time>" beside it;
  // the new path, or empty with `error` set.
  std::filesystem::path keepAside(const std::string& tag, bool copy, std::string& error);
  void report(const std::string& message);

  BoxStore& store_;
  std::string name_;
  std::filesystem::path file_;
  nlohmann::json values_ = nlohmann::json::object();
  bool saveFailedReported_ = false;
  bool keptMistyped_ = false;
};

class BoxStore {
 public:
  // The stages of a save, in order; a hook sees each one as it is reached.
  enum class SaveStep { TempWritten, TempFlushed, BeforeRename, Renamed };

  // `dir` is the per-user data folder, created on the first save; errors go
  // to `onError` (shown to developers).
  BoxStore(std::filesystem::path dir, std::function<void(const std::string&)> onError);
  // Every open of the same name works on the same values.
  Box& open(const std::string& name);
  const std::filesystem::path& dir() const { return dir_; }
  // Called after every successful save of any box.
  void setOnSaved(std::function<void(const Box&)> f) { onSaved_ = std::move(f); }
  // Test hook: called at each save step. It may throw or end the process to
  // model an interruption; nothing after it runs then.
  void setSaveHook(std::function<void(SaveStep)> f) { saveHook_ = std::move(f); }
  // The per-user data folder of the app whose folder name is `app`:
  // $XDG_DATA_HOME/APP, else $HOME/.local/share/APP, else a relative "APP-data".
  static std::filesystem::path defaultDir(const std::string& app);

 private:
  friend class Box;
  std::filesystem::path dir_;
  std::function<void(const std::string&)> onError_;
  std::map<std::string, std::unique_ptr<Box>> boxes_;
  std::function<void(const Box&)> onSaved_;
  std::function<void(SaveStep)> saveHook_;
};

}  // namespace gp
