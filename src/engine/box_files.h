// Where a platform keeps the boxes' files: a folder on the desktop, a
// database in a browser. The box logic (box_store.h) names the files
// ("settings.json", "settings.json.corrupt-20270104-101500") and decides what
// to do with them; the platform only reads, replaces, sets aside and locks.
// Every call runs on the game's thread and is done when it returns.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace gp {

// An exclusive lock, held until this object goes.
class BoxLock {
 public:
  virtual ~BoxLock() = default;
};

class BoxFiles {
 public:
  virtual ~BoxFiles() = default;

  struct Contents {
    enum class Found { Missing, Read, Failed } found = Found::Missing;
    std::string text;     // Read: the first `limit` bytes
    std::string problem;  // Failed: what is wrong, short ("not a regular file")
  };
  // The file `name`: Missing when there is none, else at most its first
  // `limit` bytes (ask for one more than you accept to see a longer file).
  virtual Contents read(const std::string& name, size_t limit) = 0;

  // Replaces the content of `name` with `text`, creating the place the files
  // live when needed. Whatever cuts it short (a failure, a crash, a power
  // loss), the file then holds the old content or the new one, whole, and no
  // other file is left behind; on success the new content is durable. Any
  // temporary file is the platform's own. Empty on success, else what failed,
  // naming the file or folder.
  virtual std::string replace(const std::string& name, const std::string& text) = 0;

  enum class Aside { Done, Taken, Failed };
  // Moves (or, with `copy`, copies) file `name` to `to`, never over an
  // existing file: Taken when `to` exists, Failed with `error` set otherwise.
  virtual Aside putAside(const std::string& name, const std::string& to, bool copy, std::string& error) = 0;

  // Waits for and holds an exclusive lock on `name` that every process's
  // lock on the same name waits for, until the returned object goes. Not
  // reentrant: take it once, around everything that must not interleave.
  // Null when no lock can be had; the caller goes on unlocked.
  virtual std::unique_ptr<BoxLock> lock(const std::string& name) = 0;

  // Where file `name` lives, for messages (a path on the desktop).
  virtual std::string where(const std::string& name) const = 0;
};

// Box files kept in memory for the run: nothing persists, nothing fails. For a
// platform without storage, and for tests.
class MemoryBoxFiles : public BoxFiles {
 public:
  Contents read(const std::string& name, size_t limit) override;
  std::string replace(const std::string& name, const std::string& text) override;
  Aside putAside(const std::string& name, const std::string& to, bool copy, std::string& error) override;
  std::unique_ptr<BoxLock> lock(const std::string& name) override;
  std::string where(const std::string& name) const override { return "memory:" + name; }
  const std::map<std::string, std::string>& files() const { return files_; }

 private:
  std::map<std::string, std::string> files_;
};

}  // namespace gp
