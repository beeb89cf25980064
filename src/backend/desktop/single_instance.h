// One game at a time per user: the first start holds a lock and listens on a
// socket beside it; a later start asks it to raise its window and leaves.
#pragma once

#include <filesystem>
#include <string>

namespace gp {

class SingleInstance {
 public:
  enum class Role { First, Second, Unguarded };

  // $XDG_RUNTIME_DIR/gravelpup, else /tmp/gravelpup-UID.
  static std::filesystem::path defaultDir();

  // Takes the lock "instance-KEY.lock" in `dir` (created 0700; "instance.lock"
  // without a key); `key` names the display, so a game on another display is
  // a game of its own. When another process holds it, sends it a raise
  // request. Unguarded when the folder cannot be used.
  explicit SingleInstance(std::filesystem::path dir, const std::string& key = {});
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  Role role() const { return role_; }
  // For Second: whether the running game got the request.
  bool delivered() const { return delivered_; }
  // For First: true once for every raise request that arrived since the last call.
  bool raiseRequested();
  const std::string& problem() const { return problem_; }

 private:
  std::filesystem::path dir_;
  std::string base_;  // "instance-KEY", or "instance"
  Role role_ = Role::Unguarded;
  int lockFd_ = -1;
  int listenFd_ = -1;
  bool delivered_ = false;
  std::string problem_;
};

}  // namespace gp
