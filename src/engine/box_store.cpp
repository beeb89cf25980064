/*
 * Keeps small JSON objects on disk, one file per box, and tells the owner of damage through an
 * error callback instead of failing. The store hands out one box per name, and a box loads its
 * file when it is made. Setting values and defaults changes memory alone until a save writes the
 * whole object through a temporary file. An update wraps reload, change and save in a file lock,
 * so that processes sharing a box do not lose each other's changes. Damaged files are set aside
 * under a new name before the box starts empty.
 */
#include "engine/box_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

namespace gp {

namespace fs = std::filesystem;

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

std::string errnoText() { return std::strerror(errno); }

// Local time to the second, so two calls within one second give the same text; keepAside adds a
// number for that case.
std::string timestamp() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Deepest nesting of arrays and objects in a JSON text, strings skipped;
// stops counting once past `limit`.
int nestingDepth(const std::string& text, int limit) {
  // Runs ahead of the parser so that deeply nested text never reaches it. The text [{"a":"["}]
  // gives 2, since the bracket inside the string is not counted.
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
      // Unbalanced text can take this below zero; the parser rejects such text afterwards.
      --depth;
    }
  }
  return deepest;
}

}  // namespace

std::string shortForMessage(std::string_view text, size_t max) {
  std::string out;
  // The length is tested before each byte and an escape adds four characters, so the result can
  // pass max by three, plus the dots: at 39 of 40, a newline makes 43.
  for (size_t i = 0; i < text.size() && out.size() < max; ++i) {
    // Unsigned, or a byte above 0x7f would be sign-extended and print as eight hex digits.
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

// Returns an empty string on success, otherwise the reason. The caller's values are replaced only
// on success.
std::string parseBox(const std::string& text, nlohmann::json& values) {
  if (text.empty()) return "empty file";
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

namespace {

}  // namespace

// --- Box ------------------------------------------------------------------------

Box::Box(BoxStore& store, std::string name)
    : store_(store), name_(std::move(name)), file_(store.dir_ / (name_ + ".json")) {
  load();
}

void Box::report(const std::string& message) {
  if (store_.onError_) store_.onError_("box \"" + name_ + "\": " + message);
}

void Box::load() {
  std::error_code ec;
  const fs::file_status st = fs::status(file_, ec);
  // Tested before ec, because a missing file may set ec too. Whatever values_ holds stays as it
  // is.
  if (st.type() == fs::file_type::not_found) return;  // a fresh box

  std::string problem;
  if (ec) {
    problem = ec.message();
  } else if (!fs::is_regular_file(st)) {
    problem = "not a regular file";
  } else {
    std::ifstream in(file_, std::ios::binary);
    // Read at most one byte past the limit: a huge file is not read whole.
    std::string text(kMaxBoxBytes + 1, '\0');
    if (in) in.read(text.data(), std::streamsize(text.size()));
    // Reading a file shorter than the buffer sets both the fail and the end-of-file bits, which is
    // the normal case here; failure without end of file is a real error, such as a file that would
    // not open.
    if (!in && !in.eof()) {
      problem = "cannot be read";
    } else {
      text.resize(size_t(in.gcount()));
      problem = parseBox(text, values_);
      if (problem.empty()) return;
      values_ = nlohmann::json::object();
    }
  }

  std::string error;
  // Moved away rather than left in place, so the next save does not overwrite what might still be
  // recovered by hand.
  const fs::path kept = keepAside("corrupt", false, error);
  report(file_.string() + " is unreadable (" + problem + "); " +
         (kept.empty() ? "it could not be moved aside (" + error + ")" : "moved it to " + kept.string()) +
         "; starting empty");
}

// Returns the new path, or an empty one with error filled in. With copy set the box file stays
// where it is.
fs::path Box::keepAside(const std::string& tag, bool copy, std::string& error) {
  // A name that exists already is never replaced: several boxes set aside in
  // the same second get "-2", "-3", ... (link and copy both refuse to overwrite).
  const std::string base = file_.string() + "." + tag + "-" + timestamp();
  for (int n = 1; n < 1000; ++n) {
    const fs::path dest = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
    std::error_code ec;
    if (copy) {
      fs::copy_file(file_, dest, fs::copy_options::none, ec);
      if (!ec) return dest;
      // A taken name leads to the next number; any other copy error would repeat, so it ends the
      // search. symlink_status also sees a link whose target is gone.
      if (fs::exists(fs::symlink_status(dest))) continue;
      error = ec.message();
      return {};
    }
    // Link then unlink acts as a move that fails when the name is taken, whereas rename would
    // silently replace the file there.
    if (::link(file_.c_str(), dest.c_str()) == 0) {
      ::unlink(file_.c_str());
      return dest;
    }
    if (errno == EEXIST) continue;
    // No hard links here: rename after a check.
    if (fs::exists(fs::symlink_status(dest, ec))) continue;
    fs::rename(file_, dest, ec);
    if (!ec) return dest;
    error = ec.message();
    return {};
  }
  error = "too many copies already";
  return {};
}

void Box::setDefault(const std::string& key, const nlohmann::json& value) {
  auto it = values_.find(key);
  // A stored null counts as missing. A value of the right kind is kept, so a stored 1.5 survives a
  // default of 2.
  if (it == values_.end() || it->is_null()) {
    values_[key] = value;
    return;
  }
  const std::string found = kindOf(*it), wanted = kindOf(value);
  if (found == wanted) return;

  std::string where;
  // One attempt per Box object: three mistyped keys give three reports but a single copy of the
  // file.
  if (!keptMistyped_) {
    keptMistyped_ = true;
    std::error_code ec;
    if (fs::exists(file_, ec)) {
      std::string error;
      const fs::path kept = keepAside("mistyped", true, error);
      where = kept.empty() ? "; could not keep a copy of " + file_.string() + " (" + error + ")"
                           : "; the file as found is kept as " + kept.string();
    }
  }
  // Has to come before the assignment below, since it quotes the old value. The replace handler
  // keeps dump from throwing on invalid UTF-8.
  report("key \"" + shortForMessage(key, 40) + "\" holds " + found + " (" +
         shortForMessage(it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), 40) + ") where " + wanted +
         " belongs; using the default " + value.dump() + where);
  *it = value;
}

bool Box::update(const std::function<bool(Box&)>& change) {
  std::error_code ec;
  fs::create_directories(store_.dir_, ec);
  // The lock sits on a file of its own because save() renames a new file over the box file, and a
  // lock held on the replaced file would no longer keep others out.
  const fs::path lockFile = file_.string() + ".lock";
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0)
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
  // Reread under the lock to pick up what others saved; values set in memory but not saved are
  // dropped when the file exists. If two processes each add 1 to a stored 5, the second waits,
  // reads 6 and writes 7.
  load();
  // When change returns false nothing is written, and that counts as success.
  const bool ok = !change(*this) || save();
  if (fd >= 0) ::close(fd);  // releases the lock
  return ok;
}

void Box::set(const std::string& key, const nlohmann::json& value) { values_[key] = value; }

nlohmann::json Box::get(const std::string& key) const {
  auto it = values_.find(key);
  // A missing key and a stored null look the same to the caller.
  return it == values_.end() ? nlohmann::json() : *it;
}

bool Box::save() {
  // Write a temp file beside the box file, make it durable, rename it over
  // the box file and sync the folder: the box file is always whole, old or new.
  const auto step = [this](BoxStore::SaveStep s) {
    if (store_.saveHook_) store_.saveHook_(s);
  };
  const fs::path tmp = file_.string() + ".tmp";
  std::string error;
  // A lambda called at once, so that every failure can return early and still reach the shared
  // clean-up below.
  [&] {
    std::error_code ec;
    fs::create_directories(store_.dir_, ec);
    if (ec) {
      error = "cannot create the folder " + store_.dir_.string() + ": " + ec.message();
      return;
    }
    const std::string text =
        values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(tmp.c_str(), "wb"));
    if (!f) {
      error = "cannot create " + tmp.string() + ": " + errnoText();
      return;
    }
    if (std::fwrite(text.data(), 1, text.size(), f.get()) != text.size()) {
      error = "cannot write " + tmp.string() + ": " + errnoText();
      return;
    }
    step(BoxStore::SaveStep::TempWritten);
    // fflush hands the buffered bytes to the system and fsync puts them on disk. Both must precede
    // the rename, or a crash could leave the box's name on an incomplete file.
    if (std::fflush(f.get()) != 0 || ::fsync(fileno(f.get())) != 0) {
      error = "cannot flush " + tmp.string() + ": " + errnoText();
      return;
    }
    step(BoxStore::SaveStep::TempFlushed);
    // Closed by hand to see the result, as a late write error can surface here. release() keeps
    // the deleter from closing it a second time.
    if (std::fclose(f.release()) != 0) {
      error = "cannot close " + tmp.string() + ": " + errnoText();
      return;
    }
    step(BoxStore::SaveStep::BeforeRename);
    if (std::rename(tmp.c_str(), file_.c_str()) != 0) {
      error = "cannot replace " + file_.string() + ": " + errnoText();
      return;
    }
    step(BoxStore::SaveStep::Renamed);
    // Makes the rename itself durable; some file systems cannot sync a folder.
    const int d = ::open(store_.dir_.c_str(), O_RDONLY | O_DIRECTORY);
    if (d >= 0) {
      ::fsync(d);
      ::close(d);
    }
  }();

  if (!error.empty()) {
    std::error_code ec;
    fs::remove(tmp, ec);
    // Reports the first of a run of failures and stays quiet until a save succeeds: fail, fail,
    // success, fail gives two reports.
    if (!saveFailedReported_)
      report("save failed, " + error + "; the values stay in memory and the next save tries again");
    saveFailedReported_ = true;
    return false;
  }
  saveFailedReported_ = false;
  if (store_.onSaved_) store_.onSaved_(*this);
  return true;
}

// --- BoxStore -------------------------------------------------------------------

BoxStore::BoxStore(fs::path dir, std::function<void(const std::string&)> onError)
    : dir_(std::move(dir)), onError_(std::move(onError)) {}

Box& BoxStore::open(const std::string& name) {
  auto& slot = boxes_[name];
  // Made on first use and then shared, so all callers of one name see the same values in memory.
  // The box refers back to this store, which must outlive it.
  if (!slot) slot = std::make_unique<Box>(*this, name);
  return *slot;
}

// For an app named demo: /data/demo when XDG_DATA_HOME is /data, otherwise .local/share/demo under
// HOME, and with neither set, demo-data relative to the working directory. A relative
// XDG_DATA_HOME is ignored.
fs::path BoxStore::defaultDir(const std::string& app) {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && fs::path(x).is_absolute()) return fs::path(x) / app;
  if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local" / "share" / app;
  return app + "-data";
}

}  // namespace gp
