// A persistent key-value box store: one JSON file per box, written atomically
// through the platform's box files.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/box_files.h"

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
  // The same, and a stored value of the right kind that `fits` refuses is
  // replaced and reported too; `wanted` says what fits ("1, 2 or 3").
  void setDefault(const std::string& key, const nlohmann::json& value,
                  const std::function<bool(const nlohmann::json&)>& fits, const std::string& wanted);
  void set(const std::string& key, const nlohmann::json& value);
  // The stored value, or null.
  nlohmann::json get(const std::string& key) const;
  // Makes everything written so far persistent; false on failure, reported
  // once until a save succeeds again. The values in memory stay as they are.
  // Under the box file's lock the file is read afresh and the keys written
  // since the last save are laid over it: a save never undoes what another
  // game saved meanwhile.
  bool save();
  // A read-modify-write that other processes cannot interleave with: under the
  // box file's lock the box is read afresh from its file (keys written and not
  // yet saved laid over it), then `change` runs, then the box is saved when
  // `change` returns true. False when that save fails. A save inside `change`
  // writes under the same lock. Without a lock it runs unlocked, said once.
  bool update(const std::function<bool(Box&)>& change);
  const nlohmann::json& values() const { return values_; }
  const std::string& name() const { return name_; }
  // The box file's name, "NAME.json", and where it lives.
  const std::string& fileName() const { return fileName_; }
  std::string where() const;

 private:
  void load();
  // The box file's lock, or null (reported once).
  std::unique_ptr<BoxLock> takeLock();
  // Reads the file afresh and lays the unsaved keys over it.
  void refresh();
  bool write();
  // Moves (or copies) the box file to a fresh "<file>.<tag>-<time>";
  // the new file's name, or empty with `error` set.
  std::string keepAside(const std::string& tag, bool copy, std::string& error);
  void report(const std::string& message);
  // Replaces the stored value of `key` by `value`, saying what was found.
  void replaceStored(const std::string& key, const nlohmann::json& value, const std::string& found,
                     const std::string& wanted);

  BoxStore& store_;
  std::string name_;
  std::string fileName_;
  nlohmann::json values_ = nlohmann::json::object();
  nlohmann::json pending_ = nlohmann::json::object();  // written since the last save
  bool locked_ = false;                                // inside update()
  bool unlocked_ = false;  // the last lock asked for could not be had
  bool lockReported_ = false;
  bool saveFailedReported_ = false;
  bool keptMistyped_ = false;
};

class BoxStore {
 public:
  // The boxes live in `files` (which must outlive the store); errors go to
  // `onError` (shown to developers).
  BoxStore(BoxFiles& files, std::function<void(const std::string&)> onError);
  // Every open of the same name works on the same values.
  Box& open(const std::string& name);
  // Called after every successful save of any box.
  void setOnSaved(std::function<void(const Box&)> f) { onSaved_ = std::move(f); }

 private:
  friend class Box;
  BoxFiles& files_;
  std::function<void(const std::string&)> onError_;
  std::map<std::string, std::unique_ptr<Box>> boxes_;
  std::function<void(const Box&)> onSaved_;
};

}  // namespace gp
