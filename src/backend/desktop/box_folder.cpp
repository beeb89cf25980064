#include "backend/desktop/box_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

namespace gp {

namespace fs = std::filesystem;

namespace {

std::string errnoText() { return std::strerror(errno); }

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

class FlockHeld : public BoxLock {
 public:
  explicit FlockHeld(int fd) : fd_(fd) {}
  ~FlockHeld() override { ::close(fd_); }  // releases the lock
  FlockHeld(const FlockHeld&) = delete;
  FlockHeld& operator=(const FlockHeld&) = delete;

 private:
  int fd_;
};

}  // namespace

BoxFiles::Contents FolderBoxFiles::read(const std::string& name, size_t limit) {
  const fs::path file = dir_ / name;
  std::error_code ec;
  const fs::file_status st = fs::status(file, ec);
  if (st.type() == fs::file_type::not_found) return {};
  Contents c;
  c.found = Contents::Found::Failed;
  if (ec) {
    c.problem = ec.message();
    return c;
  }
  if (!fs::is_regular_file(st)) {
    c.problem = "not a regular file";
    return c;
  }
  std::ifstream in(file, std::ios::binary);
  std::string text(limit, '\0');
  if (in && limit > 0) in.read(text.data(), std::streamsize(text.size()));
  if (!in && !in.eof()) {
    c.problem = "cannot be read";
    return c;
  }
  text.resize(limit > 0 ? size_t(in.gcount()) : 0);
  c.found = Contents::Found::Read;
  c.text = std::move(text);
  return c;
}

std::string FolderBoxFiles::replace(const std::string& name, const std::string& text) {
  // Write a temp file beside the box file, make it durable, rename it over
  // the box file and sync the folder: the box file is always whole, old or new.
  const auto step = [this](SaveStep s) {
    if (saveHook_) saveHook_(s);
  };
  const fs::path file = dir_ / name;
  // A temp file of this save's own, made new (never one planted there).
  std::string tmp = file.string() + ".tmp-XXXXXX";
  bool made = false;
  std::string error;
  [&] {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec) {
      error = "cannot create the folder " + dir_.string() + ": " + ec.message();
      return;
    }
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    std::unique_ptr<std::FILE, FileCloser> f(fd >= 0 ? ::fdopen(fd, "wb") : nullptr);
    if (!f) {
      error = "cannot create " + tmp + ": " + errnoText();
      if (fd >= 0) ::close(fd);
      made = fd >= 0;
      return;
    }
    made = true;
    if (std::fwrite(text.data(), 1, text.size(), f.get()) != text.size()) {
      error = "cannot write " + tmp + ": " + errnoText();
      return;
    }
    step(SaveStep::TempWritten);
    if (std::fflush(f.get()) != 0 || ::fsync(fileno(f.get())) != 0) {
      error = "cannot flush " + tmp + ": " + errnoText();
      return;
    }
    step(SaveStep::TempFlushed);
    if (std::fclose(f.release()) != 0) {
      error = "cannot close " + tmp + ": " + errnoText();
      return;
    }
    step(SaveStep::BeforeRename);
    if (std::rename(tmp.c_str(), file.c_str()) != 0) {
      error = "cannot replace " + file.string() + ": " + errnoText();
      return;
    }
    step(SaveStep::Renamed);
    // Temp files of saves cut short (a crash, a kill) go now; every save runs
    // under the box's lock, so none of them is another's in progress.
    const std::string stale = name + ".tmp";
    for (const auto& entry : fs::directory_iterator(dir_, ec)) {
      const std::string n = entry.path().filename().string();
      if (n == stale || n.starts_with(stale + "-")) fs::remove(entry.path(), ec);
    }
    // Makes the rename itself durable; some file systems cannot sync a folder.
    const int d = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    if (d >= 0) {
      ::fsync(d);
      ::close(d);
    }
  }();
  if (!error.empty() && made) ::unlink(tmp.c_str());
  return error;
}

BoxFiles::Aside FolderBoxFiles::putAside(const std::string& name, const std::string& to, bool copy,
                                         std::string& error) {
  const fs::path file = dir_ / name, dest = dir_ / to;
  std::error_code ec;
  if (copy) {
    // copy_file refuses to overwrite.
    fs::copy_file(file, dest, fs::copy_options::none, ec);
    if (!ec) return Aside::Done;
    std::error_code taken;
    if (fs::exists(fs::symlink_status(dest, taken))) return Aside::Taken;
    error = ec.message();
    return Aside::Failed;
  }
  // A hard link refuses to overwrite too; the box file then goes.
  if (::link(file.c_str(), dest.c_str()) == 0) {
    ::unlink(file.c_str());
    return Aside::Done;
  }
  if (errno == EEXIST) return Aside::Taken;
  // No hard links here: rename after a check.
  if (fs::exists(fs::symlink_status(dest, ec))) return Aside::Taken;
  fs::rename(file, dest, ec);
  if (!ec) return Aside::Done;
  error = ec.message();
  return Aside::Failed;
}

std::unique_ptr<BoxLock> FolderBoxFiles::lock(const std::string& name) {
  std::error_code ec;
  fs::create_directories(dir_, ec);
  const fs::path lockFile = (dir_ / name).string() + ".lock";
  // Never through a planted symlink, never waiting on a FIFO; a regular file only.
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  return std::make_unique<FlockHeld>(fd);
}

}  // namespace gp
