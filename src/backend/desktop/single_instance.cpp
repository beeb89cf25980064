/*
 * Decides by a file lock which process is the first for a key, and lets later ones signal it over
 * a Unix socket. The constructor does the deciding: the process that gets the lock becomes First
 * and listens, while one that finds it held becomes Second and tries to deliver a message. The
 * first process then polls raiseRequested. The lock lasts as long as lockFd_ stays open.
 */
#include "backend/desktop/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "backend/desktop/xdg_paths.h"

namespace gp {
namespace {

constexpr char kRaise[] = "raise\n";

// sun_path has a fixed size; the check leaves room for the final zero, and a longer path is
// refused, not cut short.
bool socketAddress(const std::filesystem::path& file, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  const std::string s = file.string();
  if (s.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, s.c_str(), s.size() + 1);
  return true;
}

}  // namespace

std::filesystem::path SingleInstance::defaultDir() { return userRuntimeFolder("gravelpup"); }

SingleInstance::SingleInstance(std::filesystem::path dir, const std::string& key)
    : dir_(std::move(dir)), base_(key.empty() ? "instance" : "instance-" + key) {
  if (::mkdir(dir_.c_str(), 0700) != 0 && errno != EEXIST) {
    problem_ = "cannot create " + dir_.string() + ": " + std::strerror(errno);
    return;
  }
  struct stat st{};
  // lstat does not follow a symlink, so a link in the folder's place is refused, as is another
  // user's folder.
  if (::lstat(dir_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
    problem_ = dir_.string() + " is not a folder of this user";
    return;
  }
  const std::filesystem::path lock = dir_ / (base_ + ".lock"), sock = dir_ / (base_ + ".sock");
  sockaddr_un addr{};
  if (!socketAddress(sock, addr)) {
    problem_ = "socket path too long: " + sock.string();
    return;
  }
  lockFd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (lockFd_ < 0) {
    problem_ = "cannot open " + lock.string() + ": " + std::strerror(errno);
    return;
  }
  if (::fstat(lockFd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem_ = lock.string() + " is not a regular file";
    ::close(lockFd_);
    lockFd_ = -1;
    return;
  }
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
    // The old socket file is removed only with the lock held, and must go because bind fails on an
    // existing path.
    role_ = Role::First;
    ::unlink(sock.c_str());  // left by a game that crashed
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // A failure here sets problem_ but leaves the role First and the lock held.
    if (listenFd_ >= 0 && (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
                           ::listen(listenFd_, 4) != 0)) {
      problem_ = "cannot listen on " + sock.string() + ": " + std::strerror(errno);
      ::close(listenFd_);
      listenFd_ = -1;
    }
    return;
  }
  if (errno != EWOULDBLOCK) {
    problem_ = "cannot lock " + lock.string() + ": " + std::strerror(errno);
    return;
  }
  role_ = Role::Second;
  ::close(lockFd_);
  lockFd_ = -1;
  // The running game may still be starting and not listen yet: try for two seconds.
  for (int attempt = 0; attempt < 40 && !delivered_; ++attempt) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) break;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
      delivered_ = ::send(fd, kRaise, sizeof kRaise - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof kRaise - 1);
    ::close(fd);
    if (!delivered_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

SingleInstance::~SingleInstance() {
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    ::unlink((dir_ / (base_ + ".sock")).c_str());
  }
  // The lock goes last, so the unlink above cannot remove a successor's new socket.
  if (lockFd_ >= 0) ::close(lockFd_);
}

bool SingleInstance::raiseRequested() {
  if (listenFd_ < 0) return false;
  bool any = false;
  // The listening socket does not block, so this drains the waiting connections and stops; several
  // requests yield one true.
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) break;
    any = true;  // a connection is the request; what it says does not matter
    ::close(fd);
  }
  return any;
}

}  // namespace gp
