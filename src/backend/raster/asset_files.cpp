/*
 * Opens a path, refuses anything but a regular file, and reads it whole up to a limit.
 * readAssetFile leaves the checks to openAssetFile, then owns the descriptor and closes it whether
 * reading works or not.
 */
#include "backend/raster/asset_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gp {

int openAssetFile(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  // Zeroed, so that after a failed fstat the folder test is false and the general message is used.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

bool readAssetFile(const std::string& path, std::string& out, size_t limit, std::string& error) {
  const int fd = openAssetFile(path, error);
  if (fd < 0) return false;
  out.clear();
  char buf[1 << 16];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      ok = false;
      break;
    }
    if (n == 0) break;
    // Counts bytes really read, so a file growing meanwhile is caught too; exactly `limit` bytes
    // still pass.
    if (out.size() + size_t(n) > limit) {
      error = "larger than " + std::to_string(limit) + " bytes";
      ok = false;
      break;
    }
    out.append(buf, size_t(n));
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

}  // namespace gp
