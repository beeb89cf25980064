/*
 * Keeps each box's keys in memory and in a JSON file of its own, reached through the store's
 * BoxFiles. After the first open reads the file, values_ holds the full set and pending_ the keys
 * written since the last successful save. Saving takes the lock, reads the file again, lays
 * pending_ over it and replaces the whole file, in that order. Before a file that cannot be read
 * or parsed is written over, the box tries to move it aside.
 */
#include "engine/box_store.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace gp {

namespace {

// Number, boolean and string are the kinds a box holds; integers and
// fractions are one kind.
std::string kindOf(const nlohmann::json& v) {
  if (v.is_number()) return "a number";
  if (v.is_boolean()) return "a boolean";
  if (v.is_string()) return "a string";
  if (v.is_array()) return "an array";
  if (v.is_object()) return "an object";
  return "null";
}

// Local time for the names of kept files; the game's thread is the only caller.
std::string timestamp() {
  const std::time_t t = std::time(nullptr);
  const std::tm* tm = std::localtime(&t);
  char buf[32];
  if (!tm || std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", tm) == 0) return "0";
  return buf;
}

// Deepest nesting of arrays and objects in a JSON text, strings skipped;
// stops counting once past `limit`.
int nestingDepth(const std::string& text, int limit) {
  // Brackets are counted without matching their types, as malformed text is left to the parser:
  // [{"a":"]["}] gives 2. With a limit of 8, the ninth open level ends the scan and 9 is returned.
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) break;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

std::string shortForMessage(std::string_view text, size_t max) {
  std::string out;
  for (size_t i = 0; i < text.size() && out.size() < max; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += char(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  if (out.size() >= max && out.size() < text.size()) out += "...";
  return out;
}

std::string parseBox(const std::string& text, nlohmann::json& values) {
  if (text.empty()) return "empty file";
  // load() reads at most 262145 bytes, one over the limit, so an oversized file still arrives long
  // enough to fail here.
  if (text.size() > kMaxBoxBytes) return "larger than " + std::to_string(kMaxBoxBytes / 1024) + " KB";
  if (text.find('\0') != std::string::npos) return "holds a NUL byte";
  if (nestingDepth(text, kMaxBoxDepth) > kMaxBoxDepth)
    return "nested deeper than " + std::to_string(kMaxBoxDepth) + " levels";
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    return shortForMessage(e.what(), 160);
  }
  if (!j.is_object()) return "holds " + kindOf(j) + ", not an object of keys";
  values = std::move(j);
  return {};
}

// --- Box ------------------------------------------------------------------------

Box::Box(BoxStore& store, std::string name)
    : store_(store), name_(std::move(name)), fileName_(name_ + ".json") {
  load();
}

std::string Box::where() const { return store_.files_.where(fileName_); }

void Box::report(const std::string& message) {
  if (store_.onError_) store_.onError_("box \"" + name_ + "\": " + message);
}

void Box::load() {
  // At most one byte past the limit: a huge file is not read whole.
  const BoxFiles::Contents found = store_.files_.read(fileName_, kMaxBoxBytes + 1);
  // On a refresh this leaves values_ as it was, so a file deleted meanwhile is written again in
  // full by the next save.
  if (found.found == BoxFiles::Contents::Found::Missing) return;  // a fresh box

  std::string problem;
  if (found.found == BoxFiles::Contents::Found::Failed) {
    problem = found.problem;
  } else {
    problem = parseBox(found.text, values_);
    if (problem.empty()) return;
  }
  // The values in memory stay: read at launch, they are the best there is.

  std::string error;
  const std::string kept = keepAside("corrupt", false, error);
  report(where() + " is unreadable (" + problem + "); " +
         (kept.empty() ? "it could not be moved aside (" + error + ")" : "moved it to " + store_.files_.where(kept)) +
         "; starting empty");
}

std::string Box::keepAside(const std::string& tag, bool copy, std::string& error) {
  // A name that exists already is never replaced: several boxes set aside in
  // the same second get "-2", "-3", ...
  const std::string base = fileName_ + "." + tag + "-" + timestamp();
  for (int n = 1; n < 1000; ++n) {
    const std::string dest = n == 1 ? base : base + "-" + std::to_string(n);
    switch (store_.files_.putAside(fileName_, dest, copy, error)) {
      case BoxFiles::Aside::Done: return dest;
      case BoxFiles::Aside::Taken: continue;
      case BoxFiles::Aside::Failed: return {};
    }
  }
  error = "too many copies already";
  return {};
}

void Box::setDefault(const std::string& key, const nlohmann::json& value) {
  auto it = values_.find(key);
  if (it == values_.end() || it->is_null()) {
    values_[key] = value;
    // Without this entry the default would be lost at the next refresh(), which replaces values_
    // with what the file holds.
    pending_[key] = value;
    return;
  }
  // Comparing kinds lets a stored 3 stand where the default is 2.5, as both are "a number".
  const std::string found = kindOf(*it), wanted = kindOf(value);
  if (found == wanted) return;
  replaceStored(key, value, found, wanted);
}

void Box::setDefault(const std::string& key, const nlohmann::json& value,
                     const std::function<bool(const nlohmann::json&)>& fits, const std::string& wanted) {
  // Settles a missing key, null or another kind first, so `fits` sees a value of the default's
  // kind. The default must itself pass `fits`, or it is reported as a wrong stored value.
  setDefault(key, value);
  const auto it = values_.find(key);
  if (it == values_.end() || fits(*it)) return;
  replaceStored(key, value, kindOf(*it), wanted);
}

void Box::replaceStored(const std::string& key, const nlohmann::json& value, const std::string& found,
                        const std::string& wanted) {
  const auto it = values_.find(key);
  std::string where;
  if (!keptMistyped_) {
    // Set before the copy is tried, so a box makes one attempt even if that fails.
    keptMistyped_ = true;
    if (store_.files_.read(fileName_, 0).found != BoxFiles::Contents::Found::Missing) {
      std::string error;
      const std::string kept = keepAside("mistyped", true, error);
      where = kept.empty() ? "; could not keep a copy of " + this->where() + " (" + error + ")"
                           : "; the file as found is kept as " + store_.files_.where(kept);
    }
  }
  // Built before the assignment below, which overwrites the value quoted here. The replace handler
  // substitutes invalid UTF-8, on which dump would otherwise throw.
  report("key \"" + shortForMessage(key, 40) + "\" holds " + found + " (" +
         shortForMessage(it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), 40) + ") where " + wanted +
         " belongs; using the default " + value.dump() + where);
  *it = value;
  pending_[key] = value;
}

std::unique_ptr<BoxLock> Box::takeLock() {
  std::unique_ptr<BoxLock> held = store_.files_.lock(fileName_);
  unlocked_ = !held;
  return held;
}

void Box::refresh() {
  load();
  // If this game set level to 4 while another saved coins as 9, the result has both. When both
  // wrote the same key, the pending value wins.
  for (const auto& [key, value] : pending_.items()) values_[key] = value;
}

bool Box::update(const std::function<bool(Box&)>& change) {
  const std::unique_ptr<BoxLock> held = takeLock();
  refresh();
  locked_ = true;
  // When `change` returns false nothing is written here and the result is true, but keys it set
  // stay in pending_ and go out with the next save.
  const bool ok = !change(*this) || write();
  locked_ = false;
  return ok;
}

void Box::set(const std::string& key, const nlohmann::json& value) {
  values_[key] = value;
  pending_[key] = value;
}

nlohmann::json Box::get(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nlohmann::json() : *it;
}

bool Box::save() {
  // Inside update() the lock has been asked for and the file read already, so neither is repeated.
  if (locked_) return write();
  const std::unique_ptr<BoxLock> held = takeLock();
  refresh();
  return write();
}

bool Box::write() {
  // The whole of values_ is written, not just pending_; without a refresh beforehand, keys saved
  // by another game would be lost.
  const std::string text = values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  const std::string error = store_.files_.replace(fileName_, text);
  // A failure leaves pending_ untouched, so the next save lays the same keys over the file again.
  // The flag silences repeats until a save succeeds.
  if (!error.empty()) {
    if (!saveFailedReported_)
      report("save failed, " + error + "; the values stay in memory and the next save tries again");
    saveFailedReported_ = true;
    return false;
  }
  saveFailedReported_ = false;
  pending_ = nlohmann::json::object();
  // Saved, but another game could have interleaved: said once.
  if (unlocked_ && !lockReported_) {
    lockReported_ = true;
    report("saved without the lock of " + where() + " (it cannot be taken); two games at once may undo each other's steps");
  }
  // Runs with pending_ already empty, and before save() or update() lets go of the lock.
  if (store_.onSaved_) store_.onSaved_(*this);
  return true;
}

// --- BoxStore -------------------------------------------------------------------

BoxStore::BoxStore(BoxFiles& files, std::function<void(const std::string&)> onError)
    : files_(files), onError_(std::move(onError)) {}

Box& BoxStore::open(const std::string& name) {
  // The first open creates the box and so reads its file; later ones return the same object
  // without reading.
  auto& slot = boxes_[name];
  if (!slot) slot = std::make_unique<Box>(*this, name);
  return *slot;
}

}  // namespace gp
